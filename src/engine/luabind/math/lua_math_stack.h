#pragma once

#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/bounding_box.h"
#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/convex2d.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/core/math/geometry/rectangle.h"
#include "engine/core/math/geometry/tetrahedral_mesh.h"
#include "engine/core/math/geometry/triangulation2d.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/math/lua_convex2d.h"
#include "engine/luabind/math/lua_delaunay_blender.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_shapes.h"
#include "engine/luabind/math/lua_tetrahedral_mesh.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

// The mathematics value types as bound classes, so that signatures taking or
// answering them bind through paLua::Bind and the typed field adders. They
// live here, not in the bridge, which knows nothing of the maths.

// "vec2": a paVec2 carried by copy.
template <>
struct paLuaClassOf<paVec2> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec2Record(); }
};

// "vec3": a paVec3 (all four lanes) carried by copy.
template <>
struct paLuaClassOf<paVec3> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec3Record(); }
};

// "frame": a paFrame (48 bytes) carried by copy.
template <>
struct paLuaClassOf<paFrame> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetFrameRecord(); }
};

// "CRectangle": a CRectangle carried by copy (its methods change it in place).
template <>
struct paLuaClassOf<CRectangle> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetRectangleRecord(); }
};

// The shapes.

// "cone": a paCone carried by copy.
template <>
struct paLuaClassOf<paCone> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetConeRecord(); }
};

// "CEllipse": a CEllipse carried by copy.
template <>
struct paLuaClassOf<CEllipse> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetEllipseRecord(); }
};

// "CBoundingBox": a CBoundingBox carried by copy (setCenterExtent changes it
// in place).
template <>
struct paLuaClassOf<CBoundingBox> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetBoundingBoxRecord(); }
};

// "CConvex2D": an outline made and owned by scripts.
template <>
struct paLuaClassOf<CConvex2D> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetConvex2DRecord(); }
};

// "CDelaunayBlender": a triangulation record made and owned by scripts.
template <>
struct paLuaClassOf<paDelaunayBlender> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDelaunayBlenderRecord(); }
};

// "CTetrahedralMesh": meshes owned by engine code.
template <>
struct paLuaClassOf<paTetrahedralMesh> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetTetrahedralMeshRecord(); }
};

namespace paLua {

// Pushes the first `count` of `values` as that many results: the geometric
// tests answer as many points as they find, none for none.
template <typename T>
int PushResults(lua_State* state, const T* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) paLuaStack<T>::Push(state, values[i]);
  return count;
}

}  // namespace paLua
