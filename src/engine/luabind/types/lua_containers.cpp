#include "engine/luabind/types/lua_containers.h"

namespace {

constinit paLuaClassRecord s_vectorIntRecord;
constinit paLuaClassRecord s_vectorFloatRecord;
constinit paLuaClassRecord s_vectorStringRecord;
constinit paLuaClassRecord s_fixedVectorFloat9Record;
constinit paLuaClassRecord s_dictIntIntRecord;
constinit paLuaClassRecord s_dictIntStringRecord;
constinit paLuaClassRecord s_dictStringIntRecord;
constinit paLuaClassRecord s_dictStringStringRecord;

paLuaBinder s_containersBinder(&paLua::RegisterContainers);

}  // namespace

namespace paLua::detail {

int32_t CheckPosition(lua_State* state, int index, int32_t limit) {
  const lua_Integer position = luaL_checkinteger(state, index);
  if (position < 1 || position > limit) luaL_argerror(state, index, "position out of range");
  return static_cast<int32_t>(position - 1);
}

}  // namespace paLua::detail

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
