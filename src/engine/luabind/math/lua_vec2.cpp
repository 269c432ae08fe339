#include "engine/luabind/math/lua_vec2.h"

#include <lua.hpp>
#include <optional>

#include "engine/core/math/vec2.h"
#include "engine/core/math/vec3.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_value_class.h"

namespace {

constinit paLuaClassRecord s_vec2Record;

// cos 45°, the float 0x3F3504F3.
constexpr float kCos45 = 0.70710677f;

// The overloads the script names pick.
constexpr paVec2 (paVec2::*kSubtract)(const paVec2&) const = &paVec2::operator-;
constexpr paVec2 (paVec2::*kNegate)() const = &paVec2::operator-;
constexpr paVec2 (*kNormaliseOr)(const paVec2&, const paVec2&) = &paVec2::NormaliseOr;
constexpr paVec2 (*kRotateTowards)(float, const paVec2&, const paVec2&) = &paVec2::RotateTowards;
constexpr paVec2 (*kConstrainLength)(const paVec2&, float, float) = &paVec2::ConstrainLength;

int GetXY(lua_State* state) {
  const paVec2 v = paLua::CheckVec2(state, 1);
  lua_pushnumber(state, v.x);
  lua_pushnumber(state, v.y);
  return 2;
}

int ToString(lua_State* state) {
  const paVec2 v = paLua::CheckVec2(state, 1);
  paLua::PushFormatted(state, "%.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y));
  return 1;
}

// A value that is not text reads as nil.
std::optional<paVec2> FromString(paLuaTextOrNull text) { return paVec2::FromText(text.m_text); }

// A missing or nil height is 0.
paVec3 ToVec3(const paVec2& v, std::optional<float> height) { return paVec3::FromGround(v, height.value_or(0.0f)); }

paLuaBinder s_vec2Binder(&paLua::RegisterVec2);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec2Record() { return &s_vec2Record; }

paVec2 CheckVec2(lua_State* state, int index) { return paLuaStack<paVec2>::Get(state, index); }

void PushVec2(lua_State* state, const paVec2& value) { paLuaStack<paVec2>::Push(state, value); }

void RegisterVec2(lua_State* state) {
  paLua::ValueClass<paVec2>(state, &s_vec2Record, "vec2")
      .Constructor<float, float>()
      .Collector()
      .FieldReadOnly<&paVec2::x>("x")
      .FieldReadOnly<&paVec2::y>("y")
      .Method("getXY", GetXY)
      .Method<&paLua::CopyOf<paVec2>>("copy")
      .Metamethod<&paVec2::operator+>("__add")
      .Metamethod<kSubtract>("__sub")
      .Metamethod<&paVec2::operator*>("__mul")
      .Metamethod<&paVec2::TimesReciprocal>("__div")
      .Metamethod<kNegate>("__unm")
      .Metamethod<kNegate>("__negate")
      .Metamethod<&paVec2::operator==>("__eq")
      .Metamethod("__tostring", ToString)
      .Metamethod("__towatch", ToString)
      .Function<&FromString>("__fromstring")
      .Method<&ToVec3>("tovec3")
      .Method<&paVec2::IsNormal>("isNormal")
      .Method<&paVec2::Rounded>("roundVec")
      .Method<&paVec2::GetHeadingDegrees>("toAngle")
      .Function<&paVec2::FromHeadingDegrees>("fromAngle")
      .Method<&paVec2::MulPerElem>("mulPerElem")
      .Method<&paVec2::DivPerElem>("divPerElem")
      .Method<&paVec2::MinPerElem>("minPerElem")
      .Method<&paVec2::MaxPerElem>("maxPerElem")
      .Method<&paVec2::AbsPerElem>("absPerElem")
      .Constant("Zero", paVec2{0.0f, 0.0f})
      .Constant("XAxis", paVec2{1.0f, 0.0f})
      .Constant("YAxis", paVec2{0.0f, 1.0f})
      .Constant("NegXAxis", paVec2{-1.0f, 0.0f})
      .Constant("NegYAxis", paVec2{0.0f, -1.0f})
      .NamespaceFunction<&paVec2::Normalised>("normalize2")
      .NamespaceFunction<kNormaliseOr>("safenormalize2")
      .NamespaceFunction<kNormaliseOr>("safenormalise2")
      .NamespaceFunction<&paVec2::Length>("length2")
      .NamespaceFunction<&paVec2::LengthSquared>("lengthSqr2")
      .NamespaceFunction<&paVec2::Dot>("dot2")
      .NamespaceFunction<&paVec2::Cross>("cross2")
      .NamespaceFunction<&paVec2::DistanceTo>("distance2")
      .NamespaceFunction<&paVec2::IsWithinDistance>("withinDistance2")
      .NamespaceFunction<&paVec2::IsWithinLength>("withinLength2")
      .NamespaceFunction<&paVec2::IsWithinAngleDegrees>("withinAngleDeg2")
      .NamespaceFunction<&paVec2::IsWithinAngleRangeDegrees>("withinAngleRangeDeg2")
      .NamespaceFunction<&paVec2::AngleDegrees>("angle2")
      .NamespaceFunction<&paVec2::SignedAngleDegrees>("angle_signed2")
      .NamespaceFunction<&paVec2::Lerp>("lerp2")
      .NamespaceFunction<&paVec2::MovedAlong>("targetv2")
      .NamespaceFunction<&paVec2::Clamped>("clamp2")
      .NamespaceFunction<kConstrainLength>("constrainlength2")
      .NamespaceFunction<&paVec2::RotatedByDegrees>("rotateByAngle2")
      .NamespaceFunction<&paVec2::RotatedByDir>("rotateByDir2")
      .NamespaceFunction<&paVec2::AlignedToDir>("alignDir2")
      .NamespaceFunction<&paVec2::DirectionAndDistance>("dirlen2")
      .NamespaceFunction<&paVec2::DirectionAndLength>("normlen2")
      .NamespaceFunction<&paVec2::HalfPointOfIncludedAngle>("halfPointOfIncAngle")
      .NamespaceFunction<&paVec2::Perpendicular>("perp2")
      .NamespaceFunction<&paVec2::DistanceToPlane>("getDistanceToPlane")
      .NamespaceFunction<&paVec2::DistanceFromRay>("shortestDistanceRayPoint2")
      .NamespaceFunction<&paVec2::DistanceFromSegment>("shortestDistanceLineSegmentPoint2")
      .NamespaceFunction<kRotateTowards>("slerp2")
      .NamespaceFunction<&paVec2::ClampedToAngle>("clampAngle2")
      .NamespaceFunction<&paVec2::ClampedDirection>("clampDirection")
      .NamespaceFunction<&paLua::IsValue<paVec2>>("validate2")
      .End();

  lua_pushliteral(state, "cos45");
  lua_pushnumber(state, kCos45);
  lua_rawset(state, -3);
  lua_pushliteral(state, "cos135");
  lua_pushnumber(state, -kCos45);
  lua_rawset(state, -3);
}

}  // namespace paLua
