#include "engine/luabind/math/lua_quat.h"

#include <algorithm>
#include <cmath>
#include <lua.hpp>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec_kernels.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_value_class.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

using paLuaMathValue::CheckFloat;
using paLuaMathValue::PushFloat;
using paLuaMath::SetFunction;
using paLuaMathValue::SetPropertyGetter;

namespace {

constinit paLuaClassRecord s_quatRecord;

// Below this sine of the half angle the rotation axis is too uncertain to
// divide out.
constexpr float kSmallestAxisSine = 1e-4f;

paQuat Check(lua_State* state, int index) { return paLua::CheckQuat(state, index); }
void Push(lua_State* state, const paQuat& value) { paLua::PushQuat(state, value); }

void Construct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const paQuat value = {CheckFloat(state, first), CheckFloat(state, first + 1), CheckFloat(state, first + 2),
                        CheckFloat(state, first + 3)};
  memcpy(storage, &value, sizeof(value));
}

paVec3 Rotate(const paQuat& q, const paVec3& v) {
  paVec3 out;
  return paQuatRotate(out, q, v);
}

// The sine and cosine of half of `radians` from the four-lane kernel.
void HalfSinCos(float radians, float& s, float& c) {
  paVec4 sines;
  paVec4 cosines;
  paVecSinCos(sines, cosines, paVec4::Splat(radians * 0.5f));
  s = sines.x;
  c = cosines.x;
}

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

int GetW(lua_State* state) {
  PushFloat(state, Check(state, 1).w);
  return 1;
}

int GetAt(lua_State* state) {
  paLua::PushVec3(state, Rotate(Check(state, 1), {0.0f, 0.0f, 1.0f, 0.0f}));
  return 1;
}

int GetUp(lua_State* state) {
  paLua::PushVec3(state, Rotate(Check(state, 1), {0.0f, 1.0f, 0.0f, 0.0f}));
  return 1;
}

int GetSideways(lua_State* state) {
  paLua::PushVec3(state, Rotate(Check(state, 1), {1.0f, 0.0f, 0.0f, 0.0f}));
  return 1;
}

int ToVec2(lua_State* state) {
  const paVec3 at = Rotate(Check(state, 1), {0.0f, 0.0f, 1.0f, 0.0f});
  paLua::PushVec2(state, {at.x, at.z});
  return 1;
}

int Transform(lua_State* state) {
  const paQuat q = Check(state, 1);
  paLua::PushVec3(state, Rotate(q, paLua::CheckVec3(state, 2)));
  return 1;
}

int Conjugate(lua_State* state) {
  Push(state, Check(state, 1).Conjugate());
  return 1;
}

// The axis is used as given, not normalised.
int FromAxisRot(lua_State* state) {
  const paVec3 axis = paLua::CheckVec3(state, 1);
  const float half = CheckFloat(state, 2) * 0.5f;
  const float s = std::sin(half);
  Push(state, {axis.x * s, axis.y * s, axis.z * s, std::cos(half)});
  return 1;
}

int FromEuler(lua_State* state) {
  const paVec3 angles = {CheckFloat(state, 1), CheckFloat(state, 2), CheckFloat(state, 3), 0.0f};
  paQuat out;
  Push(state, paQuatFromEulerAngles(out, angles));
  return 1;
}

// About x first, then y, then z, from the kernel's sines and cosines.
int FromEulerDeg(lua_State* state) {
  const float x = CheckFloat(state, 1) * kDegreesToRadians;
  const float y = CheckFloat(state, 2) * kDegreesToRadians;
  const float z = CheckFloat(state, 3) * kDegreesToRadians;
  paVec4 sines;
  paVec4 cosines;
  paVecSinCos(sines, cosines, {x * 0.5f, y * 0.5f, z * 0.5f, 0.0f});
  const paQuat qx = {sines.x, 0.0f, 0.0f, cosines.x};
  const paQuat qy = {0.0f, sines.y, 0.0f, cosines.y};
  const paQuat qz = {0.0f, 0.0f, sines.z, cosines.z};
  Push(state, (qz * qy) * qx);
  return 1;
}

int ToEuler(lua_State* state) {
  paVec3 out;
  paLua::PushVec3(state, paQuatToEulerAngles(out, Check(state, 1)));
  return 1;
}

int RotationX(lua_State* state) {
  float s;
  float c;
  HalfSinCos(CheckFloat(state, 1) * kDegreesToRadians, s, c);
  Push(state, {s, 0.0f, 0.0f, c});
  return 1;
}

int RotationY(lua_State* state) {
  float s;
  float c;
  HalfSinCos(CheckFloat(state, 1) * kDegreesToRadians, s, c);
  Push(state, {0.0f, s, 0.0f, c});
  return 1;
}

int RotationZ(lua_State* state) {
  float s;
  float c;
  HalfSinCos(CheckFloat(state, 1) * kDegreesToRadians, s, c);
  Push(state, {0.0f, 0.0f, s, c});
  return 1;
}

// The turn about +Y that takes +Z to the heading d.
int FromDir2(lua_State* state) {
  paQuat out;
  Push(state, paQuatRotateByDir2(out, paLua::CheckVec2(state, 1), paQuat::Identity()));
  return 1;
}

int RotateByDir2(lua_State* state) {
  const paVec2 d = paLua::CheckVec2(state, 1);
  const paQuat q = Check(state, 2);
  paQuat out;
  Push(state, paQuatRotateByDir2(out, d, q));
  return 1;
}

int FromSuppliedMatrix3(lua_State* state) {
  paMatrix m = paMatrix::Identity();
  for (int32_t row = 0; row < 3; ++row) {
    const paVec3 r = paLua::CheckVec3(state, row + 1);
    m.m_rows[row] = {r.x, r.y, r.z, 0.0f};
  }
  paQuat out;
  Push(state, paQuatFromMatrix(out, m));
  return 1;
}

int Multiply(lua_State* state) {
  const paQuat a = Check(state, 1);
  Push(state, a * Check(state, 2));
  return 1;
}

int Add(lua_State* state) {
  const paQuat a = Check(state, 1);
  Push(state, a + Check(state, 2));
  return 1;
}

int Subtract(lua_State* state) {
  const paQuat a = Check(state, 1);
  Push(state, a - Check(state, 2));
  return 1;
}

// Bit for bit: 0 and −0 differ.
int Equal(lua_State* state) {
  const paQuat a = Check(state, 1);
  const paQuat b = Check(state, 2);
  lua_pushboolean(state, memcmp(&a, &b, sizeof(a)) == 0);
  return 1;
}

int ToString(lua_State* state) {
  const paQuat q = Check(state, 1);
  paLuaMath::PushFormat(state, "%.3f, %.3f %.3f %.3f", static_cast<double>(q.x), static_cast<double>(q.y),
                        static_cast<double>(q.z), static_cast<double>(q.w));
  return 1;
}

int ApproxEq(lua_State* state) {
  const paQuat a = Check(state, 1);
  const paQuat b = Check(state, 2);
  const float tolerance = CheckFloat(state, 3);
  lua_pushboolean(state, std::fabs(a.w - b.w) <= tolerance && std::fabs(a.x - b.x) <= tolerance &&
                             std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance);
  return 1;
}

// ---------------------------------------------------------------------------
// Free functions

int Normalize(lua_State* state) {
  const paQuat q = Check(state, 1);
  Push(state, q * (1.0f / std::sqrt(q.Dot(q))));
  return 1;
}

int Lerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paQuat a = Check(state, 2);
  const paQuat b = Check(state, 3);
  Push(state, a + (b - a) * t);
  return 1;
}

int Slerp(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paQuat a = Check(state, 2);
  const paQuat b = Check(state, 3);
  paQuat out;
  Push(state, paQuatSlerp(out, t, a, b, kSlerpLinearThreshold));
  return 1;
}

// The axis and angle (radians, 0 to 2π) of the rotation taking a to b.
int AxisAngleBetween(lua_State* state) {
  const paQuat a = Check(state, 1);
  const paQuat b = Check(state, 2);
  paQuat r = b * a.Conjugate();
  const float squared = r.Dot(r);
  const float length = squared <= kMathMinNormal ? 0.0f : std::sqrt(squared);
  if (length != 1.0f) r = r * (1.0f / std::sqrt(squared));
  const float angle = 2.0f * std::acos(r.w);
  const float h = std::sqrt(1.0f - r.w * r.w);
  const paVec3 axis = h > kSmallestAxisSine ? paVec3{r.x / h, r.y / h, r.z / h, 0.0f} : paVec3{1.0f, 0.0f, 0.0f, 0.0f};
  paLua::PushVec3(state, axis);
  PushFloat(state, angle);
  return 2;
}

paLuaBinder s_quatBinder(&paLua::RegisterQuat);

}  // namespace

namespace paLua {

paLuaClassRecord* GetQuatRecord() { return &s_quatRecord; }

paQuat CheckQuat(lua_State* state, int index) { return paLuaMathValue::CheckValue<paQuat>(state, &s_quatRecord, index); }

void PushQuat(lua_State* state, const paQuat& value) { paLuaMathValue::PushValue(state, &s_quatRecord, value); }

void RegisterQuat(lua_State* state) {
  paLuaMathValue::BeginValueClass<paQuat>(state, &s_quatRecord, "quat", 4, Construct);
  SetPropertyGetter(state, "x", GetX);
  SetPropertyGetter(state, "y", GetY);
  SetPropertyGetter(state, "z", GetZ);
  SetPropertyGetter(state, "w", GetW);
  SetPropertyGetter(state, "at", GetAt);
  SetPropertyGetter(state, "up", GetUp);
  SetPropertyGetter(state, "sideways", GetSideways);
  SetFunction(state, "tovec3", GetAt);
  SetFunction(state, "tovec2", ToVec2);
  SetFunction(state, "transform", Transform);
  SetFunction(state, "rotate", Transform);
  SetFunction(state, "conj", Conjugate);
  SetFunction(state, "fromAxisRot", FromAxisRot);
  SetFunction(state, "fromEuler", FromEuler);
  SetFunction(state, "fromEulerDeg", FromEulerDeg);
  SetFunction(state, "toEuler", ToEuler);
  SetFunction(state, "rotationX", RotationX);
  SetFunction(state, "rotationY", RotationY);
  SetFunction(state, "rotationZ", RotationZ);
  SetFunction(state, "fromDir2", FromDir2);
  SetFunction(state, "rotateByDir2", RotateByDir2);
  SetFunction(state, "fromSuppliedMatrix3", FromSuppliedMatrix3);
  SetFunction(state, "__mul", Multiply);
  SetFunction(state, "__add", Add);
  SetFunction(state, "__sub", Subtract);
  SetFunction(state, "__eq", Equal);
  SetFunction(state, "__tostring", ToString);
  SetFunction(state, "approxEq", ApproxEq);
  PushQuat(state, paQuat::Identity());
  paLuaMath::SetConstant(state, "Identity");
  paLuaMath::EndValueClass(state);

  SetFunction(state, "normalizeQ", Normalize);
  SetFunction(state, "rotateQ", Transform);
  SetFunction(state, "lerpQ", Lerp);
  SetFunction(state, "slerpQ", Slerp);
  SetFunction(state, "getAxisAngleBetween", AxisAngleBetween);
}

}  // namespace paLua
