#pragma once

#include <cstdint>

#include "platform/gdk/async.h"
#include "platform/gdk/result.h"

// The platform's text-entry dialog (its on-screen keyboard): a title, a
// description, a default text, an input scope and a maximum length in; the
// typed text (UTF-8) out.
//
//   ShowTextEntryAsync(&block, "Name", "Your player's name", "Ana", TextInputScope::Default, 16);
//   ... in the block's completion, when GetAsyncStatus(&block, false) is kOk:
//   uint32_t size = 0;
//   ShowTextEntryResultSize(&block, &size);             // the text's bytes and its zero
//   ShowTextEntryResult(&block, size, buffer, &used);
//
// The dialog limits what the user types to the maximum length in characters,
// not bytes; a caller sizes its buffer from the result size. Here the user
// is a test (system_ui_control.h).
namespace platform::gdk {

enum class TextInputScope : uint32_t {
  Default = 0,
  Number = 29,
  Alphanumeric = 40,
  Password = 31,
};

// Shows the dialog. kInvalidArgument for a null block (or one without a
// queue) or a null title, description or default text; a refusal to start
// is answered here.
Result ShowTextEntryAsync(AsyncBlock* block, const char* title, const char* description, const char* defaultText,
                          TextInputScope scope, uint32_t maxTextLength);

// Inside the completion of a successful call: the typed text's bytes with
// its terminating zero. kInvalidArgument otherwise.
Result ShowTextEntryResultSize(AsyncBlock* block, uint32_t* resultSize);

// Inside the completion of a successful call: copies the text with its zero.
// kBufferTooSmall when the buffer cannot hold both, kInvalidArgument for null
// arguments or outside such a completion. `used` (may be null) gets the
// bytes written.
Result ShowTextEntryResult(AsyncBlock* block, uint32_t bufferSize, char* buffer, uint32_t* used);

}  // namespace platform::gdk
