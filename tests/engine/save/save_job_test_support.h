#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "engine/assets/platform/test_game_constants.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/time.h"
#include "engine/save/save_job.h"
#include "engine/save/save_users.h"
#include "platform/windows/thread.h"

// The game constants the saved games read: the product name "Decider" names
// the folder under the saved-games folder.
using paTestSaveConstants = paTestGameConstants;

// Users as the saved games see them, without the social layer: each test
// user is a local id and a controller info whose first byte names it. The
// users pass through the service as opaque CUser pointers.
class paTestSaveUsers final : public paSaveUsers {
 public:
  struct User {
    uint32_t localId = 0;
    paSaveControllerInfo info;
    bool signedIn = true;
  };

  // Makes a signed-in user; the reference stays valid for the object's life.
  User& Add(uint32_t localId) {
    User& user = m_users.emplace_back();
    user.localId = localId;
    user.info.bytes[0] = static_cast<uint8_t>(localId);
    return user;
  }
  static const CUser& AsUser(const User& user) { return *reinterpret_cast<const CUser*>(&user); }
  static const User& FromUser(const CUser& user) { return *reinterpret_cast<const User*>(&user); }

  // Signs the user out and reports the change to the monitor.
  void SignOut(User& user) {
    user.signedIn = false;
    m_changes.push_back(paSaveSignInChange{user.info, 0, kSaveSignedInBit});
  }

  void GetControllerInfo(const CUser& user, paSaveControllerInfo& out) const override { out = FromUser(user).info; }
  uint32_t GetLocalId(const CUser& user) const override { return FromUser(user).localId; }
  const CUser* FindSignedInUser(uint32_t localId) const override {
    for (const User& user : m_users) {
      if (user.localId == localId && user.signedIn) return &AsUser(user);
    }
    return nullptr;
  }
  bool IsSameController(const paSaveControllerInfo& a, const paSaveControllerInfo& b) const override {
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) == 0;
  }
  void BeginWatching() override { ++m_watchBegun; }
  void EndWatching() override { ++m_watchEnded; }
  bool GetNextChange(paSaveSignInChange& change) override {
    if (m_changes.empty()) return false;
    change = m_changes.front();
    m_changes.pop_front();
    return true;
  }

  int32_t m_watchBegun = 0;
  int32_t m_watchEnded = 0;

 private:
  std::deque<User> m_users;
  std::deque<paSaveSignInChange> m_changes;
};

// The setup a job of user 1 gets from the service, over the local disk, with
// a scratch buffer of 1 MiB in place of the service's 45 MiB.
struct paTestSaveJobSetup {
  paTestSaveJobSetup() {
    const paTestSaveUsers::User& user = users.Add(1);
    setup.user = &paTestSaveUsers::AsUser(user);
    setup.users = &users;
    setup.controllerInfo = user.info;
    setup.userId = user.localId;
    setup.constants = &constants;
    setup.productName = constants.GetProductName();
    setup.files = &disk;
    setup.compressionBuffer = &compressionBuffer;
  }
  // The setup points into the object.
  paTestSaveJobSetup(const paTestSaveJobSetup&) = delete;
  paTestSaveJobSetup& operator=(const paTestSaveJobSetup&) = delete;

  paTestSaveConstants constants;
  paTestSaveUsers users;
  paLocalFileSystem disk;
  paDataBuffer compressionBuffer{1 << 20};
  paSaveJobSetup setup;
};

// Starts the job and updates it until it is final, as the service does for
// its current job; false when it is not final after `limit` updates a
// millisecond apart.
inline bool paTestRunSaveJob(paSaveJob& job, int32_t limit = 10000) {
  job.Start();
  for (int32_t i = 0; i < limit; ++i) {
    if (job.Update(paTime{})) return true;
    platform::Sleep(1);
  }
  return false;
}
