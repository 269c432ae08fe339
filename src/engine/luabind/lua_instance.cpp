#include "engine/luabind/lua_instance.h"

#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/core/text/name_hash.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_vtable_map.h"

namespace {

// One stack of free slot numbers serves both instance tables: a number
// belongs to one object whichever table holds its value.
uint16_t s_instanceSlots[paLua::kInstanceSlots];
int32_t s_instanceSlotTop = 0;

void ReleaseInstanceSlot(uint16_t slot) {
  if (s_instanceSlotTop <= 0) paFatalStop();
  s_instanceSlots[--s_instanceSlotTop] = slot;
}

// Pushes instance table 0 or 1; no table means no runtime, which no binding
// can do without.
void PushInstanceTable(lua_State* state, int tableIndex) {
  const int32_t reference = paLua::GetRegistryTables().instanceTables[tableIndex ? 1 : 0];
  if (reference < 0) paFatalStop();
  lua_rawgeti(state, LUA_REGISTRYINDEX, reference);
}

// The native property of the Lua instance table at 1 under the key at 2 (a
// string or number), or null.
const paLuaPropertyInfo* FindCInstanceProperty(lua_State* state, paLuaObjectHeader*& header) {
  const int keyType = lua_type(state, 2);
  if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) return nullptr;
  header = paLua::detail::GetCInstanceHeader(state, 1);
  if (!header) return nullptr;
  size_t length = 0;
  lua_pushvalue(state, 2);
  const char* key = lua_tolstring(state, -1, &length);
  const paLuaPropertyInfo* info = header->GetRecord()->m_properties.Find(paFnvHashBytes(key, length));
  lua_pop(state, 1);
  return info;
}

// "__index" of Lua instance tables. Upvalues: the methods and getters tables.
int InstanceIndex(lua_State* state) {
  lua_settop(state, 2);
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) return 1;
  lua_pop(state, 1);

  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(2));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_call(state, 1, LUA_MULTRET);
    return lua_gettop(state) - 2;
  }
  lua_pop(state, 1);

  paLuaObjectHeader* header = nullptr;
  const paLuaPropertyInfo* info = FindCInstanceProperty(state, header);
  if (info && info->m_getter) {
    char* object = static_cast<char*>(paLua::detail::GetLiveObject(state, header, 1));
    return info->m_getter(state, object + info->m_offset);
  }
  return 0;
}

// "__newindex" of Lua instance tables. Upvalue: the setters table.
int InstanceNewIndex(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  lua_settop(state, 3);
  lua_pushvalue(state, 2);
  lua_rawget(state, lua_upvalueindex(1));
  if (!lua_isnil(state, -1)) {
    lua_pushvalue(state, 1);
    lua_pushvalue(state, 3);
    lua_call(state, 2, 0);
    return 0;
  }
  lua_pop(state, 1);

  paLuaObjectHeader* header = nullptr;
  const paLuaPropertyInfo* info = FindCInstanceProperty(state, header);
  if (info && info->m_setter) {
    char* object = static_cast<char*>(paLua::detail::GetLiveObject(state, header, 1));
    info->m_setter(state, 3, object + info->m_offset);
    return 0;
  }
  lua_rawset(state, 1);
  return 0;
}

}  // namespace

int paLua::detail::PushMetaIndexLua(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  luaL_checktype(state, 2, LUA_TTABLE);
  lua_settop(state, 2);
  lua_pushcclosure(state, InstanceIndex, 2);
  return 1;
}

int paLua::detail::PushMetaNewIndexLua(lua_State* state) {
  luaL_checktype(state, 2, LUA_TTABLE);
  lua_pushvalue(state, 2);
  lua_pushcclosure(state, InstanceNewIndex, 1);
  return 1;
}

void paLua::detail::ResetInstanceSlots() {
  for (int32_t i = 0; i < kInstanceSlots; ++i) s_instanceSlots[i] = static_cast<uint16_t>(i);
  s_instanceSlotTop = 0;
}

int32_t paLua::GetFreeInstanceSlotCount() { return kInstanceSlots - s_instanceSlotTop; }

// ---------------------------------------------------------------------------
// paLuaInstance

int paLuaInstance::PushLuaInstance(lua_State* state) {
  Push(state);
  return 1;
}

paLuaClassRecord* paLuaInstance::PushClassTable(lua_State* state) {
  paLuaClassRecord* record = paLuaVtableMap::Find(paLuaGetVtable(this));
  paLua::PushClassTable(record, state);
  return record;
}

void paLuaInstance::Push(lua_State* state) {
  if (!state) state = paLua::GetMainState();
  PushInstanceTable(state, m_tableIndex);
  const int table = lua_gettop(state);
  if (m_slot == kNoSlot) {
    paLuaClassRecord* record = PushClassTable(state);
    const int classTable = lua_gettop(state);
    paLua::NewReferenceUserdata(state, m_owner, record, classTable);
    lua_remove(state, classTable);
    Bind(state, -1);
  } else {
    lua_rawgeti(state, table, m_slot + 1);
  }
  lua_remove(state, table);
}

void paLuaInstance::Bind(lua_State* state, int index) {
  if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(state) + index + 1;
  PushInstanceTable(state, m_tableIndex);
  if (m_slot == kNoSlot) {
    if (s_instanceSlotTop >= paLua::kInstanceSlots) {
      paLua::detail::RunFullGc(state);
      // Every slot still in use: no value can be bound.
      if (s_instanceSlotTop >= paLua::kInstanceSlots) paFatalStop();
    }
    m_slot = s_instanceSlots[s_instanceSlotTop++];
  }
  lua_pushvalue(state, index);
  lua_rawseti(state, -2, m_slot + 1);
  lua_pop(state, 1);
}

void paLuaInstance::BindWithCInstance(lua_State* state, int tableIndex, paLuaClassRecord* record) {
  if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) tableIndex = lua_gettop(state) + tableIndex + 1;
  Bind(state, tableIndex);
  paLua::NewReferenceUserdata(state, m_owner, record, 0);
  lua_setfield(state, tableIndex, "__cinstance");
}

void paLuaInstance::Unbind() {
  if (m_slot == kNoSlot) return;
  lua_State* state = paLua::GetMainState();
  if (!state) {
    // The state and its tables are gone, and the slots were reset with them.
    m_slot = kNoSlot;
    return;
  }
  const int top = lua_gettop(state);
  PushInstanceTable(state, m_tableIndex);
  lua_rawgeti(state, -1, m_slot + 1);
  if (lua_istable(state, -1)) {
    lua_pushliteral(state, "__cinstance");
    lua_rawget(state, -2);
  }
  if (paLuaObjectHeader* header = paLua::ToObjectHeader(state, -1)) header->m_object = nullptr;
  lua_settop(state, top + 1);
  lua_pushnil(state);
  lua_rawseti(state, -2, m_slot + 1);
  lua_settop(state, top);
  ReleaseInstanceSlot(m_slot);
  m_slot = kNoSlot;
}

void paLuaInstance::MoveToTable(int tableIndex) {
  const uint8_t target = tableIndex ? 1 : 0;
  lua_State* state = paLua::GetMainState();
  if (m_slot != kNoSlot && state && target != m_tableIndex) {
    const int top = lua_gettop(state);
    PushInstanceTable(state, m_tableIndex);
    PushInstanceTable(state, target);
    lua_rawgeti(state, top + 1, m_slot + 1);
    lua_rawseti(state, top + 2, m_slot + 1);
    lua_pushnil(state);
    lua_rawseti(state, top + 1, m_slot + 1);
    lua_settop(state, top);
  }
  m_tableIndex = target;
}

void paLuaInstance::OnCollected() {
  if (m_slot != kNoSlot) {
    ReleaseInstanceSlot(m_slot);
    m_slot = kNoSlot;
  }
  if (m_tableIndex == 0) Destroy();
}

int paLuaInstanceCollect(lua_State* state, paLuaInstance* (*toInstance)(void* object)) {
  if (lua_type(state, 1) != LUA_TUSERDATA) return 0;
  paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (!header || !header->m_object) return 0;
  auto* record = static_cast<paLuaClassRecord*>(lua_touserdata(state, lua_upvalueindex(1)));
  void* object = record ? paLua::ToObject(state, record, 1) : header->m_object;
  if (!object) return 0;
  // Cleared first: a script that calls "__gc" itself must not reach the
  // object a second time.
  header->m_object = nullptr;
  toInstance(object)->OnCollected();
  return 0;
}
