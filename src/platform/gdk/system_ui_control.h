#pragma once

#include <cstdint>
#include <string>

#include "platform/gdk/result.h"

// What the system user-interface stand-ins (user.h, text_entry.h) answer,
// set by tests, and what they were asked. Each scripted answer serves the
// next request only; unscripted requests take the answer of a user who
// closes the dialog: a privilege is refused, a text entry dismissed. Every
// request prints "CAPTION: text" on standard error, as dialogs of this
// machine do.
namespace platform::gdk::system_ui_control {

enum class PrivilegeAnswer : uint8_t {
  Granted = 0,
  Refused = 1,         // the call completes with kPrivilegeRefused
  StartRefused = 2,    // the start fails at once with the given result
};

enum class TextEntryAnswer : uint8_t {
  Typed = 0,           // the call succeeds with the given text
  Dismissed = 1,       // the call completes with kAborted
  Failed = 2,          // the call completes with the given result
  StartRefused = 3,    // the start fails at once with the given result
};

struct PrivilegeRequest {
  uint64_t localUserId = 0;
  uint32_t privilege = 0;
  uint32_t options = 0;
};

struct TextEntryRequest {
  std::string title;
  std::string description;
  std::string defaultText;
  uint32_t inputScope = 0;
  uint32_t maxTextLength = 0;
};

// Back to the start: no users, nothing scripted, nothing asked.
void ResetUsers();
void ResetTextEntry();
inline void Reset() {
  ResetUsers();
  ResetTextEntry();
}

// Signs a user in under that local identifier (0 is refused).
void AddUser(uint64_t localUserId);
// User handles duplicated and not yet closed.
int32_t OpenUserHandleCount();

void ScriptNextPrivilege(PrivilegeAnswer answer, Result result = kFailed);
// Privilege requests started (refused starts included).
int32_t PrivilegeRequestCount();
PrivilegeRequest LastPrivilegeRequest();

void ScriptNextTextEntry(TextEntryAnswer answer, const std::string& text = {}, Result result = kFailed);
int32_t TextEntryRequestCount();
TextEntryRequest LastTextEntryRequest();

}  // namespace platform::gdk::system_ui_control
