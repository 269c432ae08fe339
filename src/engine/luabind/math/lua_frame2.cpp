#include "engine/luabind/math/lua_frame2.h"

#include <lua.hpp>

#include "engine/core/math/geometry/frame2.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_fetch_size.h"
#include "engine/luabind/math/lua_math_stack.h"

namespace {

constinit paLuaClassRecord s_frame2Record;

// The value forms the script names pick.
constexpr CFrame2 (CFrame2::*kMultiply)(const CFrame2&) const = &CFrame2::Multiply;
constexpr paVec2 (CFrame2::*kTransformPoint)(const paVec2&) const = &CFrame2::TransformPoint;
constexpr paVec3 (CFrame2::*kTransformPoint3)(const paVec3&) const = &CFrame2::TransformPoint3;
constexpr CFrame2 (CFrame2::*kInverse)() const = &CFrame2::Inverse;

paLuaBinder s_frame2Binder(&paLua::RegisterFrame2);

}  // namespace

namespace paLua {

paLuaClassRecord* GetFrame2Record() { return &s_frame2Record; }

CFrame2 CheckFrame2(lua_State* state, int index) { return paLuaStack<CFrame2>::Get(state, index); }

void PushFrame2(lua_State* state, const CFrame2& value) { paLuaStack<CFrame2>::Push(state, value); }

// CFrame2(translation, rotation): both vec2 copied as given, the rotation not
// normalised.
void RegisterFrame2(lua_State* state) {
  paLua::ValueClass<CFrame2>(state, &s_frame2Record, "CFrame2")
      .Constructor<paVec2, paVec2>()
      .Collector()
      .IdentityEq()
      .FieldReadOnly<&CFrame2::m_translation>("translation")
      .Property<&CFrame2::GetRotation>("rotation")
      .Method<kMultiply>("transform")
      .Method<kTransformPoint>("transform2")
      .Method<kTransformPoint3>("transform3")
      .Method<kInverse>("inverse")
      .Method("getFetchSize", FetchSize16)
      .End();
}

}  // namespace paLua
