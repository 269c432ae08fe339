#pragma once

#include <cstdint>

#include "engine/input/controller_info.h"
#include "engine/save/save_users.h"
#include "engine/zedazi/sign_in_state.h"

// A local user: a player at this machine, known by a local id and by the
// controller it plays with. Users live in the user manager, which owns
// them for its whole life, so scripts and jobs may hold them by reference.
// The sign-in state changes only through the sign-in service, which reports
// every change to its monitors. Lua reference class "CUser" (its record is
// the saved games' paSaveUserRecord, so that layer reads user arguments).
class CUser {
 public:
  CUser(uint32_t localId, const CInputControllerInfo& controllerInfo)
      : m_controllerInfo(controllerInfo), m_localId(localId) {}

  const CInputControllerInfo& GetControllerInfo() const { return m_controllerInfo; }
  uint32_t GetLocalId() const { return m_localId; }
  SignInState GetSignInState() const { return m_signInState; }
  bool IsSignedIn() const { return paIsSignedIn(m_signInState); }

 private:
  friend class CSignInService;

  CInputControllerInfo m_controllerInfo;
  uint32_t m_localId;
  SignInState m_signInState = SignInState::SignedOut;
};
