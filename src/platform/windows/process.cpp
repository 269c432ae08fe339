#include "platform/windows/process.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace platform {

namespace {

struct CommandLineState {
  std::mutex mutex;
  bool scripted = false;
  std::u16string scriptedText;
  std::u16string text;
};

CommandLineState& State() {
  static CommandLineState state;
  return state;
}

// UTF-8 to UTF-16; a byte that starts no valid sequence becomes U+FFFD.
std::u16string WidenUtf8(const std::string& text) {
  std::u16string wide;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    uint32_t codePoint = 0xFFFD;
    size_t length = 1;
    if (lead < 0x80) {
      codePoint = lead;
    } else if ((lead >> 5) == 0x6) {
      length = 2;
      codePoint = lead & 0x1F;
    } else if ((lead >> 4) == 0xE) {
      length = 3;
      codePoint = lead & 0x0F;
    } else if ((lead >> 3) == 0x1E) {
      length = 4;
      codePoint = lead & 0x07;
    }
    bool valid = length == 1 ? lead < 0x80 : i + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) valid = false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (!valid || codePoint > 0x10FFFF) {
      codePoint = 0xFFFD;
      length = 1;
    }
    if (codePoint >= 0x10000) {
      codePoint -= 0x10000;
      wide.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
      wide.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    } else {
      wide.push_back(static_cast<char16_t>(codePoint));
    }
    i += length;
  }
  return wide;
}

std::string ReadOwnCommandLine() {
  std::string text;
  FILE* file = fopen("/proc/self/cmdline", "rb");
  if (!file) return text;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0) text.append(buffer, read);
  fclose(file);
  // The arguments are separated (and ended) by zeros.
  while (!text.empty() && text.back() == 0) text.pop_back();
  for (char& c : text) {
    if (c == 0) c = ' ';
  }
  return text;
}

}  // namespace

const char16_t* GetCommandLine() {
  CommandLineState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.text = state.scripted ? state.scriptedText : WidenUtf8(ReadOwnCommandLine());
  return state.text.c_str();
}

int32_t GetModuleFileName(char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  const ssize_t length = readlink("/proc/self/exe", buffer, capacity);
  // A result that fills the buffer may have been cut.
  if (length <= 0 || static_cast<size_t>(length) >= capacity) {
    buffer[0] = 0;
    return 0;
  }
  buffer[length] = 0;
  return static_cast<int32_t>(length);
}

namespace command_line_control {

void Set(const char16_t* text) {
  CommandLineState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.scripted = text != nullptr;
  state.scriptedText = text ? std::u16string(text) : std::u16string();
}

void Reset() { Set(nullptr); }

}  // namespace command_line_control

}  // namespace platform
