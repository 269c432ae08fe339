#include "engine/anim/tetrahedraliser.h"

#include <lua.hpp>

#include "engine/core/math/frame.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

void CTetrahedraliser::DebugRender(const paFrame&) const {}

// ---- Lua face ---------------------------------------------------------------

namespace {

constinit paLuaClassRecord s_tetrahedraliserRecord;
constinit int32_t s_tetrahedraliserBindingIndex = -1;

}  // namespace

template <>
struct paLuaClassOf<CTetrahedraliser> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_tetrahedraliserRecord; }
};

namespace {

// Held by reference (meshes belong to their controllers), with the shared
// "__gc" of reference classes; no constructor and no properties.
void RegisterTetrahedraliser(lua_State* state) {
  paLua::ReferenceClass<CTetrahedraliser>(state, &s_tetrahedraliserRecord, "CTetrahedraliser")
      .Method<&CTetrahedraliser::DebugRender>("debugRender")  // mesh:debugRender(frame)
      .End();
}

[[maybe_unused]] const bool s_tetrahedraliserBinderAdded =
    (s_tetrahedraliserBindingIndex = paLuaBindingList::Add(&RegisterTetrahedraliser), true);

}  // namespace

namespace paLua {

int32_t GetTetrahedraliserBindingIndex() { return s_tetrahedraliserBindingIndex; }

}  // namespace paLua
