#pragma once

#include "engine/core/math/geometry/rectangle.h"

struct lua_State;
struct paLuaClassRecord;

// A one-dimensional range. Nothing keeps min below max: every operation
// takes the fields as they are.
struct CRange {
  float m_min = 0.0f;
  float m_max = 0.0f;
};
static_assert(sizeof(CRange) == 8 && alignof(CRange) == 4);

// A two-dimensional range: an x range and a y range.
struct C2DRange {
  float m_minX = 0.0f;
  float m_minY = 0.0f;
  float m_maxX = 0.0f;
  float m_maxY = 0.0f;
};
static_assert(sizeof(C2DRange) == 16 && alignof(C2DRange) == 4);

// The Lua value classes "CRange", "C2DRange" and "CRectangle". Unlike the
// vectors they change in place (property assignment, the rectangle's in-place
// methods); every push still makes its own copy.
namespace paLua {

paLuaClassRecord* GetRangeRecord();
paLuaClassRecord* Get2DRangeRecord();
paLuaClassRecord* GetRectangleRecord();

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
