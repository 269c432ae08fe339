#pragma once

#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/range.h"
#include "engine/core/math/range_2d.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// The Lua value classes "CRange", "C2DRange" and "CRectangle". Unlike the
// vectors they change in place (property assignment, the rectangle's in-place
// methods); every push still makes its own copy.
namespace paLua {

// A copy of the rectangle at `index`; the Lua type error naming "CRectangle"
// otherwise.
CRectangle CheckRectangle(lua_State* state, int index);
void PushRectangle(lua_State* state, const CRectangle& value);

// Registers "CRange" and then "C2DRange" in the namespace table on the stack
// top.
void RegisterRanges(lua_State* state);
// Registers "CRectangle" in the namespace table on the stack top.
void RegisterRectangle(lua_State* state);

}  // namespace paLua
