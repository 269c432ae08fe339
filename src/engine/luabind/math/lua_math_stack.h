#pragma once

#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/math/lua_vec3.h"

// The mathematics value types as bound classes, so that signatures taking or
// answering them bind through paLua::Bind and the typed field adders. They
// live here, not in the bridge, which knows nothing of the maths.

// "vec3": a paVec3 (all four lanes) carried by copy.
template <>
struct paLuaClassOf<paVec3> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetVec3Record(); }
};
