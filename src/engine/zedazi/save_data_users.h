#pragma once

#include <cstdint>

#include "engine/save/save_users.h"

class CSignInMonitor;
class CSignInService;
class CUserManager;

// The users as the saved-game service sees them: the local users of the
// user manager and the sign-in changes of a monitor made over the sign-in
// service while the service watches. Controller infos cross as the saved
// games' opaque 64-byte copies and are compared as controller infos are
// (the platform user id not counted).
class paSaveDataUsers final : public paSaveUsers {
 public:
  paSaveDataUsers(const CUserManager& users, CSignInService& signIn) : m_users(users), m_signIn(signIn) {}
  ~paSaveDataUsers() override;

  void GetControllerInfo(const CUser& user, paSaveControllerInfo& out) const override;
  uint32_t GetLocalId(const CUser& user) const override;
  const CUser* FindSignedInUser(uint32_t localId) const override;
  bool IsSameController(const paSaveControllerInfo& a, const paSaveControllerInfo& b) const override;

  // Makes a monitor, readies it and starts watching (once: a second call
  // while watching does nothing).
  void BeginWatching() override;
  // Stops watching, releases the monitor and drops its pending changes.
  void EndWatching() override;
  // False when not watching.
  [[nodiscard]] bool GetNextChange(paSaveSignInChange& change) override;

 private:
  const CUserManager& m_users;
  CSignInService& m_signIn;
  CSignInMonitor* m_monitor = nullptr;
};
