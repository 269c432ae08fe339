#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The system's modal message box. This machine shows none: the box never
// blocks, prints "CAPTION: text" on standard error and takes the answer a
// test scripted, else that of a user who backs out: OK when OK is the only
// button, Cancel for OK and Cancel, No for Yes and No.
//
//   const MessageBoxAnswer answer = ShowMessageBox("Quit the match?", 15, "Error", MessageBoxButtons::YesNo);
namespace platform {

enum class MessageBoxButtons : uint8_t { Ok = 0, OkCancel = 1, YesNo = 2 };

enum class MessageBoxAnswer : uint8_t { Ok = 0, Cancel = 1, Yes = 2, No = 3, Closed = 4 };

// Shows `length` bytes of UTF-8 text (need not be zero-terminated) under the
// caption and answers which button ended it.
MessageBoxAnswer ShowMessageBox(const char* text, size_t length, const char* caption, MessageBoxButtons buttons);

namespace message_box_control {

// Nothing scripted, nothing shown.
void Reset();
// The answer of the next box only.
void ScriptNextAnswer(MessageBoxAnswer answer);
// Boxes shown since the last Reset.
int32_t ShownCount();
struct ShownBox {
  std::string text;
  std::string caption;
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
};
ShownBox LastShown();

}  // namespace message_box_control

}  // namespace platform
