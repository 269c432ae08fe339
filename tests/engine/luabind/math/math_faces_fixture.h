#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <lua.hpp>
#include <string>

#include "engine/luabind/lua_test_fixture.h"
#include "engine/luabind/math/lua_bezier.h"
#include "engine/luabind/math/lua_easing.h"
#include "engine/luabind/math/lua_measurement.h"
#include "engine/luabind/math/lua_normal_random.h"
#include "engine/luabind/math/lua_random.h"
#include "engine/luabind/math/lua_regression.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

// A float as Lua source text that reads back as exactly that float.
inline std::string FloatText(float x) {
  char text[32];
  snprintf(text, sizeof(text), "%.9g", static_cast<double>(x));
  return text;
}

// The script faces of the random numbers, curves, easing, measurements and
// noise, registered in the globals with the vectors they take, so that each
// test can set a Lua call beside the native call with the same inputs.
class MathFacesTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterVec2);
    RunRegistrar(paLua::RegisterVec3);
    RunRegistrar(paLua::RegisterRandom);
    RunRegistrar(paLua::RegisterNormalRandom);
    RunRegistrar(paLua::RegisterBezier);
    RunRegistrar(paLua::RegisterEasingAndDirections);
    RunRegistrar(paLua::RegisterRegressionAndSpline);
    RunRegistrar(paLua::RegisterMeasurementAndNoise);
  }
};
