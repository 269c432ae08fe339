#include "engine/luabind/math/lua_vec3.h"

#include <lua.hpp>
#include <optional>

#include "engine/core/math/direction_blend.h"
#include "engine/core/math/smooth_damp.h"
#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_vec3Record;

// The overloads the script names pick.
constexpr paVec3 (paVec3::*kSubtract)(const paVec3&) const = &paVec3::operator-;
constexpr paVec3 (paVec3::*kNegate)() const = &paVec3::operator-;
constexpr paSmoothDampStep<paVec3> (*kSmoothDamp)(const paVec3&, const paVec3&, const paVec3&, float, float, float) =
    &paSmoothDamp;

int GetXZ(lua_State* state) {
  const paVec3 v = paLua::CheckVec3(state, 1);
  lua_pushnumber(state, v.x);
  lua_pushnumber(state, v.z);
  return 2;
}

// By a number (or numeric text) on every lane, else by a vec3 lane by lane.
int Multiply(lua_State* state) {
  const paVec3 a = paLua::CheckVec3(state, 1);
  if (lua_isnumber(state, 2)) {
    paLua::PushVec3(state, a * paLuaStack<float>::Get(state, 2));
  } else {
    paLua::PushVec3(state, a * paLua::CheckVec3(state, 2));
  }
  return 1;
}

int Divide(lua_State* state) {
  const paVec3 a = paLua::CheckVec3(state, 1);
  if (lua_isnumber(state, 2)) {
    paLua::PushVec3(state, a / paLuaStack<float>::Get(state, 2));
  } else {
    paLua::PushVec3(state, a / paLua::CheckVec3(state, 2));
  }
  return 1;
}

int ToString(lua_State* state) {
  const paVec3 v = paLua::CheckVec3(state, 1);
  paLua::PushFormatted(state, "%.3f, %.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                       static_cast<double>(v.z));
  return 1;
}

// Values that are not text read as nil, and as black.
std::optional<paVec3> FromString(paLuaTextOrNull text) { return paVec3::FromText(text.m_text); }
paVec3 FromHexColour(paLuaTextOrNull text) { return paVec3::FromHexColour(text.m_text); }

paLuaBinder s_vec3Binder(&paLua::RegisterVec3);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec3Record() { return &s_vec3Record; }

paVec3 CheckVec3(lua_State* state, int index) { return paLuaStack<paVec3>::Get(state, index); }

void PushVec3(lua_State* state, const paVec3& value) { paLuaStack<paVec3>::Push(state, value); }

void RegisterVec3(lua_State* state) {
  paLua::ValueClass<paVec3>(state, &s_vec3Record, "vec3")
      .Constructor<float, float, float>()
      .Collector()
      .FieldReadOnly<&paVec3::x>("x")
      .FieldReadOnly<&paVec3::y>("y")
      .FieldReadOnly<&paVec3::z>("z")
      .Method<&paLua::CopyOf<paVec3>>("clone")
      .Method("getXZ", GetXZ)
      .Metamethod<&paVec3::operator+>("__add")
      .Metamethod<kSubtract>("__sub")
      .Metamethod("__mul", Multiply)
      .Metamethod("__div", Divide)
      .Metamethod<kNegate>("__unm")
      .Metamethod<&paVec3::BitwiseEquals>("__eq")
      .Metamethod("__tostring", ToString)
      .Metamethod("__towatch", ToString)
      .Function<&FromString>("__fromstring")
      .Method<&paVec3::Ground>("tovec2")
      .Method<&paVec3::GroundDirection>("tovec2norm")
      .Method<&paVec3::GroundDirection>("todir2")
      .Function<&paVec3::RotateByDir2>("rotateByDir2")
      .Function<&FromHexColour>("fromHexColour")
      .Method<&paVec3::ApproxEquals>("approxEq")
      .Constant("Zero", paVec3{0.0f, 0.0f, 0.0f, 0.0f})
      .Constant("XAxis", paVec3{1.0f, 0.0f, 0.0f, 0.0f})
      .Constant("YAxis", paVec3{0.0f, 1.0f, 0.0f, 0.0f})
      .Constant("ZAxis", paVec3{0.0f, 0.0f, 1.0f, 0.0f})
      .Constant("NegXAxis", paVec3{-1.0f, 0.0f, 0.0f, 0.0f})
      .Constant("NegYAxis", paVec3{0.0f, -1.0f, 0.0f, 0.0f})
      .Constant("NegZAxis", paVec3{0.0f, 0.0f, -1.0f, 0.0f})
      .NamespaceFunction<&paVec3::Normalised>("normalize3")
      .NamespaceFunction<&paVec3::SafeNormalised>("safenormalize3")
      .NamespaceFunction<&paVec3::Cross>("cross3")
      .NamespaceFunction<&paVec3::Dot>("dot3")
      .NamespaceFunction<&paVec3::Length>("length3")
      .NamespaceFunction<&paVec3::LengthSquared>("lengthSqr3")
      .NamespaceFunction<&paVec3::DistanceTo>("distance3")
      .NamespaceFunction<&paVec3::IsWithinDistance>("withinDistance3")
      .NamespaceFunction<&paVec3::IsWithinLength>("withinLength3")
      .NamespaceFunction<&paVec3::AngleDegrees>("angle3")
      .NamespaceFunction<&paVec3::SignedAngleDegrees>("angle_signed3")
      .NamespaceFunction<&paVec3::Lerp>("lerp3")
      .NamespaceFunction<&paVec3Slerp>("slerp3")
      .NamespaceFunction<&paVec3LerpToward>("lerpToward3")
      .NamespaceFunction<&paVec3SlerpToward>("slerpToward3")
      .NamespaceFunction<&paVec3TurnSlerp>("turnSlerp3")
      .NamespaceFunction<&paVec3::MovedAlong>("targetv3")
      .NamespaceFunction<&paVec3::Clamped>("clamp3")
      .NamespaceFunction<&paVec3::ConstrainLength>("constrainlength3")
      .NamespaceFunction<&paVec3::ProjectToGround>("projectToGround")
      .NamespaceFunction<&paVec3::RotatedAroundYDegrees>("rotateAroundYByAngle")
      .NamespaceFunction<&paVec3::RampUpDegrees>("rampUpDegrees2to3")
      .NamespaceFunction<kSmoothDamp>("smoothDamp3")
      .NamespaceFunction<&paVec3::DirectionAndDistance>("dirlen3")
      .NamespaceFunction<&paVec3::DirectionAndLength>("normlen3")
      .NamespaceFunction<&paLua::IsValue<paVec3>>("validate3")
      .End();
}

}  // namespace paLua
