#pragma once

#include <cstdint>

#include "engine/core/containers/id_list.h"
#include "engine/luabind/lua_stack.h"

struct lua_State;
struct paLuaClassRecord;

// The scripts' faces of the identifier containers: "CIdList", "CIdSet" and
// "CIdManager", each made by calling its class table and owned by its Lua
// object. Each registrar is run by the binding list at start-up with the
// namespace table on the stack top.
namespace paLua {

void RegisterIdList(lua_State* state);
void RegisterIdSet(lua_State* state);
void RegisterIdManager(lua_State* state);

paLuaClassRecord* GetIdListRecord();
paLuaClassRecord* GetIdSetRecord();
paLuaClassRecord* GetIdManagerRecord();

// An identifier argument: nil (or none) and negative numbers are no
// identifier (kIdNone); any other number gives its low 8 bits, of which 128
// to 255 are no identifier too, as no identifier lies above 127.
uint8_t ToId(lua_State* state, int index);
// Pushes nil for kIdNone (and anything above 127), the number otherwise.
void PushId(lua_State* state, uint8_t id);

}  // namespace paLua

// The identifier convention as an argument and result type of bound functions.
struct paLuaId {
  uint8_t m_value;
};

template <>
struct paLuaStack<paLuaId> {
  static paLuaId Get(lua_State* state, int index) { return {paLua::ToId(state, index)}; }
  static int Push(lua_State* state, paLuaId id) {
    paLua::PushId(state, id.m_value);
    return 1;
  }
};
