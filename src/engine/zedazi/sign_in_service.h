#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/zedazi/sign_in_state.h"
#include "engine/zedazi/user.h"

class CSignInMonitor;

// This machine's sign-in: signs local users in and out when told to (by the
// front end, or by a test) and reports each change of a user's state to
// every monitor that is watching, in the order the changes happen. Nothing
// here reaches a platform account or the network.
class CSignInService {
 public:
  CSignInService() = default;
  CSignInService(const CSignInService&) = delete;
  CSignInService& operator=(const CSignInService&) = delete;
  // Monitors still watching stop watching; they keep the changes they hold.
  ~CSignInService();

  // Gives the user the new state. When it differs from the user's state,
  // every watching monitor receives {the user's controller info, new state,
  // last state}; setting the state the user has already reports nothing.
  void SetSignInState(CUser& user, SignInState newState);

  int32_t GetWatchingCount() const { return m_watching.GetCount(); }

 private:
  friend class CSignInMonitor;

  void AddWatching(CSignInMonitor* monitor);
  void RemoveWatching(CSignInMonitor* monitor);

  paVector<CSignInMonitor*> m_watching;
};
