#include "engine/app/alert.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/windows/message_box.h"

namespace {
std::atomic<bool> g_alertsSuppressed{false};
constexpr const char kAlertCaption[] = "Alert - Press OK to ignore, Cancel to break";
}  // namespace

bool paAlert(const char* format, ...) {
  if (g_alertsSuppressed.load(std::memory_order_relaxed)) return false;
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  text[0] = 0;
  if (format && vsnprintf(text, sizeof(text), format, arguments) < 0) text[0] = 0;
  va_end(arguments);
  const platform::MessageBoxAnswer answer =
      platform::ShowMessageBox(text, strlen(text), kAlertCaption, platform::MessageBoxButtons::OkCancel);
  return answer == platform::MessageBoxAnswer::Ok;
}

void paSetAlertsSuppressed(bool suppressed) { g_alertsSuppressed.store(suppressed, std::memory_order_relaxed); }
bool paAreAlertsSuppressed() { return g_alertsSuppressed.load(std::memory_order_relaxed); }
