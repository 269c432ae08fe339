#include "engine/luabind/math/lua_math_functions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <lua.hpp>

#include "engine/core/math/approach.h"
#include "engine/core/math/curves/scalar_curves.h"
#include "engine/core/math/curves/vec3_catmull_rom.h"
#include "engine/core/math/curves/vec3_splines.h"
#include "engine/core/math/geometry/geometric_tests_2d.h"
#include "engine/core/math/hash_noise.h"
#include "engine/core/math/scalar.h"
#include "engine/core/math/smooth_damp.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_geometric_tests.h"
#include "engine/core/math/linear_solver.h"
#include "engine/luabind/math/lua_math_stack.h"

// The free scalar library of the scripts: interpolation, easing, clamping
// and wrapping, angles, unit conversions, damping, hash noise, Gaussians,
// roots, a 3x3 solve and spline points. Every number is read as a checked
// Lua number and worked in single precision (the functions of
// src/engine/core/math), so that scripts and engine code agree to the bit.
namespace {


float CheckFloat(lua_State* state, int index) { return static_cast<float>(luaL_checknumber(state, index)); }

paTime ClampTime(paTime t, paTime low, paTime high) { return paTime::Max(paTime::Min(t, high), low); }

// The integer helpers read the low 32 bits of their arguments and answer
// signed 32-bit integers.
int32_t Align(uint32_t n, uint32_t alignment) { return static_cast<int32_t>(paAlignUp(n, alignment)); }

// Both roots, or one nil when they are not real.
int CalculateQuadraticRoot(lua_State* state) {
  const float a = CheckFloat(state, 1);
  const float b = CheckFloat(state, 2);
  const float c = CheckFloat(state, 3);
  const paQuadraticRoots roots = paSolveQuadratic(a, b, c);
  if (!roots.m_real) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushnumber(state, roots.m_first);
  lua_pushnumber(state, roots.m_second);
  return 2;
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

paVec3 CatmullRom(float t, const paVec3& p0, const paVec3& p1, const paVec3& p2, const paVec3& p3) {
  paVec3 out;
  return paVec3CatmullRom(out, t, p0, p1, p2, p3);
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

// A number that stays finite once read as a float (1e39 does not).
bool ValidFloat(float value) { return std::isfinite(value); }

// Whether the value is a vec2 or vec3 with finite x, y (and z); anything else
// is not valid.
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
  Namespace(state)
      .Function<&paLerpClamped>("lerp1")
      .Function<&paInverseLerpClamped>("rlerp1")
      .Function<&paClamp>("clamp1")
      .Function<&ClampTime>("clampTime")
      .Function<&paWrap>("wrap1")
      .Function<&paEaseInCubic>("easeIn")
      .Function<&paEaseOutCubic>("easeOut")
      .Function<&paBounceOutBetween>("bounceOut")
      .Function<&paBounceInBetween>("bounceIn")
      .Function<&paBezierClamped>("bezier")
      .Function<&paCurve>("curve")
      .Function<&paSmoothstep>("smoothstep")
      .Function<&paSmootherstep>("smootherstep")
      .Function<&paSmootheststep>("smootheststep")
      .Function<&paSmoothstepDerivative>("smoothstepDifferential")
      .Function<&paLerpToward>("lerpToward1")
      .Function<&paLerpAnglesDegrees>("lerpAngles")
      .Function<&paAngleDifferenceDegrees>("angleDiff")
      .Function<&paRadiansToDegrees>("radiansToDegrees")
      .Function<&paDegreesToRadians>("degreesToRadians")
      .Function<&paMphToKph>("mphToKph")
      .Function<&paKphToMph>("kphToMph")
      .Function<&paDistanceFromValue>("distanceFromValue")
      .Function<&paGaussian>("gaussian")
      .Function<&paGaussianBellY>("solveGaussianForY")
      .Function<&paGaussianBellX>("solveGaussianForX")
      .Function("calculateQuadraticRoot", CalculateQuadraticRoot)
      .Function<&Align>("align")
      .Function<&paLog2OfPowerOfTwo>("log2")
      .Function<&paHashNoise>("noise")
      .Function<&paHashNoise2D>("noise2D")
      .Function<&paHashNoiseRanged>("rangedNoise")
      .Function("smoothDamp1", SmoothDamp1)
      .Function<&paVec2Accelerate>("accelerate2")
      .Function<&paVec3QuadraticBezier>("vec3Bezier3")
      .Function<&CatmullRom>("vec3CatmullRom")
      .Function<&paVec3CubicHermite>("vec3CubicHermiteSpline")
      .Function("gaussianEliminationFromArray", GaussianEliminationFromArray)
      .Function<&ValidFloat>("validFloat")
      .Function("validVec", ValidVec)
      // Geometric helpers that scripts have always found beside the scalar ones.
      .Function<&ClosestPointsBetweenLines>("closestPointsBetweenLines")
      .Function<&paFociEllipseContains>("ellipseContains")
      .Function<&paIsWithinBounds>("isWithinBounds");
}

}  // namespace paLua
