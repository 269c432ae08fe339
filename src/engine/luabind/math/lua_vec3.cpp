#include "engine/luabind/math/lua_vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <lua.hpp>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/vec3.h"
#include "engine/core/math/vec4.h"
#include "engine/core/math/vec_kernels.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec2.h"

using paLuaMathValue::CheckFloat;
using paLuaMathValue::PushFloat;
using paLuaMath::SetFunction;
using paLuaMathValue::SetPropertyGetter;

namespace {

constinit paLuaClassRecord s_vec3Record;

// One 8-bit colour step.
constexpr float kColourStep = 0.003921569f;
// Vectors this close to parallel (or opposite) are blended linearly.
constexpr float kLinearBlendCosine = 0.999f;
constexpr float kSmallestSmoothTime = 1e-4f;

paVec3 Check(lua_State* state, int index) { return paLua::CheckVec3(state, index); }
void Push(lua_State* state, const paVec3& value) { paLua::PushVec3(state, value); }

void Construct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paVec3 value = {CheckFloat(state, first), CheckFloat(state, first + 1), CheckFloat(state, first + 2), 0.0f};
  memcpy(storage, &value, sizeof(value));
}

float LengthOf(const paVec3& v) { return v.Length(); }

// The spherical blend of two directions, not normalised, linear when they
// are nearly parallel or opposite. Unlike the rotation slerp it does not take
// the shorter arc: an obtuse pair turns the long way.
paVec3 VectorSlerp(const paVec3& a, const paVec3& b, float t) {
  const float c = a.Dot(b);
  const float k = std::fabs(c);
  float wa = 1.0f - t;
  float wb = t;
  if (k < kLinearBlendCosine) {
    float theta = paPolynomialArcCosine(k);
    if (c < 0.0f) theta = kPi - theta;
    paVec4 sines;
    paVec4 cosines;
    paVecSinCos(sines, cosines, {theta, (1.0f - t) * theta, t * theta, 0.0f});
    wa = sines.y / sines.x;
    wb = sines.z / sines.x;
  }
  return a * wa + b * wb;
}

// f = clamp((1 − rate)^p, 0, 1): the share of the start left after p steps.
float RemainingShare(float rate, float power) { return std::clamp(std::pow(1.0f - rate, power), 0.0f, 1.0f); }

// ---------------------------------------------------------------------------
// Class table

int GetX(lua_State* state) {
  PushFloat(state, Check(state, 1).x);
  return 1;
}

int GetY(lua_State* state) {
  PushFloat(state, Check(state, 1).y);
  return 1;
}

int GetZ(lua_State* state) {
  PushFloat(state, Check(state, 1).z);
  return 1;
}

int Clone(lua_State* state) {
  Push(state, Check(state, 1));
  return 1;
}

int GetXZ(lua_State* state) {
  const paVec3 v = Check(state, 1);
  PushFloat(state, v.x);
  PushFloat(state, v.z);
  return 2;
}

int Add(lua_State* state) {
  const paVec3 a = Check(state, 1);
  Push(state, a + Check(state, 2));
  return 1;
}

int Subtract(lua_State* state) {
  const paVec3 a = Check(state, 1);
  Push(state, a - Check(state, 2));
  return 1;
}

// By a number (or numeric text) on every lane, else by a vec3 lane by lane.
int Multiply(lua_State* state) {
  const paVec3 a = Check(state, 1);
  if (lua_isnumber(state, 2)) {
    Push(state, a * CheckFloat(state, 2));
  } else {
    Push(state, a * Check(state, 2));
  }
  return 1;
}

int Divide(lua_State* state) {
  const paVec3 a = Check(state, 1);
  if (lua_isnumber(state, 2)) {
    Push(state, a / CheckFloat(state, 2));
  } else {
    const paVec3 b = Check(state, 2);
    Push(state, {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w});
  }
  return 1;
}

int Negate(lua_State* state) {
  Push(state, -Check(state, 1));
  return 1;
}

// Bit for bit over all four lanes: 0 and −0 differ.
int Equal(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  lua_pushboolean(state, memcmp(&a, &b, sizeof(a)) == 0);
  return 1;
}

int ToString(lua_State* state) {
  const paVec3 v = Check(state, 1);
  paLuaMath::PushFormat(state, "%.3f, %.3f, %.3f", static_cast<double>(v.x), static_cast<double>(v.y),
                        static_cast<double>(v.z));
  return 1;
}

// "x, y, z", split at the first two commas; fewer commas (or a value that is
// not text) give nil. A comma cannot continue a number, so each part is read
// in place.
int FromString(lua_State* state) {
  const char* text = lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr;
  const char* first = text ? strchr(text, ',') : nullptr;
  const char* second = first ? strchr(first + 1, ',') : nullptr;
  if (!second) {
    lua_pushnil(state);
    return 1;
  }
  Push(state, {static_cast<float>(atof(text)), static_cast<float>(atof(first + 1)),
               static_cast<float>(atof(second + 1)), 0.0f});
  return 1;
}

int ToVec2(lua_State* state) {
  const paVec3 v = Check(state, 1);
  paLua::PushVec2(state, {v.x, v.z});
  return 1;
}

int ToVec2Norm(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const float length = std::sqrt(v.x * v.x + v.z * v.z);
  paLua::PushVec2(state, length > 0.0f ? paVec2{v.x / length, v.z / length} : paVec2{0.0f, 0.0f});
  return 1;
}

int RotateByDir2(lua_State* state) {
  const paVec2 d = paLua::CheckVec2(state, 1);
  const paVec3 v = Check(state, 2);
  Push(state, {v.x * d.y + v.z * d.x, v.y, v.z * d.y - v.x * d.x, 0.0f});
  return 1;
}

// "#RRGGBB" or "RRGGBB"; reading stops at the first character that is not a
// hexadecimal digit. A value that is not text reads as black.
int FromHexColour(lua_State* state) {
  const char* text = lua_isstring(state, 1) ? lua_tostring(state, 1) : "";
  if (*text == '#') ++text;
  uint32_t value = 0;
  for (; *text; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    value = value * 16u + digit;
  }
  Push(state, {static_cast<float>((value >> 16) & 0xFFu) * kColourStep,
               static_cast<float>((value >> 8) & 0xFFu) * kColourStep, static_cast<float>(value & 0xFFu) * kColourStep,
               0.0f});
  return 1;
}

int ApproxEq(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  const float tolerance = CheckFloat(state, 3);
  lua_pushboolean(state, std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
                             std::fabs(a.z - b.z) <= tolerance);
  return 1;
}

// ---------------------------------------------------------------------------
// Free functions

int Normalize(lua_State* state) {
  const paVec3 v = Check(state, 1);
  Push(state, v * (1.0f / std::sqrt(v.LengthSquared())));
  return 1;
}

int SafeNormalize(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const paVec3 fallback = Check(state, 2);
  paVec3 out;
  Push(state, paVec3SafeNormalise(out, v, fallback));
  return 1;
}

int Cross(lua_State* state) {
  const paVec3 a = Check(state, 1);
  Push(state, a.Cross(Check(state, 2)));
  return 1;
}

int Dot(lua_State* state) {
  const paVec3 a = Check(state, 1);
  PushFloat(state, a.Dot(Check(state, 2)));
  return 1;
}

int Length(lua_State* state) {
  PushFloat(state, LengthOf(Check(state, 1)));
  return 1;
}

int LengthSquared(lua_State* state) {
  PushFloat(state, Check(state, 1).LengthSquared());
  return 1;
}

int Distance(lua_State* state) {
  const paVec3 a = Check(state, 1);
  PushFloat(state, LengthOf(a - Check(state, 2)));
  return 1;
}

int WithinDistance(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  const float d = CheckFloat(state, 3);
  lua_pushboolean(state, d * d >= (a - b).LengthSquared());
  return 1;
}

int WithinLength(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const float d = CheckFloat(state, 2);
  lua_pushboolean(state, d * d >= v.LengthSquared());
  return 1;
}

float AngleDegrees(const paVec3& a, const paVec3& b) {
  return std::acos(std::clamp(a.Dot(b), -1.0f, 1.0f)) * kRadiansToDegrees;
}

int Angle(lua_State* state) {
  const paVec3 a = Check(state, 1);
  PushFloat(state, AngleDegrees(a, Check(state, 2)));
  return 1;
}

int AngleSigned(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  const paVec3 axis = Check(state, 3);
  const float angle = AngleDegrees(a, b);
  PushFloat(state, a.Cross(axis).Dot(b) < 0.0f ? -angle : angle);
  return 1;
}

int Lerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 a = Check(state, 2);
  const paVec3 b = Check(state, 3);
  Push(state, a + (b - a) * t);
  return 1;
}

bool IsFinite(const paVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

int Slerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 a = Check(state, 2);
  const paVec3 b = Check(state, 3);
  if (!(t != 1.0f)) {  // 1, or not a number
    Push(state, b);
  } else if (t == 0.0f) {
    Push(state, a);
  } else {
    const paVec3 blend = VectorSlerp(a, b, t);
    Push(state, IsFinite(blend) ? blend : b);
  }
  return 1;
}

int LerpToward(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  const float rate = CheckFloat(state, 3);
  const float power = CheckFloat(state, 4);
  Push(state, b + (a - b) * RemainingShare(rate, power));
  return 1;
}

int SlerpToward(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  const float rate = CheckFloat(state, 3);
  const float power = CheckFloat(state, 4);
  Push(state, VectorSlerp(b, a, RemainingShare(rate, power)));
  return 1;
}

// A turn of up to half a circle; nearly opposite directions turn through
// a × axis so that the side is chosen, not left to rounding.
int TurnSlerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 a = Check(state, 2);
  const paVec3 b = Check(state, 3);
  const paVec3 axis = Check(state, 4);
  const float c = a.Dot(b);
  if (c >= kLinearBlendCosine) {
    Push(state, a * (1.0f - t) + b * t);
  } else if (c >= -kLinearBlendCosine) {
    const float theta = std::acos(c);
    const float s = std::sin(theta);
    Push(state, a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
  } else {
    const paVec3 e = a.Cross(axis);
    Push(state, t < 0.5f ? VectorSlerp(a, e, 2.0f * t) : VectorSlerp(e, b, 2.0f * t - 1.0f));
  }
  return 1;
}

int Target(lua_State* state) {
  const paVec3 a = Check(state, 1);
  const paVec3 b = Check(state, 2);
  Push(state, a + b * CheckFloat(state, 3));
  return 1;
}

// The lower bound first, then the upper: the upper wins when they cross.
int Clamp(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const paVec3 lo = Check(state, 2);
  const paVec3 hi = Check(state, 3);
  Push(state, {std::min(std::max(v.x, lo.x), hi.x), std::min(std::max(v.y, lo.y), hi.y),
               std::min(std::max(v.z, lo.z), hi.z), 0.0f});
  return 1;
}

int ConstrainLength(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const float minimum = CheckFloat(state, 2);
  const float maximum = CheckFloat(state, 3);
  const float length = LengthOf(v);
  Push(state, length >= kMathEpsilon ? v / length * std::max(std::min(length, maximum), minimum) : v);
  return 1;
}

int ProjectToGround(lua_State* state) {
  const paVec3 p = Check(state, 1);
  const paVec3 d = Check(state, 2);
  Push(state, p + d * (-p.y / d.y));
  return 1;
}

int RotateAroundY(lua_State* state) {
  const paVec3 v = Check(state, 1);
  const float r = CheckFloat(state, 2) * kDegreesToRadians;
  const float c = std::cos(r);
  const float s = std::sin(r);
  Push(state, {v.x * c - v.z * s, v.y, v.x * s + v.z * c, 0.0f});
  return 1;
}

int RampUpDegrees(lua_State* state) {
  const paVec2 d = paLua::CheckVec2(state, 1);
  const float r = CheckFloat(state, 2) * kDegreesToRadians;
  Push(state, {d.x, d.Length() * std::tan(r), d.y, 0.0f});
  return 1;
}

// A critically damped spring towards the target that never overshoots it.
int SmoothDamp(lua_State* state) {
  const paVec3 current = Check(state, 1);
  const paVec3 target = Check(state, 2);
  const paVec3 velocity = Check(state, 3);
  float smoothTime = CheckFloat(state, 4);
  const float maxSpeed = CheckFloat(state, 5);
  const float dt = CheckFloat(state, 6);
  if (dt <= 0.0f) {
    Push(state, current);
    Push(state, velocity);
    return 2;
  }
  if (!(smoothTime > kSmallestSmoothTime)) smoothTime = kSmallestSmoothTime;
  paVec3 change = current - target;
  const float length = LengthOf(change);
  if (length >= kMathEpsilon) {
    change = change / length * std::max(std::min(maxSpeed * smoothTime, length), 0.0f);
  }
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const paVec3 temp = (velocity + change * omega) * dt;
  paVec3 newVelocity = (velocity - temp * omega) * e;
  paVec3 position = (current - change) + (change + temp) * e;
  if ((target - current).Dot(position - target) > 0.0f) {
    position = target;
    newVelocity = (target - target) / dt;
  }
  Push(state, position);
  Push(state, newVelocity);
  return 2;
}

// The unit direction (undivided when too short to divide) and the length.
int PushDirectionAndLength(lua_State* state, const paVec3& v) {
  const float squared = v.LengthSquared();
  if (squared <= kMathMinNormal) {
    Push(state, v);
    PushFloat(state, 0.0f);
  } else {
    const float length = std::sqrt(squared);
    Push(state, v / length);
    PushFloat(state, length);
  }
  return 2;
}

int DirLen(lua_State* state) {
  const paVec3 a = Check(state, 1);
  return PushDirectionAndLength(state, a - Check(state, 2));
}

int NormLen(lua_State* state) { return PushDirectionAndLength(state, Check(state, 1)); }

int Validate(lua_State* state) {
  Check(state, 1);
  lua_pushboolean(state, 1);
  return 1;
}

paLuaBinder s_vec3Binder(&paLua::RegisterVec3);

}  // namespace

namespace paLua {

paLuaClassRecord* GetVec3Record() { return &s_vec3Record; }

paVec3 CheckVec3(lua_State* state, int index) { return paLuaMathValue::CheckValue<paVec3>(state, &s_vec3Record, index); }

void PushVec3(lua_State* state, const paVec3& value) { paLuaMathValue::PushValue(state, &s_vec3Record, value); }

void RegisterVec3(lua_State* state) {
  paLuaMathValue::BeginValueClass<paVec3>(state, &s_vec3Record, "vec3", 3, Construct);
  SetPropertyGetter(state, "x", GetX);
  SetPropertyGetter(state, "y", GetY);
  SetPropertyGetter(state, "z", GetZ);
  SetFunction(state, "clone", Clone);
  SetFunction(state, "getXZ", GetXZ);
  SetFunction(state, "__add", Add);
  SetFunction(state, "__sub", Subtract);
  SetFunction(state, "__mul", Multiply);
  SetFunction(state, "__div", Divide);
  SetFunction(state, "__unm", Negate);
  SetFunction(state, "__eq", Equal);
  SetFunction(state, "__tostring", ToString);
  SetFunction(state, "__towatch", ToString);
  SetFunction(state, "__fromstring", FromString);
  SetFunction(state, "tovec2", ToVec2);
  SetFunction(state, "tovec2norm", ToVec2Norm);
  SetFunction(state, "todir2", ToVec2Norm);
  SetFunction(state, "rotateByDir2", RotateByDir2);
  SetFunction(state, "fromHexColour", FromHexColour);
  SetFunction(state, "approxEq", ApproxEq);
  const struct {
    const char* name;
    paVec3 value;
  } constants[] = {
      {"Zero", {0.0f, 0.0f, 0.0f, 0.0f}},      {"XAxis", {1.0f, 0.0f, 0.0f, 0.0f}},
      {"YAxis", {0.0f, 1.0f, 0.0f, 0.0f}},     {"ZAxis", {0.0f, 0.0f, 1.0f, 0.0f}},
      {"NegXAxis", {-1.0f, 0.0f, 0.0f, 0.0f}}, {"NegYAxis", {0.0f, -1.0f, 0.0f, 0.0f}},
      {"NegZAxis", {0.0f, 0.0f, -1.0f, 0.0f}},
  };
  for (const auto& constant : constants) {
    PushVec3(state, constant.value);
    paLuaMath::SetConstant(state, constant.name);
  }
  paLuaMath::EndValueClass(state);

  SetFunction(state, "normalize3", Normalize);
  SetFunction(state, "safenormalize3", SafeNormalize);
  SetFunction(state, "cross3", Cross);
  SetFunction(state, "dot3", Dot);
  SetFunction(state, "length3", Length);
  SetFunction(state, "lengthSqr3", LengthSquared);
  SetFunction(state, "distance3", Distance);
  SetFunction(state, "withinDistance3", WithinDistance);
  SetFunction(state, "withinLength3", WithinLength);
  SetFunction(state, "angle3", Angle);
  SetFunction(state, "angle_signed3", AngleSigned);
  SetFunction(state, "lerp3", Lerp);
  SetFunction(state, "slerp3", Slerp);
  SetFunction(state, "lerpToward3", LerpToward);
  SetFunction(state, "slerpToward3", SlerpToward);
  SetFunction(state, "turnSlerp3", TurnSlerp);
  SetFunction(state, "targetv3", Target);
  SetFunction(state, "clamp3", Clamp);
  SetFunction(state, "constrainlength3", ConstrainLength);
  SetFunction(state, "projectToGround", ProjectToGround);
  SetFunction(state, "rotateAroundYByAngle", RotateAroundY);
  SetFunction(state, "rampUpDegrees2to3", RampUpDegrees);
  SetFunction(state, "smoothDamp3", SmoothDamp);
  SetFunction(state, "dirlen3", DirLen);
  SetFunction(state, "normlen3", NormLen);
  SetFunction(state, "validate3", Validate);
}

}  // namespace paLua
