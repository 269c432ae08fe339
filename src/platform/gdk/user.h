#pragma once

#include <cstdint>

#include "platform/gdk/async.h"
#include "platform/gdk/result.h"

// The runtime's local users as the system dialogs need them: a handle to a
// signed-in user, found by the user's local identifier, and the request to
// resolve one of the user's privileges, which may show the platform's own
// user interface (an upgrade offer, a parental-control prompt).
//
//   UserHandle user = nullptr;
//   if (Succeeded(DuplicateUserHandle(localUserId, &user)) && user) {
//     ResolvePrivilegeWithUiAsync(user, UserPrivilegeOptions::None, kUserPrivilegeMultiplayer, &block);
//     ... in the block's completion: ResolvePrivilegeWithUiResult(&block) ...
//     CloseUserHandle(user);
//   }
//
// This machine has no platform accounts: the users are the ones tests
// register (system_ui_control.h), and tests script what the user answers.
namespace platform::gdk {

struct User;
using UserHandle = User*;

// The user is not signed in on this machine.
inline constexpr Result kUserNotFound = static_cast<Result>(0x8015DC00u);
// The user does not have the privilege and did not obtain it.
inline constexpr Result kPrivilegeRefused = static_cast<Result>(0x8015DC12u);

inline constexpr uint32_t kUserPrivilegeUserGeneratedContent = 247;
inline constexpr uint32_t kUserPrivilegeMultiplayer = 254;

enum class UserPrivilegeOptions : uint32_t { None = 0, AllUsers = 1 };

// A new handle to the signed-in user with that local identifier. kInvalidArgument
// for identifier 0 or a null out pointer, kUserNotFound for a user who is not
// signed in; `handle` is null on every failure.
Result DuplicateUserHandle(uint64_t localUserId, UserHandle* handle);

// Releases a handle. Null is ignored.
void CloseUserHandle(UserHandle handle);

// Asks the platform to resolve the privilege, with its user interface when
// the user lacks it. kInvalidArgument for a null user or block, or a block
// without a queue; a refusal to start is answered here, else the outcome
// arrives through the block.
Result ResolvePrivilegeWithUiAsync(UserHandle user, UserPrivilegeOptions options, uint32_t privilege,
                                   AsyncBlock* block);

// Inside the completion: kOk when the user has the privilege now, else why
// not (kPrivilegeRefused, kAborted when the call was cancelled).
// kInvalidArgument outside a privilege call's completion.
Result ResolvePrivilegeWithUiResult(AsyncBlock* block);

}  // namespace platform::gdk
