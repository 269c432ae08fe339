#pragma once

#include "engine/core/math/geometry/tetrahedral_mesh.h"

struct lua_State;
struct paLuaClassRecord;

// "CTetrahedralMesh" and "CRegion": classes whose objects come from engine
// code; scripts cannot construct them.
namespace paLua {

paLuaClassRecord* GetTetrahedralMeshRecord();
paLuaClassRecord* GetRegionRecord();

// Register the classes in the namespace table on the stack top.
void RegisterTetrahedralMesh(lua_State* state);
void RegisterRegion(lua_State* state);

}  // namespace paLua
