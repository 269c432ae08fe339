#include "engine/luabind/math/lua_tetrahedral_mesh.h"

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_fetch_size.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_vec3.h"

namespace {

constinit paLuaClassRecord s_meshRecord;
constinit paLuaClassRecord s_regionRecord;

// On a hit: the point in the mesh's own space and the fraction along the
// segment; otherwise nothing.
int RayIntersectsVolume(lua_State* state) {
  const auto* mesh = static_cast<const paTetrahedralMesh*>(paLua::CheckObject(state, &s_meshRecord, 1));
  const paFrame frame = paLua::CheckFrame(state, 2);
  const paVec3 start = paLua::CheckVec3(state, 3);
  const paVec3 end = paLua::CheckVec3(state, 4);
  paPolySoupHit hit;
  if (!mesh->IntersectSegment(frame, start, end, hit)) return 0;
  paLua::PushVec3(state, {hit.m_point.x, hit.m_point.y, hit.m_point.z, 0.0f});
  lua_pushnumber(state, hit.m_fraction);
  return 2;
}

// A class of engine objects: referenced, collected by the binder, not
// constructible. Leaves the class table pushed.
void BeginEngineClass(lua_State* state, paLuaClassRecord* record, const char* name, int32_t size, int32_t alignment) {
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  record->m_size = size;
  record->m_alignment = alignment;
  record->m_kind = kLuaKindReference;
  lua_pushlightuserdata(state, record);
  paLua::RegisterClass(state, name, false);
  paLua::SetGcHandler(state, paLuaClassRecord::gc, record);
  paLua::EnsureEqMetamethod(state);
}

paLuaBinder s_meshBinder(&paLua::RegisterTetrahedralMesh);
paLuaBinder s_regionBinder(&paLua::RegisterRegion);

}  // namespace

namespace paLua {

paLuaClassRecord* GetTetrahedralMeshRecord() { return &s_meshRecord; }
paLuaClassRecord* GetRegionRecord() { return &s_regionRecord; }

void RegisterTetrahedralMesh(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);
  BeginEngineClass(state, &s_meshRecord, "CTetrahedralMesh", static_cast<int32_t>(sizeof(paTetrahedralMesh)),
                   static_cast<int32_t>(alignof(paTetrahedralMesh)));
  paLuaMath::SetFunction(state, "rayIntersectsVolume", RayIntersectsVolume);
  lua_setfield(state, namespaceIndex, "CTetrahedralMesh");
}

// The region's layout belongs to the code that makes regions; scripts only
// pass them to jobs, which fetch 16 bytes.
void RegisterRegion(lua_State* state) {
  const int namespaceIndex = lua_gettop(state);
  BeginEngineClass(state, &s_regionRecord, "CRegion", 16, 16);
  paLuaMath::SetFunction(state, "getFetchSize", FetchSize16);
  lua_setfield(state, namespaceIndex, "CRegion");
}

}  // namespace paLua
