#include "engine/zedazi/user_manager.h"

CUser* CUserManager::AddUser(uint32_t localId, const CInputControllerInfo& controllerInfo) {
  if (FindUser(localId)) return nullptr;
  if (!m_users.PushBack(CUser(localId, controllerInfo))) return nullptr;
  return &m_users[m_users.GetCount() - 1];
}

CUser* CUserManager::FindUser(uint32_t localId) {
  return const_cast<CUser*>(static_cast<const CUserManager*>(this)->FindUser(localId));
}

const CUser* CUserManager::FindUser(uint32_t localId) const {
  for (int32_t i = 0; i < m_users.GetCount(); ++i) {
    if (m_users[i].GetLocalId() == localId) return &m_users[i];
  }
  return nullptr;
}

const CUser* paUserManager::FindSignedInUser(const CUserManager& users, uint32_t localId) {
  const CUser* user = users.FindUser(localId);
  return user && user->IsSignedIn() ? user : nullptr;
}
