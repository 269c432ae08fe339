#include "engine/luabind/math/lua_delaunay_blender.h"

#include <cstdint>
#include <lua.hpp>

#include "engine/core/math/geometry/delaunay_triangulation.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_blenderRecord;
constinit paLuaClassRecord s_projectionRecord;

paDelaunayBlender& CheckBlender(lua_State* state) { return paLuaStack<paDelaunayBlender&>::Get(state, 1); }

// A field of a point entry as a number; missing or not a number reads as 0.
float ReadCoordinate(lua_State* state, const char* name) {
  lua_getfield(state, -1, name);
  const float value = lua_type(state, -1) == LUA_TNUMBER ? static_cast<float>(lua_tonumber(state, -1)) : 0.0f;
  lua_pop(state, 1);
  return value;
}

// Appends the points of the table (entries 1, 2, ... up to the first nil,
// each with fields "x" and "y") and rebuilds with every point real. The
// record holds 128 points and 128 triangles, and a build past either stops
// the program, so the whole set is read and triangulated on the side first:
// a set that does not fit raises a Lua error and leaves the blender as it was.
int Initialise(lua_State* state) {
  paDelaunayBlender& blender = CheckBlender(state);
  luaL_checktype(state, 2, LUA_TTABLE);
  paVec2 points[paTriangulation2D::kMaxPoints];
  int32_t count = blender.m_pointCount;
  for (int32_t i = 0; i < count; ++i) points[i] = blender.m_points[i];
  for (int i = 1;; ++i) {
    lua_rawgeti(state, 2, i);
    if (lua_isnil(state, -1)) {
      lua_pop(state, 1);
      break;
    }
    if (count == paTriangulation2D::kMaxPoints) {
      return luaL_error(state, "CDelaunayBlender holds at most %d points", paTriangulation2D::kMaxPoints);
    }
    points[count].x = ReadCoordinate(state, "x");
    points[count].y = ReadCoordinate(state, "y");
    ++count;
    lua_pop(state, 1);
  }
  paDelaunayMesh mesh;
  if (!paTriangulateDelaunay(mesh, points, count)) {
    return luaL_error(state, "CDelaunayBlender: the points need more than %d triangles or %d edges",
                      paDelaunayMesh::kMaxTriangles, paDelaunayMesh::kMaxEdges);
  }
  for (int32_t i = blender.m_pointCount; i < count; ++i) blender.AddPoint(points[i].x, points[i].y);
  blender.Build(blender.m_pointCount);
  return 0;
}

// The weights go to out[vertex + 1]. With no fourth argument a point outside
// answers -1 and out is left alone; with one (its value is not used), it is
// moved onto the nearest hull point first.
int Interpolate(lua_State* state) {
  const paDelaunayBlender& blender = CheckBlender(state);
  const paVec2 p = paLuaStack<paVec2>::Get(state, 2);
  luaL_checktype(state, 3, LUA_TTABLE);
  const bool project = !lua_isnoneornil(state, 4);
  if (!project && blender.FindTriangle(p) < 0) {
    lua_pushinteger(state, -1);
    return 1;
  }
  paBarycentric2D barycentric;
  const int32_t triangle = blender.FindBarycentric(p, EDelaunayBlendProjection::ClosestDistance,
                                                    paTriangulation2D::kMaxPoints, barycentric);
  if (triangle >= 0) {
    for (int32_t i = 0; i < 3; ++i) {
      lua_pushnumber(state, barycentric.m_weights[i]);
      lua_rawseti(state, 3, barycentric.m_vertices[i] + 1);
    }
  }
  lua_pushinteger(state, triangle);
  return 1;
}

int32_t GetContainingTriangle(const paDelaunayBlender& blender, const paVec2& p) { return blender.FindTriangle(p); }

// Appends one table of 1-based vertex numbers per row to the table at 2.
int AppendRows(lua_State* state, const int16_t* rows, int32_t rowCount, int32_t width) {
  const int start = static_cast<int>(lua_objlen(state, 2));
  for (int32_t r = 0; r < rowCount; ++r) {
    lua_createtable(state, width, 0);
    for (int32_t k = 0; k < width; ++k) {
      lua_pushinteger(state, rows[r * width + k] + 1);
      lua_rawseti(state, -2, k + 1);
    }
    lua_rawseti(state, 2, start + r + 1);
  }
  return 0;
}

int GetTriangles(lua_State* state) {
  const paDelaunayBlender& blender = CheckBlender(state);
  luaL_checktype(state, 2, LUA_TTABLE);
  return AppendRows(state, &blender.m_triangles[0][0], blender.m_triangleCount, 3);
}

int GetEdges(lua_State* state) {
  const paDelaunayBlender& blender = CheckBlender(state);
  luaL_checktype(state, 2, LUA_TTABLE);
  return AppendRows(state, &blender.m_edges[0][0], blender.m_edgeCount, 2);
}

paLuaBinder s_blenderBinder(&paLua::RegisterDelaunayBlender);

}  // namespace

namespace paLua {

paLuaClassRecord* GetDelaunayBlenderRecord() { return &s_blenderRecord; }
paLuaClassRecord* GetDelaunayBlendProjectionRecord() { return &s_projectionRecord; }

void RegisterDelaunayBlender(lua_State* state) {
  paLua::EnumClass(state, &s_projectionRecord, "EDelaunayBlendProjection")
      .Add(static_cast<int32_t>(EDelaunayBlendProjection::ClosestDistance), "ClosestDistance")
      .Add(static_cast<int32_t>(EDelaunayBlendProjection::AlongXAxis), "AlongXAxis")
      .Add(static_cast<int32_t>(EDelaunayBlendProjection::AlongYAxis), "AlongYAxis")
      .End(3);

  if (AliasRegisteredClass(state, &s_blenderRecord, "CDelaunayBlender")) return;
  OwnedClass<paDelaunayBlender>(state, &s_blenderRecord, "CDelaunayBlender")
      .Method("initialise", Initialise)
      .Method("interpolate", Interpolate)
      .Method<&GetContainingTriangle>("getContainingTriangle")
      .Method("getTriangles", GetTriangles)
      .Method("getEdges", GetEdges)
      .End();
}

}  // namespace paLua
