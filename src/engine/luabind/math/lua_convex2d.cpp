#include "engine/luabind/math/lua_convex2d.h"

#include <cstddef>
#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/types/lua_containers.h"

namespace {

constinit paLuaClassRecord s_boundingBoxRecord;
constinit paLuaClassRecord s_convexRecord;

// ---- CBoundingBox ----

void ConstructBoundingBox(lua_State*, paLuaClassRecord*, void* storage, int, int) {
  memset(storage, 0, sizeof(CBoundingBox));
}

int GetVec3Field(lua_State* state, void* field) {
  paVec3 value;
  memcpy(static_cast<void*>(&value), field, sizeof(value));
  paLua::PushVec3(state, value);
  return 1;
}

// A value object is the Lua value itself: setting it changes that value in
// place, as the assignable properties of the value classes do.
int SetCenterExtent(lua_State* state) {
  auto* box = static_cast<CBoundingBox*>(paLua::CheckObject(state, &s_boundingBoxRecord, 1));
  const paVec3 centre = paLua::CheckVec3(state, 2);
  const paVec3 extent = paLua::CheckVec3(state, 3);
  box->SetCenterExtent(centre, extent);
  return 0;
}

int BoxContainsPoint(lua_State* state) {
  const CBoundingBox box = paLua::CheckBoundingBox(state, 1);
  lua_pushboolean(state, box.ContainsPoint(paLua::CheckVec3(state, 2)));
  return 1;
}

// ---- CConvex2D ----

CConvex2D* CheckConvex(lua_State* state) {
  return static_cast<CConvex2D*>(paLua::CheckObject(state, &s_convexRecord, 1));
}

int PushPoints(lua_State* state, const paVec2* points, int32_t count) {
  for (int32_t i = 0; i < count; ++i) paLua::PushVec2(state, points[i]);
  return count;
}

// The array class belongs to the court-boundary code, so its record is found
// under "CVec2Vec" in the namespace table (upvalue 1); a missing class or a
// value of another class is the type error naming "CVec2Vec".
int Initialise(lua_State* state) {
  CConvex2D* convex = CheckConvex(state);
  lua_getfield(state, lua_upvalueindex(1), "CVec2Vec");
  paLuaClassRecord* arrayRecord = paLua::GetClassRecord(state, -1);
  lua_pop(state, 1);
  if (!arrayRecord || !arrayRecord->m_getSelf) return luaL_typerror(state, 2, "CVec2Vec");
  const auto* points = static_cast<const paVector<paVec2>*>(arrayRecord->m_getSelf(state, arrayRecord, 2, nullptr));
  convex->Initialise(points->GetData(), points->GetCount());
  return 0;
}

int ConvexContainsPoint(lua_State* state) {
  const CConvex2D* convex = CheckConvex(state);
  lua_pushboolean(state, convex->ContainsPoint(paLua::CheckVec2(state, 2)));
  return 1;
}

int GetBoundingBox(lua_State* state) {
  const CConvex2D* convex = CheckConvex(state);
  paLua::PushVec2(state, convex->GetBoundsMin());
  paLua::PushVec2(state, convex->GetBoundsMax());
  return 2;
}

int GetChord(lua_State* state) {
  const CConvex2D* convex = CheckConvex(state);
  const paVec2 point = paLua::CheckVec2(state, 2);
  const paVec2 direction = paLua::CheckVec2(state, 3);
  paVec2 out[2];
  return PushPoints(state, out, convex->GetChord(out, point, direction));
}

int GetLineSegmentIntersections(lua_State* state) {
  const CConvex2D* convex = CheckConvex(state);
  const paVec2 start = paLua::CheckVec2(state, 2);
  const paVec2 end = paLua::CheckVec2(state, 3);
  paVec2 out[2];
  return PushPoints(state, out, convex->GetLineSegmentIntersections(out, start, end));
}

int ClosestPointToPoint(lua_State* state) {
  const CConvex2D* convex = CheckConvex(state);
  const paVec2 p = paLua::CheckVec2(state, 2);
  paVec2 out;
  paLua::PushVec2(state, convex->ClosestPointToPoint(out, p));
  return 1;
}

int DbgPointList(lua_State* state) {
  const paVector<paVec2>& points = CheckConvex(state)->GetPoints();
  lua_createtable(state, points.GetCount(), 0);
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    paLua::PushVec2(state, points.GetData()[i]);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

// Debug drawing is absent from this build.
int DebugRender(lua_State* state) {
  CheckConvex(state);
  return 0;
}

paLuaBinder s_boundingBoxBinder(&paLua::RegisterBoundingBox);
paLuaBinder s_convexBinder(&paLua::RegisterConvex2D);

}  // namespace

namespace paLua {

paLuaClassRecord* GetBoundingBoxRecord() { return &s_boundingBoxRecord; }
paLuaClassRecord* GetConvex2DRecord() { return &s_convexRecord; }

CBoundingBox CheckBoundingBox(lua_State* state, int index) {
  return paLuaMath::CheckValue<CBoundingBox>(state, &s_boundingBoxRecord, index);
}

void PushBoundingBox(lua_State* state, const CBoundingBox& value) {
  paLuaMath::PushValue(state, &s_boundingBoxRecord, value);
}

void RegisterBoundingBox(lua_State* state) {
  using paLuaMath::SetFunction;
  paLuaMath::BeginValueClass<CBoundingBox>(state, &s_boundingBoxRecord, "CBoundingBox", 0, ConstructBoundingBox);
  paLuaClassBuilder(state, &s_boundingBoxRecord, nullptr)
      .AddProperty(offsetof(CBoundingBox, m_min), "min", GetVec3Field, nullptr)
      .AddProperty(offsetof(CBoundingBox, m_max), "max", GetVec3Field, nullptr);
  SetFunction(state, "setCenterExtent", SetCenterExtent);
  SetFunction(state, "containsPoint", BoxContainsPoint);
  paLuaMath::EndValueClass(state);
}

void RegisterConvex2D(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);
  if (AliasRegisteredClass(state, &s_convexRecord, "CConvex2D")) return;
  auto convex = OwnedClass<CConvex2D>(state, &s_convexRecord, "CConvex2D");
  const int classIndex = lua_gettop(state);
  lua_pushstring(state, "initialise");
  lua_pushvalue(state, namespaceIndex);
  lua_pushcclosure(state, Initialise, 1);
  lua_rawset(state, classIndex);
  paLuaMath::SetFunction(state, "containsPoint", ConvexContainsPoint);
  paLuaMath::SetFunction(state, "getBoundingBox", GetBoundingBox);
  paLuaMath::SetFunction(state, "getChord", GetChord);
  paLuaMath::SetFunction(state, "getLineSegmentIntersections", GetLineSegmentIntersections);
  paLuaMath::SetFunction(state, "closestPointToPoint", ClosestPointToPoint);
  paLuaMath::SetFunction(state, "debugRender", DebugRender);
  paLuaMathValue::SetPropertyGetter(state, "dbgPointList", DbgPointList);
  convex.End();
}

}  // namespace paLua
