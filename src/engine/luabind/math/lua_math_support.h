#pragma once

#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"

// Steps shared by the registrars of the Lua mathematics value classes.
namespace paLuaMath {

// A checked number read, converted to single precision.
inline float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }
inline void PushFloat(lua_State* state, float value) { lua_pushnumber(state, value); }

// Stores `function` under `name` in the table on the stack top (raw set).
void SetFunction(lua_State* state, const char* name, lua_CFunction function);

// With the shared value on the stack top and the class table beneath it,
// stores a closure of no arguments returning that one value under `name`.
void SetConstant(lua_State* state, const char* name);

// Pushes the text formatted into a fixed-capacity string of 261 bytes.
void PushFormat(lua_State* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A copy of the value of the record's class at `index`; the Lua type error
// naming the class otherwise.
template <typename Value>
Value CheckValue(lua_State* state, paLuaClassRecord* record, int index) {
  Value value;
  memcpy(static_cast<void*>(&value), paLua::CheckObject(state, record, index), sizeof(Value));
  return value;
}

// Pushes a new value object holding a copy of `value`.
template <typename Value>
void PushValue(lua_State* state, paLuaClassRecord* record, const Value& value) {
  memcpy(paLua::NewValueObject(state, record, sizeof(Value), 0), static_cast<const void*>(&value), sizeof(Value));
}

// The get and push of a value class: the checked read, copied out when asked,
// and a new value object holding a copy (nil for null).
template <typename Value>
void* GetValueCallback(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, sizeof(Value));
  return object;
}

template <typename Value>
int PushValueCallback(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  memcpy(paLua::NewValueObject(state, record, sizeof(Value), 0), object, sizeof(Value));
  return 1;
}

// Registers a value class in the namespace table on the stack top: sets the
// alignment, registers the class, sets the kind, get and push and "__gc",
// stores the class table under `name`, sets the constructor steps (size,
// value-object storage, `construct`, nothing after) and makes the class table
// callable. Leaves the class table on the stack.
void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment,
                     int32_t ctorArgCount, paLuaGetSelfFunction getSelf, paLuaPushFunction push,
                     paLuaCtorConstructFunction construct);

template <typename Value>
void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t ctorArgCount,
                     paLuaCtorConstructFunction construct) {
  BeginValueClass(state, record, name, static_cast<int32_t>(sizeof(Value)), static_cast<int32_t>(alignof(Value)),
                  ctorArgCount, GetValueCallback<Value>, PushValueCallback<Value>, construct);
}

// Gives the class table on the stack top the identity "__eq" unless it has
// its own, and pops it.
void EndValueClass(lua_State* state);

}  // namespace paLuaMath
