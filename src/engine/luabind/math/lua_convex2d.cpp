#include "engine/luabind/math/lua_convex2d.h"

#include <cstdint>
#include <lua.hpp>

#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_boundingBoxRecord;
constinit paLuaClassRecord s_convexRecord;
constinit paLuaClassRecord s_vec2ArrayRecord;

// ---- CConvex2D ----

const CConvex2D& CheckConvex(lua_State* state) { return paLuaStack<CConvex2D&>::Get(state, 1); }

// The array class belongs to the court-boundary code, which registers it under
// "CVec2Vec" with the record GetVec2ArrayRecord gives; it is found by name in
// the namespace table (upvalue 1). What is found there must be that class's own
// table (a script may have stored anything under the name, or another class),
// or the call is a Lua error; a value of another class is the type error
// naming "CVec2Vec".
int Initialise(lua_State* state) {
  CConvex2D& convex = paLuaStack<CConvex2D&>::Get(state, 1);
  lua_getfield(state, lua_upvalueindex(1), "CVec2Vec");
  const int found = lua_gettop(state);
  bool isArrayClass = lua_istable(state, found) && paLua::GetClassRecord(state, found) == &s_vec2ArrayRecord;
  if (isArrayClass) {
    paLua::PushClassTable(&s_vec2ArrayRecord, state);
    isArrayClass = lua_rawequal(state, -1, found) != 0;
  }
  lua_settop(state, found - 1);
  if (!isArrayClass) return luaL_error(state, "CConvex2D:initialise: CVec2Vec is not the vec2 array class");
  const auto* points = static_cast<const paVector<paVec2>*>(paLua::CheckObject(state, &s_vec2ArrayRecord, 2));
  convex.Initialise(points->GetData(), points->GetCount());
  return 0;
}

using Found2D = paLuaFoundValues<paVec2, 2>;

// The corners of the box around the outline: its minimum, then its maximum.
Found2D GetBoundingBox(const CConvex2D& convex) { return Found2D{{convex.GetBoundsMin(), convex.GetBoundsMax()}, 2}; }

Found2D GetChord(const CConvex2D& convex, const paVec2& point, const paVec2& direction) {
  Found2D found;
  found.count = convex.GetChord(found.values, point, direction);
  return found;
}

Found2D GetLineSegmentIntersections(const CConvex2D& convex, const paVec2& start, const paVec2& end) {
  Found2D found;
  found.count = convex.GetLineSegmentIntersections(found.values, start, end);
  return found;
}

paVec2 ClosestPointToPoint(const CConvex2D& convex, const paVec2& p) {
  paVec2 out;
  return convex.ClosestPointToPoint(out, p);
}

// A new table of the corners.
int DbgPointList(lua_State* state) {
  const paVector<paVec2>& points = CheckConvex(state).GetPoints();
  lua_createtable(state, points.GetCount(), 0);
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    paLuaStack<paVec2>::Push(state, points.GetData()[i]);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

// Debug drawing is absent from this build: the colour and other arguments
// are not read.
void DebugRender(const CConvex2D&) {}

paLuaBinder s_boundingBoxBinder(&paLua::RegisterBoundingBox);
paLuaBinder s_convexBinder(&paLua::RegisterConvex2D);

}  // namespace

namespace paLua {

paLuaClassRecord* GetBoundingBoxRecord() { return &s_boundingBoxRecord; }
paLuaClassRecord* GetConvex2DRecord() { return &s_convexRecord; }
paLuaClassRecord* GetVec2ArrayRecord() { return &s_vec2ArrayRecord; }

// A value object is the Lua value itself: setCenterExtent changes that value
// in place, as the assignable properties of the value classes do.
void RegisterBoundingBox(lua_State* state) {
  ValueClass<CBoundingBox>(state, &s_boundingBoxRecord, "CBoundingBox")
      .Constructor<>()
      .Collector()
      .IdentityEq()
      .FieldReadOnly<&CBoundingBox::m_min>("min")
      .FieldReadOnly<&CBoundingBox::m_max>("max")
      .Method<&CBoundingBox::SetCenterExtent>("setCenterExtent")
      .Method<&CBoundingBox::ContainsPoint>("containsPoint")
      .End();
}

void RegisterConvex2D(lua_State* state) {
  if (AliasRegisteredClass(state, &s_convexRecord, "CConvex2D")) return;
  auto convex = OwnedClass<CConvex2D>(state, &s_convexRecord, "CConvex2D");
  lua_pushvalue(state, convex.GetTableIndex() - 1);  // the namespace table, for initialise
  convex.Closure("initialise", Initialise, 1)
      .Method<&CConvex2D::ContainsPoint>("containsPoint")
      .Method<&GetBoundingBox>("getBoundingBox")
      .Method<&GetChord>("getChord")
      .Method<&GetLineSegmentIntersections>("getLineSegmentIntersections")
      .Method<&ClosestPointToPoint>("closestPointToPoint")
      .Method<&DebugRender>("debugRender")
      .Property("dbgPointList", DbgPointList)
      .End();
}

}  // namespace paLua
