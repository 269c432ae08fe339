#include "engine/panet/wire/package_list.h"

#include <lua.hpp>

#include <cstring>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/panet/wire/package.h"

namespace {

constinit paLuaClassRecord s_packageListRecord;

}  // namespace

bool CPackageList::Append(CPackage* package) { return InsertAt(package, m_count); }

bool CPackageList::InsertAt(CPackage* package, int32_t index) {
  if (!package || IsFull() || index < 0 || index > m_count) return false;
  memmove(&m_packages[index + 1], &m_packages[index], static_cast<size_t>(m_count - index) * sizeof(CPackage*));
  m_packages[index] = package;
  ++m_count;
  package->AddHolder();
  return true;
}

void CPackageList::RemoveAt(int32_t index) {
  if (index < 0 || index >= m_count) return;
  CPackage* package = m_packages[index];
  memmove(&m_packages[index], &m_packages[index + 1], static_cast<size_t>(m_count - index - 1) * sizeof(CPackage*));
  m_packages[--m_count] = nullptr;
  package->RemoveHolder();
}

void CPackageList::Clear() {
  // Each entry leaves the list before its holder goes: a dying package never
  // sees a list naming it.
  while (m_count > 0) {
    CPackage* package = m_packages[--m_count];
    m_packages[m_count] = nullptr;
    package->RemoveHolder();
  }
}

paLuaClassRecord* paLua::GetPackageListRecord() { return &s_packageListRecord; }

// ---------------------------------------------------------------------------
// Script face

namespace {

int32_t Count(const CPackageList& list) { return list.GetCount(); }

// list:get(i): the package at 1-based i, nil outside 1..count.
int Get(lua_State* state) {
  const CPackageList* list = paLuaStack<CPackageList*>::Get(state, 1);
  const lua_Integer index = luaL_checkinteger(state, 2);
  CPackage* package = index >= 1 && index <= list->GetCount() ? list->Get(static_cast<int32_t>(index - 1)) : nullptr;
  return paLuaStack<CPackage*>::Push(state, package);
}

void RegisterPackageList(lua_State* state) {
  paLua::OwnedClass<CPackageList>(state, &s_packageListRecord, "CPackageList")
      .Property<&Count>("count")
      .Method("get", Get)
      .End();
}

paLuaBinder s_packageListBinder(&RegisterPackageList);

}  // namespace
