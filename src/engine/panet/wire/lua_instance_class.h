#pragma once

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_instance.h"

// The wire's objects that keep one Lua value for life (requests, request
// lists, packages) cross into Lua as that value, made on their first push, so
// a script sees the same object however often it is pushed.
namespace paLua {

template <typename T>
int PushInstanceObject(lua_State* state, paLuaClassRecord*, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  return static_cast<T*>(object)->PushLuaInstance(state);
}

// Turns the class just opened (its table on the stack top) into a class of
// Lua-instance objects: pushes go through the object's own value, and the
// collector destroys an object that only Lua held.
template <typename T>
void MakeInstanceClass(lua_State* state, paLuaClassRecord* record) {
  paLua::SetGcHandler(state, paLuaInstanceGc<T>, record);
  record->m_kind = kLuaKindInstance;
  record->m_push = &PushInstanceObject<T>;
}

}  // namespace paLua
