#pragma once

#include "engine/core/math/matrix.h"
#include "engine/core/math/vec4.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value classes "vec4" (a paVec4) and "mat4" (a paMatrix), carried by
// copy. A mat4 userdata is changed in place by its setters; a vec4 never
// changes once made.
namespace paLua {

// A copy of the vec4 at `index`; the Lua type error naming "vec4" otherwise.
paVec4 CheckVec4(lua_State* state, int index);
void PushVec4(lua_State* state, const paVec4& value);

// A copy of the mat4 at `index`; the Lua type error naming "mat4" otherwise.
paMatrix CheckMatrix(lua_State* state, int index);
// The matrix stored in the mat4 userdata at `index`, for changing it in
// place; the type error naming "mat4" otherwise.
paMatrix* CheckMatrixInPlace(lua_State* state, int index);
void PushMatrix(lua_State* state, const paMatrix& value);

// Registers "mat4", then "vec4", and their free functions in the namespace
// table on the stack top.
void RegisterVec4AndMatrix(lua_State* state);

}  // namespace paLua
