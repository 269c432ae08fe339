#pragma once

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_stack.h"

// Marshalling shared by the binders of the mathematics value classes.

// A text argument that may be anything: the text of a string or a number,
// null for any other value (or none). For the readers that answer nil or a
// default rather than raise an error on a value that is not text.
struct paLuaTextOrNull {
  const char* m_text = nullptr;
};

template <>
struct paLuaStack<paLuaTextOrNull> {
  static paLuaTextOrNull Get(lua_State* state, int index) {
    return {lua_isstring(state, index) ? lua_tostring(state, index) : nullptr};
  }
};

namespace paLua {

// Pushes the text formatted into a fixed-capacity string of 261 bytes.
void PushFormatted(lua_State* state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A new copy of a value ("copy", "clone").
template <typename Value>
Value CopyOf(const Value& value) {
  return value;
}

// True once the argument has been read as a Value: the script's type check.
template <typename Value>
bool IsValue(const Value&) {
  return true;
}

}  // namespace paLua
