#include "engine/luabind/math/lua_bezier.h"

#include <cstdint>
#include <lua.hpp>
#include <optional>

#include "engine/core/containers/vector.h"
#include "engine/core/math/curves/bezier_curve.h"
#include "engine/core/math/curves/bezier_segment.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_pointRecord;
constinit paLuaClassRecord s_segmentRecord;
constinit paLuaClassRecord s_curveRecord;

// A step count of a segment walk: any number up to the walk's bound (a
// count below 1, or NaN, walks nothing, which the segment answers itself);
// more is the argument error, as the walk would take one evaluation a step.
float CheckSteps(lua_State* state, int index) {
  const float steps = static_cast<float>(luaL_checknumber(state, index));
  if (steps > CBezierSegment::kMaxWalkSteps) {
    luaL_argerror(state, index,
                  lua_pushfstring(state, "at most %d steps", static_cast<int>(CBezierSegment::kMaxWalkSteps)));
  }
  return steps;
}

paVec3 SegmentInterpolate(const CBezierSegment& segment, float t) {
  paVec3 point;
  return segment.Interpolate(point, t);
}

// segment:getTForX(x, steps): every rising crossing, as an array.
int GetTForX(lua_State* state) {
  const CBezierSegment& segment = paLuaStack<CBezierSegment&>::Get(state, 1);
  const float x = static_cast<float>(luaL_checknumber(state, 2));
  const float steps = CheckSteps(state, 3);
  paVector<float> found;
  segment.GetTForX(x, steps, found);
  lua_createtable(state, found.GetCount(), 0);
  for (int32_t i = 0; i < found.GetCount(); ++i) {
    lua_pushnumber(state, found[i]);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

int GetTForXOneResult(lua_State* state) {
  const CBezierSegment& segment = paLuaStack<CBezierSegment&>::Get(state, 1);
  const float x = static_cast<float>(luaL_checknumber(state, 2));
  lua_pushnumber(state, segment.GetTForXOneResult(x, CheckSteps(state, 3)));
  return 1;
}

// CBezierSegment.From2d{a1 = vec2, c1 = vec2, c2 = vec2, a2 = vec2}: a
// segment in the ground plane. A field that is missing or not a vec2 is
// the argument error naming it.
paVec2 GroundPointField(lua_State* state, const char* name) {
  lua_getfield(state, 1, name);
  if (!paLua::ToObject(state, paLuaClassOf<paVec2>::Record(), -1)) {
    luaL_argerror(state, 1, lua_pushfstring(state, "field '%s' must be a vec2", name));
  }
  const paVec2 point = paLuaStack<paVec2>::Get(state, -1);
  lua_pop(state, 1);
  return point;
}

int SegmentFrom2d(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  const paVec2 a1 = GroundPointField(state, "a1");
  const paVec2 c1 = GroundPointField(state, "c1");
  const paVec2 c2 = GroundPointField(state, "c2");
  const paVec2 a2 = GroundPointField(state, "a2");
  return paLuaStack<CBezierSegment>::Push(state, CBezierSegment::FromGroundPoints(a1, c1, c2, a2));
}

paVec3 CurveInterpolate(const CBezierCurve& curve, float x) {
  paVec3 point;
  return curve.Interpolate(point, x);
}

// A curve grows by one segment a call for as long as a script goes on: a
// segment the heap cannot serve is a Lua error, the curve unchanged.
void AddBezierPoint(lua_State* state, CBezierCurve& curve, const CBezierPoint& point, std::optional<paVec3> handle) {
  if (!curve.AddPoint(point, handle ? &*handle : nullptr)) {
    luaL_error(state, "addBezierPoint: no memory for another segment (%d held)", curve.GetSegments().GetCount());
  }
}

// Debug drawing is absent from this build; the arguments are still checked.
void DebugRender2D(CBezierCurve&, int32_t, paVec2) {}

paLuaBinder s_bezierBinder(&paLua::RegisterBezier);

}  // namespace

namespace paLua {

paLuaClassRecord* GetBezierPointRecord() { return &s_pointRecord; }
paLuaClassRecord* GetBezierSegmentRecord() { return &s_segmentRecord; }
paLuaClassRecord* GetBezierCurveRecord() { return &s_curveRecord; }

void RegisterBezier(lua_State* state) {
  // CBezierPoint(first, second).
  ValueClass<CBezierPoint>(state, &s_pointRecord, "CBezierPoint")
      .Constructor<paVec3, paVec3>()
      .Collector()
      .IdentityEq()
      .End();

  // CBezierSegment(a1, c1, c2, a2); its length is measured once, here.
  ValueClass<CBezierSegment>(state, &s_segmentRecord, "CBezierSegment")
      .Constructor<paVec3, paVec3, paVec3, paVec3>()
      .Collector()
      .IdentityEq()
      .Method<&SegmentInterpolate>("interpolate")
      .Method("getTForX", GetTForX)
      .Method("getTForXOneResult", GetTForXOneResult)
      .Property<&CBezierSegment::GetArcLength>("arcLength")
      .Function("From2d", SegmentFrom2d)
      .End();

  OwnedClass<CBezierCurve>(state, &s_curveRecord, "CBezierCurve")
      .Method<&CurveInterpolate>("interpolate")
      .Method<&AddBezierPoint>("addBezierPoint")
      .Method<&DebugRender2D>("debugRender2D")
      .End();
}

}  // namespace paLua
