#include "engine/luabind/math/lua_frame.h"

#include <lua.hpp>

#include "engine/core/math/frame.h"
#include "engine/core/math/geometry/frame2.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_frameRecord;

// The value forms the script names pick.
constexpr paFrame (paFrame::*kInverse)() const = &paFrame::Inverse;
constexpr paFrame (paFrame::*kTransform)(const paFrame&) const = &paFrame::Transform;
constexpr paVec3 (paFrame::*kTransformPoint)(const paVec3&) const = &paFrame::TransformPoint;
constexpr paMatrix (paFrame::*kGetMatrix4)() const = &paFrame::GetMatrix4;
constexpr paFrame (CFrame2::*kFromFrame2)() const = &CFrame2::ToFrame;

int ToString(lua_State* state) {
  const paFrame f = paLua::CheckFrame(state, 1);
  paLua::PushFormatted(state, "[q: %.3f %.3f %.3f %.3f][t: %.3f %.3f %.3f][s: %.3f %.3f %.3f]", f.q.x, f.q.y, f.q.z,
                       f.q.w, f.t.x, f.t.y, f.t.z, f.s.x, f.s.y, f.s.z);
  return 1;
}

paLuaBinder s_frameBinder(&paLua::RegisterFrame);

}  // namespace

namespace paLua {

paLuaClassRecord* GetFrameRecord() { return &s_frameRecord; }

paFrame CheckFrame(lua_State* state, int index) { return paLuaStack<paFrame>::Get(state, index); }

void PushFrame(lua_State* state, const paFrame& value) { paLuaStack<paFrame>::Push(state, value); }

// frame() is all zeros, not the identity: scripts fill it field by field.
void RegisterFrame(lua_State* state) {
  paLua::ValueClass<paFrame>(state, &s_frameRecord, "frame")
      .Constructor<>()
      .Collector()
      .Field<&paFrame::q>("q")
      .Field<&paFrame::t>("t")
      .Field<&paFrame::s>("s")
      .Function<&paFrame::FromQuatPosition>("fromQuatPos")
      .Function<&paFrame::FromGroundPlacement>("fromPosFacing")
      .Function<&paFrame::FromMatrix>("fromMatrix4")
      .Function<kFromFrame2>("fromFrame2")
      .Function<&CFrame2::FromFrame>("toFrame2")
      .Metamethod("__tostring", ToString)
      .Metamethod<&paFrame::BitwiseEquals>("__eq")
      .Method<kInverse>("inverse")
      .Method<kTransform>("transform")
      .Method<kTransformPoint>("transform3")
      .Method<kGetMatrix4>("getMatrix4")
      .Constant("Identity", paFrame::Identity())
      .End();
}

}  // namespace paLua
