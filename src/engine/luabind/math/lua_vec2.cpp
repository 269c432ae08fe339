#include "engine/luabind/math/lua_vec2.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <lua.hpp>

#include "engine/core/math/math_constants.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec3.h"

using paLuaMathValue::CheckFloat;
using paLuaMathValue::PushFloat;
using paLuaMath::SetFunction;

namespace {

constinit paLuaClassRecord s_vec2Record;

// Unit vectors are accepted as normal within this margin of the squared
// length.
constexpr float kNormalTolerance = 7.5e-5f;
// cos 45°, the float 0x3F3504F3.
constexpr float kCos45 = 0.70710677f;

paVec2 Check(lua_State* state, int index) { return paLua::CheckVec2(state, index); }
void Push(lua_State* state, const paVec2& value) { paLua::PushVec2(state, value); }

void Construct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paVec2 value = {CheckFloat(state, first), CheckFloat(state, first + 1)};
  memcpy(storage, &value, sizeof(value));
}

// v rotated by the angle whose sine and cosine are given (positive turns
// counter-clockwise).
paVec2 Rotate(const paVec2& v, float s, float c) { return {v.x * c - v.y * s, v.x * s + v.y * c}; }

// ---------------------------------------------------------------------------
// Class table

int GetXY(lua_State* state) {
  const paVec2 v = Check(state, 1);
  PushFloat(state, v.x);
  PushFloat(state, v.y);
  return 2;
}

int Copy(lua_State* state) {
  Push(state, Check(state, 1));
  return 1;
}

int Add(lua_State* state) {
  const paVec2 a = Check(state, 1);
  Push(state, a + Check(state, 2));
  return 1;
}

int Subtract(lua_State* state) {
  const paVec2 a = Check(state, 1);
  Push(state, a - Check(state, 2));
  return 1;
}

int Multiply(lua_State* state) {
  const paVec2 v = Check(state, 1);
  Push(state, v * CheckFloat(state, 2));
  return 1;
}

int Divide(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float reciprocal = 1.0f / CheckFloat(state, 2);
  Push(state, v * reciprocal);
  return 1;
}

int Negate(lua_State* state) {
  Push(state, -Check(state, 1));
  return 1;
}

int Equal(lua_State* state) {
  const paVec2 a = Check(state, 1);
  lua_pushboolean(state, a == Check(state, 2));
  return 1;
}

int ToString(lua_State* state) {
  const paVec2 v = Check(state, 1);
  paLuaMath::PushFormat(state, "%.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y));
  return 1;
}

// "x, y": each part read by the C library's conversion, which stops at the
// first character that cannot continue a number. Text without a comma (or a
// value that is not text) gives nil.
int FromString(lua_State* state) {
  const char* text = lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr;
  const char* comma = text ? strchr(text, ',') : nullptr;
  if (!comma) {
    lua_pushnil(state);
    return 1;
  }
  // A comma cannot continue a number, so reading the first part in place
  // stops where a copy cut at the comma would.
  Push(state, {static_cast<float>(atof(text)), static_cast<float>(atof(comma + 1))});
  return 1;
}

int ToVec3(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float height = lua_isnoneornil(state, 2) ? 0.0f : CheckFloat(state, 2);
  paLua::PushVec3(state, {v.x, height, v.y, 0.0f});
  return 1;
}

int IsNormal(lua_State* state) {
  const paVec2 v = Check(state, 1);
  lua_pushboolean(state, std::fabs(v.LengthSquared() - 1.0f) < kNormalTolerance);
  return 1;
}

int RoundVec(lua_State* state) {
  const paVec2 v = Check(state, 1);
  Push(state, {std::round(v.x), std::round(v.y)});
  return 1;
}

int ToAngle(lua_State* state) {
  PushFloat(state, paVec2::GetHeadingDegrees(Check(state, 1)));
  return 1;
}

int FromAngle(lua_State* state) {
  const float r = CheckFloat(state, 1) * kDegreesToRadians;
  Push(state, {-std::sin(r), std::cos(r)});
  return 1;
}

int MulPerElem(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  Push(state, {a.x * b.x, a.y * b.y});
  return 1;
}

int DivPerElem(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  Push(state, {a.x / b.x, a.y / b.y});
  return 1;
}

int MinPerElem(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  Push(state, {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y});
  return 1;
}

int MaxPerElem(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  Push(state, {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y});
  return 1;
}

int AbsPerElem(lua_State* state) {
  const paVec2 v = Check(state, 1);
  Push(state, {std::fabs(v.x), std::fabs(v.y)});
  return 1;
}

// ---------------------------------------------------------------------------
// Free functions

int Normalize(lua_State* state) {
  const paVec2 v = Check(state, 1);
  Push(state, v / std::sqrt(v.LengthSquared()));
  return 1;
}

int SafeNormalize(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const paVec2 fallback = Check(state, 2);
  paVec2 out;
  Push(state, paVec2::NormaliseOr(out, v, fallback));
  return 1;
}

int Length(lua_State* state) {
  PushFloat(state, Check(state, 1).Length());
  return 1;
}

int LengthSquared(lua_State* state) {
  PushFloat(state, Check(state, 1).LengthSquared());
  return 1;
}

int Dot(lua_State* state) {
  const paVec2 a = Check(state, 1);
  PushFloat(state, a.Dot(Check(state, 2)));
  return 1;
}

int Cross(lua_State* state) {
  const paVec2 a = Check(state, 1);
  PushFloat(state, a.Cross(Check(state, 2)));
  return 1;
}

int Distance(lua_State* state) {
  const paVec2 a = Check(state, 1);
  PushFloat(state, (a - Check(state, 2)).Length());
  return 1;
}

int WithinDistance(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  const float d = CheckFloat(state, 3);
  lua_pushboolean(state, d * d > (a - b).LengthSquared());
  return 1;
}

int WithinLength(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float d = CheckFloat(state, 2);
  lua_pushboolean(state, d * d >= v.LengthSquared());
  return 1;
}

int WithinAngle(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  const float degrees = CheckFloat(state, 3);
  lua_pushboolean(state, std::cos(degrees * kDegreesToRadians) <= a.Dot(b));
  return 1;
}

// Within half the range of its middle, the middle's direction being
// (sin m, cos m).
int WithinAngleRange(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float minimum = CheckFloat(state, 2);
  const float maximum = CheckFloat(state, 3);
  const float half = (maximum - minimum) * 0.5f;
  const float middle = (maximum - half) * kDegreesToRadians;
  lua_pushboolean(state, std::cos(half * kDegreesToRadians) <= std::sin(middle) * v.x + std::cos(middle) * v.y);
  return 1;
}

int Angle(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const float c = std::clamp(a.Dot(Check(state, 2)), -1.0f, 1.0f);
  PushFloat(state, std::acos(c) * kRadiansToDegrees);
  return 1;
}

int AngleSigned(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  PushFloat(state, std::atan2(a.x * b.y - b.x * a.y, b.x * a.x + a.y * b.y) * kRadiansToDegrees);
  return 1;
}

int Lerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec2 a = Check(state, 2);
  const paVec2 b = Check(state, 3);
  const float s = 1.0f - t;
  Push(state, {s * a.x + t * b.x, s * a.y + t * b.y});
  return 1;
}

int Target(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  Push(state, a + b * CheckFloat(state, 3));
  return 1;
}

// The upper bound first, then the lower: the lower wins when they cross.
int Clamp(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const paVec2 lo = Check(state, 2);
  const paVec2 hi = Check(state, 3);
  Push(state, {std::max(std::min(v.x, hi.x), lo.x), std::max(std::min(v.y, hi.y), lo.y)});
  return 1;
}

int ConstrainLength(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float minimum = CheckFloat(state, 2);
  const float maximum = CheckFloat(state, 3);
  paVec2 out;
  Push(state, paVec2::ConstrainLength(out, v, minimum, maximum));
  return 1;
}

int RotateByAngle(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const float r = CheckFloat(state, 2) * kDegreesToRadians;
  Push(state, Rotate(v, std::sin(r), std::cos(r)));
  return 1;
}

int RotateByDir(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const paVec2 d = Check(state, 2);
  Push(state, {d.y * v.x + d.x * v.y, d.y * v.y - d.x * v.x});
  return 1;
}

int AlignDir(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const paVec2 d = Check(state, 2);
  Push(state, {d.x * v.y - v.x * d.y, d.x * v.x + d.y * v.y});
  return 1;
}

// The unit direction of v (zero for a zero v) and its length.
int PushDirectionAndLength(lua_State* state, const paVec2& v) {
  const float length = v.Length();
  Push(state, length == 0.0f ? paVec2{0.0f, 0.0f} : v / length);
  PushFloat(state, length);
  return 2;
}

int DirLen(lua_State* state) {
  const paVec2 a = Check(state, 1);
  return PushDirectionAndLength(state, a - Check(state, 2));
}

int NormLen(lua_State* state) { return PushDirectionAndLength(state, Check(state, 1)); }

// The point on the segment b–c seen from a along the bisector of the angle
// at a.
int HalfPointOfIncAngle(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 b = Check(state, 2);
  const paVec2 c = Check(state, 3);
  const float g = (b - a).Length();
  const float l = (c - a).Length();
  if (std::fabs(g - l) < kMathEpsilon) {
    Push(state, b + c);
    return 1;
  }
  const paVec2 u = g == 0.0f ? paVec2{0.0f, 0.0f} : (b - a) / g;
  const paVec2 w = l == 0.0f ? paVec2{0.0f, 0.0f} : (c - a) / l;
  const float k = std::clamp(u.Dot(w), -1.0f, 1.0f);
  const float m = std::cos(std::acos(k) * 0.5f);
  const float h = (g * g - l * l) / (2.0f * m * (g - l));
  const float s = std::sqrt(h * h + g * g - 2.0f * m * g * h) / (b - c).Length();
  Push(state, c + (b - c) * s);
  return 1;
}

int Perp(lua_State* state) {
  const paVec2 v = Check(state, 1);
  Push(state, {v.y, -v.x});
  return 1;
}

int DistanceToPlane(lua_State* state) {
  const paVec2 p = Check(state, 1);
  const paVec2 q = Check(state, 2);
  PushFloat(state, (p - q).Dot(Check(state, 3)));
  return 1;
}

// nil when p lies behind the ray's origin.
int ShortestDistanceRayPoint(lua_State* state) {
  const paVec2 p = Check(state, 1);
  const paVec2 o = Check(state, 2);
  const paVec2 d = Check(state, 3);
  const paVec2 w = p - o;
  if (d.x * w.x + d.y * w.y >= 0.0f) {
    PushFloat(state, std::fabs(d.y * w.x - w.y * d.x));
  } else {
    lua_pushnil(state);
  }
  return 1;
}

int ShortestDistanceSegmentPoint(lua_State* state) {
  const paVec2 p = Check(state, 1);
  const paVec2 s = Check(state, 2);
  const paVec2 e = Check(state, 3);
  const paVec2 r = e - s;
  const float squared = r.LengthSquared();
  paVec2 closest = s;
  if (squared > 0.0f) closest = s + r * std::clamp((p - s).Dot(r) / squared, 0.0f, 1.0f);
  PushFloat(state, (p - closest).Length());
  return 1;
}

int Slerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec2 a = Check(state, 2);
  const paVec2 b = Check(state, 3);
  paVec2 out;
  Push(state, paVec2::RotateTowards(out, t, a, b));
  return 1;
}

// a unchanged within `degrees` of ref, else ref turned that far towards a.
int ClampAngle(lua_State* state) {
  const paVec2 a = Check(state, 1);
  const paVec2 ref = Check(state, 2);
  const float r = CheckFloat(state, 3) * kDegreesToRadians;
  if (std::cos(r) <= a.Dot(ref)) {
    Push(state, a);
    return 1;
  }
  const float phi = a.x * ref.y - ref.x * a.y >= 0.0f ? -r : r;
  const float c = std::cos(phi);
  const float s = std::sin(phi);
  Push(state, {c * ref.x - s * ref.y, c * ref.y + s * ref.x});
  return 1;
}

// v turned by the signed angle to ref, clamped to [min, max] (min wins when
// they cross); also answers that angle.
int ClampDirection(lua_State* state) {
  const paVec2 v = Check(state, 1);
  const paVec2 ref = Check(state, 2);
  const float minimum = CheckFloat(state, 3);
  const float maximum = CheckFloat(state, 4);
  float angle = std::atan2(v.x * ref.y - ref.x * v.y, ref.x * v.x + v.y * ref.y) * kRadiansToDegrees;
  angle = std::min(angle, maximum);
  angle = std::max(angle, minimum);
  const float r = angle * kDegreesToRadians;
  Push(state, Rotate(v, std::sin(r), std::cos(r)));
  PushFloat(state, angle);
  return 2;
}

int Validate(lua_State* state) {
  Check(state, 1);
  lua_pushboolean(state, 1);
  return 1;
}

paLuaBinder s_vec2Binder(&paLua::RegisterVec2);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec2Record() { return &s_vec2Record; }

paVec2 CheckVec2(lua_State* state, int index) { return paLuaMathValue::CheckValue<paVec2>(state, &s_vec2Record, index); }

void PushVec2(lua_State* state, const paVec2& value) { paLuaMathValue::PushValue(state, &s_vec2Record, value); }

void RegisterVec2(lua_State* state) {
  paLuaMathValue::BeginValueClass<paVec2>(state, &s_vec2Record, "vec2", 2, Construct);
  paLuaClassBuilder(state, &s_vec2Record, nullptr)
      .AddFloatReadOnly(offsetof(paVec2, x), "x")
      .AddFloatReadOnly(offsetof(paVec2, y), "y");
  SetFunction(state, "getXY", GetXY);
  SetFunction(state, "copy", Copy);
  SetFunction(state, "__add", Add);
  SetFunction(state, "__sub", Subtract);
  SetFunction(state, "__mul", Multiply);
  SetFunction(state, "__div", Divide);
  SetFunction(state, "__unm", Negate);
  SetFunction(state, "__negate", Negate);
  SetFunction(state, "__eq", Equal);
  SetFunction(state, "__tostring", ToString);
  SetFunction(state, "__towatch", ToString);
  SetFunction(state, "__fromstring", FromString);
  SetFunction(state, "tovec3", ToVec3);
  SetFunction(state, "isNormal", IsNormal);
  SetFunction(state, "roundVec", RoundVec);
  SetFunction(state, "toAngle", ToAngle);
  SetFunction(state, "fromAngle", FromAngle);
  SetFunction(state, "mulPerElem", MulPerElem);
  SetFunction(state, "divPerElem", DivPerElem);
  SetFunction(state, "minPerElem", MinPerElem);
  SetFunction(state, "maxPerElem", MaxPerElem);
  SetFunction(state, "absPerElem", AbsPerElem);
  paLuaMath::EndValueClass(state);

  PushClassTable(&s_vec2Record, state);
  const struct {
    const char* name;
    paVec2 value;
  } constants[] = {
      {"Zero", {0.0f, 0.0f}},     {"XAxis", {1.0f, 0.0f}},     {"YAxis", {0.0f, 1.0f}},
      {"NegXAxis", {-1.0f, 0.0f}}, {"NegYAxis", {0.0f, -1.0f}},
  };
  for (const auto& constant : constants) {
    PushVec2(state, constant.value);
    paLuaMath::SetConstant(state, constant.name);
  }
  lua_pop(state, 1);

  SetFunction(state, "normalize2", Normalize);
  SetFunction(state, "safenormalize2", SafeNormalize);
  SetFunction(state, "safenormalise2", SafeNormalize);
  SetFunction(state, "length2", Length);
  SetFunction(state, "lengthSqr2", LengthSquared);
  SetFunction(state, "dot2", Dot);
  SetFunction(state, "cross2", Cross);
  SetFunction(state, "distance2", Distance);
  SetFunction(state, "withinDistance2", WithinDistance);
  SetFunction(state, "withinLength2", WithinLength);
  SetFunction(state, "withinAngleDeg2", WithinAngle);
  SetFunction(state, "withinAngleRangeDeg2", WithinAngleRange);
  SetFunction(state, "angle2", Angle);
  SetFunction(state, "angle_signed2", AngleSigned);
  SetFunction(state, "lerp2", Lerp);
  SetFunction(state, "targetv2", Target);
  SetFunction(state, "clamp2", Clamp);
  SetFunction(state, "constrainlength2", ConstrainLength);
  SetFunction(state, "rotateByAngle2", RotateByAngle);
  SetFunction(state, "rotateByDir2", RotateByDir);
  SetFunction(state, "alignDir2", AlignDir);
  SetFunction(state, "dirlen2", DirLen);
  SetFunction(state, "normlen2", NormLen);
  SetFunction(state, "halfPointOfIncAngle", HalfPointOfIncAngle);
  SetFunction(state, "perp2", Perp);
  SetFunction(state, "getDistanceToPlane", DistanceToPlane);
  SetFunction(state, "shortestDistanceRayPoint2", ShortestDistanceRayPoint);
  SetFunction(state, "shortestDistanceLineSegmentPoint2", ShortestDistanceSegmentPoint);
  SetFunction(state, "slerp2", Slerp);
  SetFunction(state, "clampAngle2", ClampAngle);
  SetFunction(state, "clampDirection", ClampDirection);
  SetFunction(state, "validate2", Validate);
  lua_pushstring(state, "cos45");
  PushFloat(state, kCos45);
  lua_rawset(state, -3);
  lua_pushstring(state, "cos135");
  PushFloat(state, -kCos45);
  lua_rawset(state, -3);
}

}  // namespace paLua
