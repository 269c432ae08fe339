#include "engine/luabind/math/lua_math_arguments.h"

#include "engine/luabind/math/lua_math_stack.h"

namespace paLua {

void ToOptionalVec2(lua_State* state, int index, paLuaOptional<paVec2>& out) {
  out = paLuaStack<paLuaOptional<paVec2>>::Get(state, index);
}

void ToOptionalVec3(lua_State* state, int index, paLuaOptional<paVec3>& out) {
  out = paLuaStack<paLuaOptional<paVec3>>::Get(state, index);
}

void ToOptionalVec4(lua_State* state, int index, paLuaOptional<paVec4>& out) {
  out = paLuaStack<paLuaOptional<paVec4>>::Get(state, index);
}

}  // namespace paLua
