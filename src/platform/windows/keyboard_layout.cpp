#include "platform/windows/keyboard_layout.h"

#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr char kDefaultLayout[] = "00000409";

struct KeyboardLayout {
  std::mutex mutex;
  bool readable = true;
  char name[9] = {};
  KeyboardLayout() { std::memcpy(name, kDefaultLayout, sizeof(name)); }
};

KeyboardLayout& GetLayout() {
  static KeyboardLayout layout;
  return layout;
}

}  // namespace

bool GetKeyboardLayoutName(char (&name)[9]) {
  KeyboardLayout& layout = GetLayout();
  std::lock_guard lock(layout.mutex);
  if (!layout.readable) return false;
  std::memcpy(name, layout.name, sizeof(name));
  return true;
}

void SetKeyboardLayoutName(const char* name) {
  KeyboardLayout& layout = GetLayout();
  std::lock_guard lock(layout.mutex);
  layout.readable = name != nullptr;
  std::memset(layout.name, 0, sizeof(layout.name));
  if (name) std::memcpy(layout.name, name, strnlen(name, sizeof(layout.name) - 1));
}

void ResetKeyboardLayout() { SetKeyboardLayoutName(kDefaultLayout); }

}  // namespace platform
