#pragma once

// What the saved-game service needs of the players: the controller info and
// local id of the user a request is made for, the signed-in user with an id,
// and the sign-in changes of the users. The users, the user manager and the
// sign-in monitor belong to the social layer, which sits above the saved
// games; it implements this interface over them and hands it to the service,
// so the service needs nothing of that layer but the name CUser.
//
//   paSaveControllerInfo info;
//   users.GetControllerInfo(user, info);          // copied when a job is made
//   const uint32_t id = users.GetLocalId(user);
//   paSaveSignInChange change;
//   while (users.GetNextChange(change)) {
//     if ((change.newState & kSaveSignedInBit) == 0) ...   // signed out
//   }

#include <cstdint>

#include "engine/luabind/lua_stack.h"

// A local user of the social layer; the saved games only pass it through.
class CUser;

// Scripts hand users to the service as "CUser" objects. The class's record
// lives here, below the social layer that registers the class on it, so that
// the service's methods read their user arguments with the usual typed read.
paLuaClassRecord* paSaveUserRecord();
template <>
struct paLuaClassOf<CUser> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paSaveUserRecord(); }
};

// A copy of a user's controller info: the input layer's 64-byte
// CInputControllerInfo, which the jobs copy and compare but never read.
struct paSaveControllerInfo {
  alignas(8) uint8_t bytes[64] = {};
};

// The signed-in bit of a user's sign-in state.
inline constexpr uint32_t kSaveSignedInBit = 0x1;

// One change of a user's sign-in state, as the sign-in monitor reports it.
struct paSaveSignInChange {
  paSaveControllerInfo controllerInfo;  // the user whose state changed
  uint32_t newState = 0;
  uint32_t lastState = 0;
};

class paSaveUsers {
 public:
  paSaveUsers() = default;
  paSaveUsers(const paSaveUsers&) = delete;
  paSaveUsers& operator=(const paSaveUsers&) = delete;
  virtual ~paSaveUsers() = default;

  // The user's controller info and local id, as they are now.
  virtual void GetControllerInfo(const CUser& user, paSaveControllerInfo& out) const = 0;
  virtual uint32_t GetLocalId(const CUser& user) const = 0;
  // The signed-in user with that local id, or null.
  virtual const CUser* FindSignedInUser(uint32_t localId) const = 0;
  // Whether two controller infos name the same controller and platform user.
  virtual bool IsSameController(const paSaveControllerInfo& a, const paSaveControllerInfo& b) const = 0;

  // The sign-in monitor: made ready and watching from BeginWatching on, until
  // EndWatching stops and releases it. GetNextChange takes the oldest pending
  // change; false when there is none.
  virtual void BeginWatching() = 0;
  virtual void EndWatching() = 0;
  [[nodiscard]] virtual bool GetNextChange(paSaveSignInChange& change) = 0;
};
