#pragma once

#include <cstdint>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"

// The vector, matrix and quaternion classes use the shared value-class steps
// and add computed read-only properties.
namespace paLuaMathValue {

using paLuaMath::BeginValueClass;
using paLuaMath::CheckFloat;
using paLuaMath::CheckValue;
using paLuaMath::PushFloat;
using paLuaMath::PushValue;

// Stores `getter` under `name` in the "__propget" table of the class table on
// the stack top: a computed read-only property.
inline void SetPropertyGetter(lua_State* state, const char* name, lua_CFunction getter) {
  lua_pushstring(state, "__propget");
  lua_rawget(state, -2);
  paLuaMath::SetFunction(state, name, getter);
  lua_pop(state, 1);
}

}  // namespace paLuaMathValue
