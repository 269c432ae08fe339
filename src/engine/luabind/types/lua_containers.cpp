#include "engine/luabind/types/lua_containers.h"

#include <cstring>

namespace {

constinit paLuaClassRecord s_vectorIntRecord;
constinit paLuaClassRecord s_vectorFloatRecord;
constinit paLuaClassRecord s_vectorStringRecord;
constinit paLuaClassRecord s_fixedVectorFloat9Record;
constinit paLuaClassRecord s_dictIntIntRecord;
constinit paLuaClassRecord s_dictIntStringRecord;
constinit paLuaClassRecord s_dictStringIntRecord;
constinit paLuaClassRecord s_dictStringStringRecord;

int ConstructorSize(lua_State*, paLuaClassRecord* record, int, int) { return record->m_size; }

void* ConstructorAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void ConstructorFinish(lua_State*, paLuaClassRecord*, void*) {}

void PushRecordClosure(lua_State* state, lua_CFunction function, paLuaClassRecord* record) {
  lua_pushlightuserdata(state, record);
  lua_pushcclosure(state, function, 1);
}

paLuaBinder s_containersBinder(&paLua::RegisterContainers);

}  // namespace

namespace paLuaContainerDetail {

int32_t CheckPosition(lua_State* state, int index, int32_t limit) {
  const lua_Integer position = luaL_checkinteger(state, index);
  if (position < 1 || position > limit) luaL_argerror(state, index, "position out of range");
  return static_cast<int32_t>(position - 1);
}

void SetMethod(lua_State* state, int table, const char* name, lua_CFunction function, paLuaClassRecord* record) {
  lua_pushstring(state, name);
  PushRecordClosure(state, function, record);
  lua_rawset(state, table);
}

void SetGetter(lua_State* state, int table, const char* name, lua_CFunction function, paLuaClassRecord* record) {
  lua_pushliteral(state, "__propget");
  lua_rawget(state, table);
  lua_pushstring(state, name);
  PushRecordClosure(state, function, record);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

bool BeginClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment,
                int32_t ctorArgCount, paLuaCtorConstructFunction construct, paLuaDestroyFunction destroy) {
  paLua::PushClassTable(record, state);
  if (lua_istable(state, -1)) {
    // Registered already (by other engine code, or under another name): at
    // most give the same class a second name.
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
    return false;
  }
  lua_pop(state, 1);

  record->m_size = size;
  record->m_alignment = alignment;
  record->m_ctorArgCount = ctorArgCount;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  record->m_kind = kLuaKindReference;
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  record->m_ctorSize = ConstructorSize;
  record->m_ctorAllocate = ConstructorAllocate;
  record->m_ctorConstruct = construct;
  record->m_ctorFinish = ConstructorFinish;
  record->m_destroy = destroy;
  paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
  paLua::EnsureEqMetamethod(state);
  paLua::SetConstructor(state, record);
  return true;
}

void EndClass(lua_State* state, const char* name) {
  lua_pushstring(state, name);
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);
  lua_pop(state, 1);
}

}  // namespace paLuaContainerDetail

namespace paLua {

paLuaClassRecord* GetVectorIntRecord() { return &s_vectorIntRecord; }
paLuaClassRecord* GetVectorFloatRecord() { return &s_vectorFloatRecord; }
paLuaClassRecord* GetVectorStringRecord() { return &s_vectorStringRecord; }
paLuaClassRecord* GetFixedVectorFloat9Record() { return &s_fixedVectorFloat9Record; }
paLuaClassRecord* GetDictIntIntRecord() { return &s_dictIntIntRecord; }
paLuaClassRecord* GetDictIntStringRecord() { return &s_dictIntStringRecord; }
paLuaClassRecord* GetDictStringIntRecord() { return &s_dictStringIntRecord; }
paLuaClassRecord* GetDictStringStringRecord() { return &s_dictStringStringRecord; }

void RegisterContainers(lua_State* state) {
  paLuaDictIntIntClass::Register(state, &s_dictIntIntRecord, "CDict_intint");
  paLuaDictStringIntClass::Register(state, &s_dictStringIntRecord, "CDict_paStringint");
  paLuaDictIntStringClass::Register(state, &s_dictIntStringRecord, "CDict_intpaString");
  paLuaDictStringStringClass::Register(state, &s_dictStringStringRecord, "CDict_paStringpaString");
  paLuaVectorIntClass::Register(state, &s_vectorIntRecord, "CVector_int");
  paLuaVectorFloatClass::Register(state, &s_vectorFloatRecord, "CVector_float");
  paLuaVectorStringClass::Register(state, &s_vectorStringRecord, "CVector_paString");
  paLuaFixedVectorFloat9Class::Register(state, &s_fixedVectorFloat9Record, "CFixedVector_float9");
}

}  // namespace paLua
