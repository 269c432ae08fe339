#include "engine/luabind/math/lua_tetrahedral_mesh.h"

#include <lua.hpp>

#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_fetch_size.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_meshRecord;
constinit paLuaClassRecord s_regionRecord;

// The region's layout belongs to the code that makes regions; scripts only
// pass them to jobs, which fetch its 16 bytes. The record needs no more than
// its size and alignment.
struct alignas(16) RegionBytes {
  unsigned char m_bytes[16];
};

// On a hit: the point in the mesh's own space and the fraction along the
// segment; otherwise nothing.
int RayIntersectsVolume(lua_State* state) {
  const paTetrahedralMesh& mesh = paLuaStack<paTetrahedralMesh&>::Get(state, 1);
  const paFrame frame = paLuaStack<paFrame>::Get(state, 2);
  const paVec3 start = paLuaStack<paVec3>::Get(state, 3);
  const paVec3 end = paLuaStack<paVec3>::Get(state, 4);
  paPolySoupHit hit;
  if (!mesh.IntersectSegment(frame, start, end, hit)) return 0;
  paLuaStack<paVec3>::Push(state, {hit.m_point.x, hit.m_point.y, hit.m_point.z, 0.0f});
  lua_pushnumber(state, hit.m_fraction);
  return 2;
}

paLuaBinder s_meshBinder(&paLua::RegisterTetrahedralMesh);
paLuaBinder s_regionBinder(&paLua::RegisterRegion);

}  // namespace

namespace paLua {

paLuaClassRecord* GetTetrahedralMeshRecord() { return &s_meshRecord; }
paLuaClassRecord* GetRegionRecord() { return &s_regionRecord; }

void RegisterTetrahedralMesh(lua_State* state) {
  ReferenceClass<paTetrahedralMesh>(state, &s_meshRecord, "CTetrahedralMesh")
      .Method("rayIntersectsVolume", RayIntersectsVolume)
      .End();
}

void RegisterRegion(lua_State* state) {
  ReferenceClass<RegionBytes>(state, &s_regionRecord, "CRegion").Method("getFetchSize", FetchSize16).End();
}

}  // namespace paLua
