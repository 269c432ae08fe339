#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/input/controller_info.h"
#include "engine/zedazi/sign_in_state.h"

class CSignInService;

// One change of a user's sign-in state.
struct CSignInChange {
  CInputControllerInfo controllerInfo;  // the user whose state changed
  SignInState newState;
  SignInState lastState;
};

// Collects the sign-in changes of the users for one reader, who takes them
// oldest first. Made by Create over a sign-in service; ready after Init;
// receives changes from BeginWatching until EndWatching; Deinit drops what
// is still pending. (Usage: engine/zedazi/user_manager.h.)
class CSignInMonitor {
 public:
  // A new monitor over the service, neither ready nor watching. The service
  // must outlive the monitor's watching (its destructor ends it).
  static CSignInMonitor* Create(CSignInService& service);
  // Ends watching first when it still watches.
  static void Destroy(CSignInMonitor* monitor);

  CSignInMonitor(const CSignInMonitor&) = delete;
  CSignInMonitor& operator=(const CSignInMonitor&) = delete;

  void Init();
  // Ends watching and drops the pending changes.
  void Deinit();
  // Nothing before Init, after the service is gone, or when already watching.
  void BeginWatching();
  void EndWatching();
  // Takes the oldest pending change, with its new state also in `newState`;
  // false, both left alone, when none is pending.
  [[nodiscard]] bool GetNextChange(CSignInChange& change, SignInState& newState);

  bool IsWatching() const { return m_watching; }
  int32_t GetPendingCount() const { return m_pending.GetCount() - m_next; }

 private:
  friend class CSignInService;

  explicit CSignInMonitor(CSignInService& service) : m_service(&service) {}
  ~CSignInMonitor();

  // From the service.
  void Receive(const CSignInChange& change);
  void ServiceGone();

  CSignInService* m_service;
  // Changes in arrival order; those before m_next have been taken.
  paVector<CSignInChange> m_pending;
  int32_t m_next = 0;
  bool m_ready = false;
  bool m_watching = false;
};
