#pragma once

#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"

// Reads and pushes shared by the vector, matrix and quaternion classes.
namespace paLuaMathValue {

// A number argument in single precision: a number or a numeric string, else
// the Lua argument error.
inline float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

inline void PushFloat(lua_State* state, float value) { lua_pushnumber(state, static_cast<double>(value)); }

// The get and push of a value class of `Value`: a checked read copying the
// value out when asked, and a new value object holding a copy (nil for null).
template <typename Value>
void* GetValueCopy(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  void* object = paLua::CheckObject(state, record, index);
  if (copyTo) memcpy(copyTo, object, sizeof(Value));
  return object;
}

template <typename Value>
int PushValueCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  void* storage = paLua::NewValueObject(state, record, static_cast<int>(sizeof(Value)), 0);
  memcpy(storage, object, sizeof(Value));
  return 1;
}

// A copy of the value at `index`; the type error naming the class otherwise.
template <typename Value>
Value CheckValue(lua_State* state, paLuaClassRecord* record, int index) {
  Value value;
  memcpy(static_cast<void*>(&value), paLua::CheckObject(state, record, index), sizeof(Value));
  return value;
}

template <typename Value>
void PushValue(lua_State* state, paLuaClassRecord* record, const Value& value) {
  void* storage = paLua::NewValueObject(state, record, static_cast<int>(sizeof(Value)), 0);
  memcpy(storage, static_cast<const void*>(&value), sizeof(Value));
}

// paLuaMath::BeginValueClass with the size, alignment, get and push of
// `Value`.
template <typename Value>
void BeginValueClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t ctorArgCount,
                     paLuaCtorConstructFunction construct) {
  paLuaMath::BeginValueClass(state, record, name, static_cast<int32_t>(sizeof(Value)),
                             static_cast<int32_t>(alignof(Value)), ctorArgCount, &GetValueCopy<Value>,
                             &PushValueCopy<Value>, construct);
}

// Stores `getter` under `name` in the "__propget" table of the class table on
// the stack top: a computed read-only property.
inline void SetPropertyGetter(lua_State* state, const char* name, lua_CFunction getter) {
  lua_pushstring(state, "__propget");
  lua_rawget(state, -2);
  paLuaMath::SetFunction(state, name, getter);
  lua_pop(state, 1);
}

}  // namespace paLuaMathValue
