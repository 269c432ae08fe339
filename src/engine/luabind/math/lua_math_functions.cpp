#include "engine/luabind/math/lua_math_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <lua.hpp>

#include "engine/core/math/curves/easing.h"
#include "engine/core/math/math_constants.h"
#include "engine/core/math/curves/vec3_catmull_rom.h"
#include "engine/core/math/smooth_damp.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_time_argument.h"
#include "engine/luabind/math/lua_geometric_tests.h"
#include "engine/luabind/math/lua_math_support.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/types/small_routines.h"

// The free scalar library of the scripts: interpolation, easing, clamping
// and wrapping, angles, unit conversions, damping, hash noise, Gaussians,
// roots, a 3x3 solve and spline points. Every number is read as a checked
// Lua number and worked in single precision, so that scripts and engine code
// agree to the bit.
namespace {

constexpr float kKilometresPerMile = 1.60934f;
constexpr float kMilesPerKilometre = 0.62137276f;
constexpr float kInverseSqrtTwoPi = 0.3989423f;

float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

// The low 32 bits of an integer argument, for the wrapping integer helpers.
uint32_t CheckUInt32(lua_State* state, int index) {
  return static_cast<uint32_t>(static_cast<int64_t>(luaL_checkinteger(state, index)));
}

float Clamp01(float t) { return std::max(std::min(t, 1.0f), 0.0f); }

int PushFloat(lua_State* state, float value) {
  lua_pushnumber(state, value);
  return 1;
}

int Lerp1(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  return PushFloat(state, (b - a) * Clamp01(t) + a);
}

// Never divides by zero: an empty range answers by the side of v.
int RLerp1(lua_State* state) {
  const float v = CheckFloat(state, 1);
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  float result;
  if (a >= b) {
    if (v >= a) {
      result = 0.0f;
    } else if (v > b) {
      result = (v - a) / (b - a);
    } else {
      result = 1.0f;
    }
  } else if (v <= a) {
    result = 0.0f;
  } else if (v >= b) {
    result = 1.0f;
  } else {
    result = (v - a) / (b - a);
  }
  return PushFloat(state, result);
}

int Clamp1(lua_State* state) {
  const float v = CheckFloat(state, 1);
  const float lo = CheckFloat(state, 2);
  const float hi = CheckFloat(state, 3);
  return PushFloat(state, std::max(std::min(v, hi), lo));
}

int ClampTime(lua_State* state) {
  paTime t;
  paTime lo;
  paTime hi;
  paLua::ToTime(state, 1, t);
  paLua::ToTime(state, 2, lo);
  paLua::ToTime(state, 3, hi);
  int64_t clamped = std::max(std::min(t.GetMicroseconds(), hi.GetMicroseconds()), lo.GetMicroseconds());
  paLuaClassRecord* record = paLua::GetTimeClassRecord();
  if (!record) return luaL_error(state, "clampTime: the Time class is not registered");
  return record->m_push(state, record, &clamped);
}

int Wrap1(lua_State* state) {
  const float v = CheckFloat(state, 1);
  const float lo = CheckFloat(state, 2);
  const float hi = CheckFloat(state, 3);
  const float d = v - lo;
  const float r = hi - lo;
  float q = d / r;
  // Floored only where it fits an int32; beyond, q is already whole.
  if (q >= -2147483648.0f && q < 2147483648.0f) {
    int32_t whole = static_cast<int32_t>(q);
    if (q < 0.0f && static_cast<float>(whole) != q) --whole;
    q = static_cast<float>(whole);
  }
  return PushFloat(state, d - q * r + lo);
}

int EaseIn(lua_State* state) {
  const float u = Clamp01(CheckFloat(state, 1));
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  return PushFloat(state, (b - a) * (u * u * u) + a);
}

int EaseOut(lua_State* state) {
  const float u = Clamp01(CheckFloat(state, 1));
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  const float rest = 1.0f - u;
  return PushFloat(state, b - (b - a) * (rest * rest * rest));
}

float BounceOut(float t, float a, float b) { return paEaseBounceOut(Clamp01(t), a, b - a, 1.0f); }

int BounceOutFunction(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  return PushFloat(state, BounceOut(t, a, b));
}

int BounceInFunction(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  return PushFloat(state, b - BounceOut(1.0f - t, a, b));
}

// The cubic Bezier through control values d (u = 0), c, b, a (u = 1) in
// power form.
float BezierPower(float u, float a, float b, float c, float d) {
  const float k1 = 3.0f * (c - d);
  const float k2 = 3.0f * (b - c) - k1;
  const float k3 = a - d - k1 - k2;
  return d + k1 * u + k2 * (u * u) + k3 * (u * u * u);
}

int Bezier(lua_State* state) {
  const float u = Clamp01(CheckFloat(state, 1));
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  const float c = CheckFloat(state, 4);
  const float d = CheckFloat(state, 5);
  return PushFloat(state, BezierPower(u, a, b, c, d));
}

int Curve(lua_State* state) {
  const float u = Clamp01(CheckFloat(state, 1));
  const float a = CheckFloat(state, 2);
  const float b = CheckFloat(state, 3);
  return PushFloat(state, BezierPower(u, b, 0.0f, 1.0f, a));
}

int Smoothstep(lua_State* state) {
  const float x = CheckFloat(state, 1);
  return PushFloat(state, (3.0f - 2.0f * x) * (x * x));
}

int Smootherstep(lua_State* state) {
  const float x = CheckFloat(state, 1);
  return PushFloat(state, (x * x * x) * (x * (6.0f * x - 15.0f) + 10.0f));
}

int Smootheststep(lua_State* state) {
  const float x = CheckFloat(state, 1);
  return PushFloat(state, (x * x * x * x) * (x * (x * (70.0f - 20.0f * x) - 84.0f) + 35.0f));
}

int SmoothstepDifferential(lua_State* state) {
  const float x = CheckFloat(state, 1);
  return PushFloat(state, 6.0f * x * (1.0f - x));
}

int LerpToward1(lua_State* state) {
  const float a = CheckFloat(state, 1);
  const float b = CheckFloat(state, 2);
  const float rate = CheckFloat(state, 3);
  const float p = CheckFloat(state, 4);
  const float f = std::max(std::min(std::pow(1.0f - rate, p), 1.0f), 0.0f);
  return PushFloat(state, b + (a - b) * f);
}

float IntoTurn(float degrees) { return std::fmod(degrees < 0.0f ? degrees + 360.0f : degrees, 360.0f); }

// The result is not brought back into [0, 360): callers compare it with the
// unwrapped ends.
int LerpAngles(lua_State* state) {
  const float t = CheckFloat(state, 1);
  float a = IntoTurn(CheckFloat(state, 2));
  float b = IntoTurn(CheckFloat(state, 3));
  if (b - a > 180.0f) {
    a += 360.0f;
  } else if (b - a < -180.0f) {
    b += 360.0f;
  }
  return PushFloat(state, a + (b - a) * Clamp01(t));
}

int AngleDiff(lua_State* state) {
  const float a = CheckFloat(state, 1);
  const float b = CheckFloat(state, 2);
  float c = std::fabs(a - b);
  if (c >= 180.0f) {
    const float a2 = a < 0.0f ? a + 360.0f : a;
    const float b2 = b < 0.0f ? b + 360.0f : b;
    c = std::fabs(a2 - b2);
  }
  return PushFloat(state, c);
}

int RadiansToDegrees(lua_State* state) { return PushFloat(state, CheckFloat(state, 1) * kRadiansToDegrees); }
int DegreesToRadians(lua_State* state) { return PushFloat(state, CheckFloat(state, 1) * kDegreesToRadians); }
int MphToKph(lua_State* state) { return PushFloat(state, CheckFloat(state, 1) * kKilometresPerMile); }
int KphToMph(lua_State* state) { return PushFloat(state, CheckFloat(state, 1) * kMilesPerKilometre); }

int DistanceFromValue(lua_State* state) {
  const float v = CheckFloat(state, 1);
  const float m = CheckFloat(state, 2);
  const float folded = v <= m ? v : 2.0f * m - v;
  return PushFloat(state, std::max(folded, 0.0f));
}

int Gaussian(lua_State* state) {
  const float x = CheckFloat(state, 1);
  const float mu = CheckFloat(state, 2);
  const float sigma = CheckFloat(state, 3);
  const float offset = x - mu;
  return PushFloat(state, std::exp((offset * offset) / (-2.0f * sigma * sigma)) * (kInverseSqrtTwoPi / sigma));
}

int SolveGaussianForY(lua_State* state) {
  const float h = CheckFloat(state, 1);
  const float w = CheckFloat(state, 2);
  const float x = CheckFloat(state, 3);
  return PushFloat(state, h * std::exp(-((x * x) / w)));
}

int SolveGaussianForX(lua_State* state) {
  const float h = CheckFloat(state, 1);
  const float w = CheckFloat(state, 2);
  const float y = CheckFloat(state, 3);
  return PushFloat(state, std::sqrt(-(std::log(y / h) * w)));
}

int CalculateQuadraticRoot(lua_State* state) {
  const float a = CheckFloat(state, 1);
  const float b = CheckFloat(state, 2);
  const float c = CheckFloat(state, 3);
  const float discriminant = b * b - 4.0f * a * c;
  if (!(discriminant >= 0.0f)) {
    lua_pushnil(state);
    return 1;
  }
  const float root = std::sqrt(discriminant);
  const float halfOverA = 0.5f / a;
  lua_pushnumber(state, (-b - root) * halfOverA);
  lua_pushnumber(state, (root - b) * halfOverA);
  return 2;
}

int Align(lua_State* state) {
  const uint32_t n = CheckUInt32(state, 1);
  const uint32_t a = CheckUInt32(state, 2);
  lua_pushinteger(state, static_cast<int32_t>((n - 1u + a) & (0u - a)));
  return 1;
}

int Log2(lua_State* state) {
  const uint32_t n = CheckUInt32(state, 1);
  lua_pushinteger(state, __builtin_ctz(n | 0x80000000u));
  return 1;
}

float HashNoise(uint32_t n) {
  n ^= n << 17;
  const uint32_t h = (n * (n * n * 16127u + 514229u) - 771171059u) & 0x7fffffffu;
  return static_cast<float>(1.0 - static_cast<double>(h) * (1.0 / 1073741824.0));
}

int Noise(lua_State* state) { return PushFloat(state, HashNoise(CheckUInt32(state, 1))); }

int Noise2D(lua_State* state) {
  const uint32_t x = CheckUInt32(state, 1);
  const uint32_t y = CheckUInt32(state, 2);
  return PushFloat(state, HashNoise(y * 57u + x));
}

int RangedNoise(lua_State* state) {
  const uint32_t n = CheckUInt32(state, 1);
  const float lo = CheckFloat(state, 2);
  const float hi = CheckFloat(state, 3);
  return PushFloat(state, lo + (hi - lo) * (HashNoise(n) + 1.0f) * 0.5f);
}

// A critically damped spring that never passes the target.
int SmoothDamp1(lua_State* state) {
  const float current = CheckFloat(state, 1);
  const float target = CheckFloat(state, 2);
  const float velocity = CheckFloat(state, 3);
  const float smoothTime = CheckFloat(state, 4);
  const float maxSpeed = CheckFloat(state, 5);
  const float dt = CheckFloat(state, 6);
  const paSmoothDampStep<float> step = paSmoothDamp(current, target, velocity, smoothTime, maxSpeed, dt);
  lua_pushnumber(state, step.position);
  lua_pushnumber(state, step.velocity);
  return 2;
}

int Accelerate2(lua_State* state) {
  const paVec2 a = paLua::CheckVec2(state, 1);
  const paVec2 b = paLua::CheckVec2(state, 2);
  const float s = CheckFloat(state, 3);
  const float dt = CheckFloat(state, 4);
  const paVec2 delta = b - a;
  const float length = delta.Length();
  if (length >= kMathEpsilon) {
    const float f = s * dt / length;
    if (f < 1.0f) {
      paLua::PushVec2(state, a + delta * f);
      return 1;
    }
  }
  paLua::PushVec2(state, b);
  return 1;
}

int Vec3Bezier3(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 p0 = paLua::CheckVec3(state, 2);
  const paVec3 p1 = paLua::CheckVec3(state, 3);
  const paVec3 p2 = paLua::CheckVec3(state, 4);
  const float rest = 1.0f - t;
  paLua::PushVec3(state, p0 * (rest * rest) + p1 * (2.0f * t * rest) + p2 * (t * t));
  return 1;
}

int Vec3CatmullRom(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 p0 = paLua::CheckVec3(state, 2);
  const paVec3 p1 = paLua::CheckVec3(state, 3);
  const paVec3 p2 = paLua::CheckVec3(state, 4);
  const paVec3 p3 = paLua::CheckVec3(state, 5);
  paVec3 out;
  paLua::PushVec3(state, paVec3CatmullRom(out, t, p0, p1, p2, p3));
  return 1;
}

int Vec3CubicHermiteSpline(lua_State* state) {
  const float t = CheckFloat(state, 1);
  const paVec3 p0 = paLua::CheckVec3(state, 2);
  const paVec3 m0 = paLua::CheckVec3(state, 3);
  const paVec3 p1 = paLua::CheckVec3(state, 4);
  const paVec3 m1 = paLua::CheckVec3(state, 5);
  const float t2 = t * t;
  const float t3 = t2 * t;
  const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
  const float h10 = t3 - 2.0f * t2 + t;
  const float h01 = 3.0f * t2 - 2.0f * t3;
  const float h11 = t3 - t2;
  paLua::PushVec3(state, p0 * h00 + m0 * h10 + p1 * h01 + m1 * h11);
  return 1;
}

// Enters the pair (key at -2, value at -1) into the augmented matrix. A key
// outside 1 to 12 names no entry and is rejected rather than written past
// the matrix.
void StoreSystemEntry(lua_State* state, float rows[3][4]) {
  if (lua_type(state, -2) != LUA_TNUMBER) luaL_argerror(state, 1, "keys must be integers from 1 to 12");
  const lua_Integer key = lua_tointeger(state, -2);
  if (key < 1 || key > 12) luaL_argerror(state, 1, "keys must be integers from 1 to 12");
  if (!lua_isnumber(state, -1)) luaL_argerror(state, 1, "values must be numbers");
  const int32_t entry = static_cast<int32_t>(key - 1);
  rows[entry / 4][entry % 4] = static_cast<float>(lua_tonumber(state, -1));
}

int GaussianEliminationFromArray(lua_State* state) {
  luaL_checktype(state, 1, LUA_TTABLE);
  float rows[3][4] = {};
  if (luaL_getmetafield(state, 1, "__pairs")) {
    // The metamethod gives the iterator, its state and the first key.
    lua_pushvalue(state, 1);
    lua_call(state, 1, 3);
    const int iterator = lua_gettop(state) - 2;
    for (;;) {
      lua_pushvalue(state, iterator);
      lua_pushvalue(state, iterator + 1);
      lua_pushvalue(state, iterator + 2);
      lua_call(state, 2, 2);
      if (lua_isnil(state, -2)) break;
      StoreSystemEntry(state, rows);
      lua_pop(state, 1);
      lua_replace(state, iterator + 2);
    }
    lua_settop(state, 1);
  } else {
    lua_pushnil(state);
    while (lua_next(state, 1)) {
      StoreSystemEntry(state, rows);
      lua_pop(state, 1);
    }
  }
  float solution[3];
  paSolveLinear3x3(rows, solution);
  lua_createtable(state, 3, 0);
  for (int i = 0; i < 3; ++i) {
    lua_pushnumber(state, solution[i]);
    lua_rawseti(state, -2, i + 1);
  }
  return 1;
}

int ValidFloat(lua_State* state) {
  lua_pushboolean(state, std::isfinite(CheckFloat(state, 1)));
  return 1;
}

int ValidVec(lua_State* state) {
  bool valid = false;
  if (const auto* v2 = static_cast<const paVec2*>(paLua::ToObject(state, paLua::GetVec2Record(), 1))) {
    valid = std::isfinite(v2->x) && std::isfinite(v2->y);
  } else if (const auto* v3 = static_cast<const paVec3*>(paLua::ToObject(state, paLua::GetVec3Record(), 1))) {
    valid = std::isfinite(v3->x) && std::isfinite(v3->y) && std::isfinite(v3->z);
  }
  lua_pushboolean(state, valid);
  return 1;
}

paLuaBinder s_mathFunctionsBinder(&paLua::RegisterMathFunctions);

}  // namespace

namespace paLua {

void RegisterMathFunctions(lua_State* state) {
  using paLuaMath::SetFunction;
  SetFunction(state, "lerp1", Lerp1);
  SetFunction(state, "rlerp1", RLerp1);
  SetFunction(state, "clamp1", Clamp1);
  SetFunction(state, "clampTime", ClampTime);
  SetFunction(state, "wrap1", Wrap1);
  SetFunction(state, "easeIn", EaseIn);
  SetFunction(state, "easeOut", EaseOut);
  SetFunction(state, "bounceOut", BounceOutFunction);
  SetFunction(state, "bounceIn", BounceInFunction);
  SetFunction(state, "bezier", Bezier);
  SetFunction(state, "curve", Curve);
  SetFunction(state, "smoothstep", Smoothstep);
  SetFunction(state, "smootherstep", Smootherstep);
  SetFunction(state, "smootheststep", Smootheststep);
  SetFunction(state, "smoothstepDifferential", SmoothstepDifferential);
  SetFunction(state, "lerpToward1", LerpToward1);
  SetFunction(state, "lerpAngles", LerpAngles);
  SetFunction(state, "angleDiff", AngleDiff);
  SetFunction(state, "radiansToDegrees", RadiansToDegrees);
  SetFunction(state, "degreesToRadians", DegreesToRadians);
  SetFunction(state, "mphToKph", MphToKph);
  SetFunction(state, "kphToMph", KphToMph);
  SetFunction(state, "distanceFromValue", DistanceFromValue);
  SetFunction(state, "gaussian", Gaussian);
  SetFunction(state, "solveGaussianForY", SolveGaussianForY);
  SetFunction(state, "solveGaussianForX", SolveGaussianForX);
  SetFunction(state, "calculateQuadraticRoot", CalculateQuadraticRoot);
  SetFunction(state, "align", Align);
  SetFunction(state, "log2", Log2);
  SetFunction(state, "noise", Noise);
  SetFunction(state, "noise2D", Noise2D);
  SetFunction(state, "rangedNoise", RangedNoise);
  SetFunction(state, "smoothDamp1", SmoothDamp1);
  SetFunction(state, "accelerate2", Accelerate2);
  SetFunction(state, "vec3Bezier3", Vec3Bezier3);
  SetFunction(state, "vec3CatmullRom", Vec3CatmullRom);
  SetFunction(state, "vec3CubicHermiteSpline", Vec3CubicHermiteSpline);
  SetFunction(state, "gaussianEliminationFromArray", GaussianEliminationFromArray);
  SetFunction(state, "validFloat", ValidFloat);
  SetFunction(state, "validVec", ValidVec);
  // Geometric helpers that scripts have always found beside the scalar ones.
  SetFunction(state, "closestPointsBetweenLines", paLuaGeometry::ClosestPointsBetweenLines);
  SetFunction(state, "ellipseContains", paLuaGeometry::EllipseContains);
  SetFunction(state, "isWithinBounds", paLuaGeometry::IsWithinBounds);
}

}  // namespace paLua
