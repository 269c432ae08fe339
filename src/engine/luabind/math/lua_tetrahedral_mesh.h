#pragma once

#include "engine/core/math/geometry/tetrahedral_mesh.h"
#include "engine/luabind/math/lua_math_records.h"

struct lua_State;

// "CTetrahedralMesh" and "CRegion": classes whose objects come from engine
// code; scripts cannot construct them.
namespace paLua {

// Register the classes in the namespace table on the stack top.
void RegisterTetrahedralMesh(lua_State* state);
void RegisterRegion(lua_State* state);

}  // namespace paLua
