#include "engine/util/side.h"

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_esideRecord;
constinit paLuaClassRecord s_csideRecord;

void RegisterESide(lua_State* state) {
  // Stored in one byte (CSide), so the enum's objects are one byte wide.
  s_esideRecord.m_size = 1;
  paEnumBinder::RegisterEnumClass(state, &s_esideRecord, "ESide");
  s_esideRecord.m_alignment = 1;
  paEnumBinder::Begin(state, &s_esideRecord, "ESide")
      .Add(static_cast<int32_t>(ESide::None), "None")
      .Add(static_cast<int32_t>(ESide::Home), "Home")
      .Add(static_cast<int32_t>(ESide::Away), "Away")
      .End(static_cast<int32_t>(ESide::Count));
  lua_pop(state, 1);
}

int GetSideByte(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<const uint8_t*>(field));
  return 1;
}

// The integer given, truncated to 8 bits.
void SetSideByte(lua_State* state, int valueIndex, void* field) {
  *static_cast<uint8_t*>(field) = static_cast<uint8_t>(luaL_checkinteger(state, valueIndex));
}

int SideFetchSize(lua_State* state) {
  paLua::CheckObject(state, &s_csideRecord, 1);
  lua_pushinteger(state, static_cast<lua_Integer>(sizeof(CSide)));
  return 1;
}

void RegisterCSide(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);
  paLuaClassRecord* record = &s_csideRecord;
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  record->m_size = static_cast<int32_t>(sizeof(CSide));
  record->m_alignment = static_cast<int32_t>(alignof(CSide));
  record->m_kind = kLuaKindReference;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, "CSide", false);
  paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
  paLua::EnsureEqMetamethod(state);
  paLuaPropertyInfo* side = record->m_properties.GetOrAdd("side");
  side->m_offset = 0;
  side->m_getter = GetSideByte;
  side->m_setter = SetSideByte;
  lua_pushcfunction(state, SideFetchSize);
  lua_setfield(state, -2, "getFetchSize");
  lua_setfield(state, namespaceIndex, "CSide");
}

paLuaBinder s_esideBinder(&RegisterESide);
paLuaBinder s_csideBinder(&RegisterCSide);

}  // namespace

namespace paLua {

paLuaClassRecord* GetESideRecord() { return &s_esideRecord; }
paLuaClassRecord* GetCSideRecord() { return &s_csideRecord; }

}  // namespace paLua
