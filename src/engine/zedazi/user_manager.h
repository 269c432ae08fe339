#pragma once

#include <cstdint>

#include "engine/core/containers/fixed_vector.h"
#include "engine/input/controller_info.h"
#include "engine/zedazi/user.h"

// The local users and their sign-in.
//
//   CUserManager users;
//   CSignInService signIn;
//   CUser* player = users.AddUser(1, padInfo);        // signed out at first
//   signIn.SetSignInState(*player, SignInState::SignedIn);
//   const CUser* found = paUserManager::FindSignedInUser(users, 1);
//
//   CSignInMonitor* monitor = CSignInMonitor::Create(signIn);
//   monitor->Init();
//   monitor->BeginWatching();
//   CSignInChange change;
//   SignInState state;
//   while (monitor->GetNextChange(change, state)) ...  // oldest first
//   monitor->EndWatching();
//   monitor->Deinit();
//   CSignInMonitor::Destroy(monitor);
//
// The user manager holds every local user for its whole life: users are
// never removed, so a user's address stays valid for scripts and the saved
// games. The sign-in service is this machine's own: it signs users in and
// out when told to and reports each change; there is no platform account
// and no network behind it.
class CUserManager {
 public:
  // Local players a machine can have at once.
  static constexpr int32_t kCapacity = 8;

  CUserManager() = default;
  CUserManager(const CUserManager&) = delete;
  CUserManager& operator=(const CUserManager&) = delete;

  // Adds a signed-out user. Null, nothing added, when the id is taken or
  // the manager holds kCapacity users already.
  CUser* AddUser(uint32_t localId, const CInputControllerInfo& controllerInfo);

  int32_t GetUserCount() const { return m_users.GetCount(); }
  CUser& GetUser(int32_t index) { return m_users[index]; }
  const CUser& GetUser(int32_t index) const { return m_users[index]; }
  // The user with that local id, signed in or not; null when none.
  CUser* FindUser(uint32_t localId);
  const CUser* FindUser(uint32_t localId) const;

 private:
  paFixedVector<CUser, kCapacity> m_users;
};

// Scripts hand the user manager to the services that ask for it: the Lua
// reference class "CUserManager", with no methods of its own.
paLuaClassRecord* paGetUserManagerRecord();
template <>
struct paLuaClassOf<CUserManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetUserManagerRecord(); }
};

namespace paUserManager {

// The signed-in user with that local id, or null.
const CUser* FindSignedInUser(const CUserManager& users, uint32_t localId);

}  // namespace paUserManager
