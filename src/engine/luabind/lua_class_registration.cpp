#include "engine/luabind/lua_class_registration.h"

#include <cstring>

#include "engine/luabind/lua_table.h"

namespace {

int ValueSize(lua_State*, paLuaClassRecord* record, int, int) { return record->m_size; }

void* AllocateValue(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewValueObject(state, record, size, metatableIndex);
}

void FinishNothing(lua_State*, paLuaClassRecord*, void*) {}

int ReturnSharedValue(lua_State* state) {
  lua_pushvalue(state, lua_upvalueindex(1));
  return 1;
}

}  // namespace

namespace paLua {

void SetRawFunction(lua_State* state, int tableIndex, const char* name, lua_CFunction function) {
  if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(state) + tableIndex + 1;
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, tableIndex);
}

bool AliasRegisteredClass(lua_State* state, paLuaClassRecord* record, const char* name) {
  PushClassTable(record, state);
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return false;
  }
  lua_pushliteral(state, "__type");
  lua_rawget(state, -2);
  const char* registeredName = lua_tostring(state, -1);
  const bool sameName = registeredName && strcmp(registeredName, name) == 0;
  lua_pop(state, 1);
  if (!sameName) {
    lua_pushstring(state, name);
    lua_pushvalue(state, -2);
    lua_rawset(state, -4);
  }
  lua_pop(state, 1);
  return true;
}

}  // namespace paLua

namespace paLua::detail {

void OpenClass(lua_State* state, paLuaClassRecord* record, const char* name, paLuaClassRecord* base,
               ClassKind kind, int32_t size, int32_t alignment, paLuaGetSelfFunction getSelf,
               paLuaPushFunction push) {
  record->m_size = size;
  record->m_alignment = alignment;
  if (base) {
    PushClassTable(base, state);
    if (!lua_istable(state, -1)) luaL_error(state, "class %s: the base class is not registered", name);
  }
  lua_pushlightuserdata(state, record);
  RegisterClass(state, name, base != nullptr);
  record->m_kind = kind == ClassKind::Value ? kLuaKindValue : kLuaKindReference;
  record->m_getSelf = getSelf;
  record->m_push = push;
  if (kind != ClassKind::Value) {
    paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
    paLua::EnsureEqMetamethod(state);
  }
}

void SetConstructor(lua_State* state, int tableIndex, paLuaClassRecord* record, bool owned,
                    paLuaCtorConstructFunction construct, int32_t argumentCount) {
  record->m_ctorSize = ValueSize;
  record->m_ctorAllocate = owned ? paLua::NewOwnedObject : AllocateValue;
  record->m_ctorConstruct = construct;
  record->m_ctorFinish = FinishNothing;
  record->m_ctorArgCount = argumentCount;
  lua_settop(state, tableIndex);
  paLua::SetConstructor(state, record);
}

void SetRawValue(lua_State* state, int tableIndex, const char* name) { RawSetField(state, tableIndex, name); }

void SetConstant(lua_State* state, int tableIndex, const char* name) {
  lua_pushcclosure(state, ReturnSharedValue, 1);
  SetRawValue(state, tableIndex, name);
}

void SetComputedProperty(lua_State* state, int tableIndex, const char* which, const char* name,
                         lua_CFunction function) {
  lua_pushstring(state, which);
  lua_rawget(state, tableIndex);
  lua_pushstring(state, name);
  lua_pushcfunction(state, function);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

int CollectValue(lua_State* state) {
  auto* header = static_cast<paLuaObjectHeader*>(lua_touserdata(state, 1));
  if (!header || !header->m_object) return 0;
  paLuaClassRecord* record = header->GetRecord();
  if (record && record->m_destroy) record->m_destroy(record, header->m_object);
  header->m_object = nullptr;
  return 0;
}

}  // namespace paLua::detail

paLuaNamespaceRegistration::paLuaNamespaceRegistration(lua_State* state, int tableIndex) : m_state(state) {
  if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(state) + tableIndex + 1;
  m_table = tableIndex;
}
