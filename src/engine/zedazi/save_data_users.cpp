#include "engine/zedazi/save_data_users.h"

#include <cstring>

#include "engine/input/controller_info.h"
#include "engine/zedazi/sign_in_monitor.h"
#include "engine/zedazi/sign_in_service.h"
#include "engine/zedazi/user.h"
#include "engine/zedazi/user_manager.h"

// The saved games keep controller infos as byte copies of the record.
static_assert(sizeof(paSaveControllerInfo) == sizeof(CInputControllerInfo));
static_assert(alignof(paSaveControllerInfo) >= alignof(CInputControllerInfo));
static_assert(static_cast<uint32_t>(SignInState::SignedIn) == kSaveSignedInBit);

namespace {

CInputControllerInfo ToControllerInfo(const paSaveControllerInfo& copy) {
  CInputControllerInfo info;
  memcpy(static_cast<void*>(&info), copy.bytes, sizeof(info));
  return info;
}

void ToSaveCopy(const CInputControllerInfo& info, paSaveControllerInfo& out) {
  memcpy(out.bytes, static_cast<const void*>(&info), sizeof(info));
}

}  // namespace

paSaveDataUsers::~paSaveDataUsers() { EndWatching(); }

void paSaveDataUsers::GetControllerInfo(const CUser& user, paSaveControllerInfo& out) const {
  ToSaveCopy(user.GetControllerInfo(), out);
}

uint32_t paSaveDataUsers::GetLocalId(const CUser& user) const { return user.GetLocalId(); }

const CUser* paSaveDataUsers::FindSignedInUser(uint32_t localId) const {
  return paUserManager::FindSignedInUser(m_users, localId);
}

bool paSaveDataUsers::IsSameController(const paSaveControllerInfo& a, const paSaveControllerInfo& b) const {
  return ToControllerInfo(a) == ToControllerInfo(b);
}

void paSaveDataUsers::BeginWatching() {
  if (m_monitor) return;
  m_monitor = CSignInMonitor::Create(m_signIn);
  m_monitor->Init();
  m_monitor->BeginWatching();
}

void paSaveDataUsers::EndWatching() {
  if (!m_monitor) return;
  m_monitor->EndWatching();
  m_monitor->Deinit();
  CSignInMonitor::Destroy(m_monitor);
  m_monitor = nullptr;
}

bool paSaveDataUsers::GetNextChange(paSaveSignInChange& change) {
  if (!m_monitor) return false;
  CSignInChange next;
  SignInState newState = SignInState::SignedOut;
  if (!m_monitor->GetNextChange(next, newState)) return false;
  ToSaveCopy(next.controllerInfo, change.controllerInfo);
  change.newState = static_cast<uint32_t>(newState);
  change.lastState = static_cast<uint32_t>(next.lastState);
  return true;
}
