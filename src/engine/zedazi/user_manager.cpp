#include "engine/zedazi/user_manager.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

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

// ---------------------------------------------------------------------------
// Lua reference class "CUserManager"

namespace {

constinit paLuaClassRecord s_userManagerRecord;

void RegisterUserManager(lua_State* state) {
  paLua::ReferenceClass<CUserManager>(state, &s_userManagerRecord, "CUserManager").End();
}

paLuaBinder s_userManagerBinder(&RegisterUserManager);

}  // namespace

paLuaClassRecord* paGetUserManagerRecord() { return &s_userManagerRecord; }
