#include "platform/gdk/user.h"

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/gdk/async_call.h"
#include "platform/gdk/system_ui_control.h"

namespace platform::gdk {

struct User {
  uint64_t localUserId;
};

namespace {

struct UserService {
  std::mutex mutex;
  std::set<uint64_t> signedIn;
  int32_t openHandles = 0;
  bool scripted = false;
  system_ui_control::PrivilegeAnswer answer = system_ui_control::PrivilegeAnswer::Refused;
  Result answerResult = kFailed;
  int32_t requestCount = 0;
  system_ui_control::PrivilegeRequest lastRequest;
};

UserService& Users() {
  static UserService service;
  return service;
}

}  // namespace

Result DuplicateUserHandle(uint64_t localUserId, UserHandle* handle) {
  if (!handle) return kInvalidArgument;
  *handle = nullptr;
  if (localUserId == 0) return kInvalidArgument;
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  if (service.signedIn.count(localUserId) == 0) return kUserNotFound;
  *handle = new User{localUserId};
  ++service.openHandles;
  return kOk;
}

void CloseUserHandle(UserHandle handle) {
  if (!handle) return;
  UserService& service = Users();
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    --service.openHandles;
  }
  delete handle;
}

Result ResolvePrivilegeWithUiAsync(UserHandle user, UserPrivilegeOptions options, uint32_t privilege,
                                   AsyncBlock* block) {
  if (!user || !block || !block->queue) return kInvalidArgument;
  UserService& service = Users();
  system_ui_control::PrivilegeAnswer answer = system_ui_control::PrivilegeAnswer::Refused;
  Result answerResult = kPrivilegeRefused;
  {
    std::lock_guard<std::mutex> lock(service.mutex);
    ++service.requestCount;
    service.lastRequest = {user->localUserId, privilege, static_cast<uint32_t>(options)};
    if (service.scripted) {
      answer = service.answer;
      answerResult = service.answerResult;
      service.scripted = false;
    }
  }
  if (answer == system_ui_control::PrivilegeAnswer::StartRefused) return answerResult;
  fprintf(stderr, "Privilege: user %llu asks for privilege %u\n", static_cast<unsigned long long>(user->localUserId),
          privilege);
  const Result outcome = answer == system_ui_control::PrivilegeAnswer::Granted ? kOk : kPrivilegeRefused;
  return async_call::Begin(block, async_call::Kind::Privilege, outcome, {});
}

Result ResolvePrivilegeWithUiResult(AsyncBlock* block) {
  Result outcome = kOk;
  if (!async_call::ReadCompleting(block, async_call::Kind::Privilege, &outcome, nullptr)) return kInvalidArgument;
  return outcome;
}

namespace system_ui_control {

void ResetUsers() {
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.signedIn.clear();
  service.scripted = false;
  service.requestCount = 0;
  service.lastRequest = {};
}

void AddUser(uint64_t localUserId) {
  if (localUserId == 0) return;
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.signedIn.insert(localUserId);
}

int32_t OpenUserHandleCount() {
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.openHandles;
}

void ScriptNextPrivilege(PrivilegeAnswer answer, Result result) {
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  service.scripted = true;
  service.answer = answer;
  service.answerResult = result;
}

int32_t PrivilegeRequestCount() {
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.requestCount;
}

PrivilegeRequest LastPrivilegeRequest() {
  UserService& service = Users();
  std::lock_guard<std::mutex> lock(service.mutex);
  return service.lastRequest;
}

}  // namespace system_ui_control

}  // namespace platform::gdk
