#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/containers/vector.h"
#include "engine/core/math/curves/bezier_curve.h"
#include "engine/core/math/curves/bezier_segment.h"
#include "engine/core/math/curves/easing.h"
#include "engine/core/math/curves/linear_regression.h"
#include "engine/core/math/curves/magic_spline.h"
#include "engine/core/math/eight_way_direction.h"
#include "engine/luabind/math/lua_math_records.h"
#include "engine/luabind/math/math_faces_fixture.h"

namespace {

using CurveFacesTest = MathFacesTest;

std::string Vec3Text(const paVec3& v) { return "vec3(" + FloatText(v.x) + ", " + FloatText(v.y) + ", " + FloatText(v.z) + ")"; }

std::vector<LuaValue> Xyz(const paVec3& v) {
  return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

struct SegmentCase {
  paVec3 a1, c1, c2, a2;
};

const SegmentCase kSegments[] = {
    {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}},          // straight
    {{0, 0, 0, 0}, {1, 2, 0, 0}, {3, 2, 1, 0}, {4, 0, 1, 0}},          // an arch
    {{0, 0, 0, 0}, {4, 1, 0, 0}, {-2, 1, 0, 0}, {2, 0, 0, 0}},         // x rises, falls, rises
    {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}},          // a point
};

std::string MakeSegment(const SegmentCase& s) {
  return "CBezierSegment(" + Vec3Text(s.a1) + ", " + Vec3Text(s.c1) + ", " + Vec3Text(s.c2) + ", " + Vec3Text(s.a2) +
         ")";
}

// Points, lengths and crossings of segments, each against the native
// segment built from the same points.
TEST_F(CurveFacesTest, BezierSegmentsEqualTheNativeSegment) {
  for (const SegmentCase& c : kSegments) {
    const CBezierSegment segment(c.a1, c.c1, c.c2, c.a2);
    const std::string make = "local s = " + MakeSegment(c) + " ";
    EXPECT_TRUE(Returns(make + "return s.arcLength", {static_cast<double>(segment.GetArcLength())}));
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
      paVec3 point;
      segment.Interpolate(point, t);
      const LuaValues lua = Evaluate(make + "local p = s:interpolate(" + FloatText(t) + ") return p.x, p.y, p.z");
      EXPECT_EQ(lua.values, Xyz(point)) << lua.Describe();
    }
    for (float x : {-1.0f, 0.5f, 1.0f, 1.5f, 2.9f, 5.0f}) {
      for (float steps : {0.0f, 1.0f, 4.5f, 20.0f, 100.0f}) {
        paVector<float> found;
        segment.GetTForX(x, steps, found);
        std::vector<LuaValue> expected;
        for (float t : found) expected.emplace_back(static_cast<double>(t));
        const std::string args = "(" + FloatText(x) + ", " + FloatText(steps) + ")";
        const LuaValues lua = Evaluate(make + "return unpack(s:getTForX" + args + ")");
        EXPECT_EQ(lua.values, expected) << args << " " << lua.Describe();
        EXPECT_TRUE(Returns(make + "return s:getTForXOneResult" + args,
                            {static_cast<double>(segment.GetTForXOneResult(x, steps))}));
      }
    }
  }
  // A ground-plane segment from a table of vec2.
  const CBezierSegment ground = CBezierSegment::FromGroundPoints({0, 1}, {1, 3}, {2, -1}, {4, 0});
  paVec3 point;
  ground.Interpolate(point, 0.3f);
  std::vector<LuaValue> expected = Xyz(point);
  expected.emplace_back(static_cast<double>(ground.GetArcLength()));
  const LuaValues lua = Evaluate("local s = CBezierSegment.From2d{a1 = vec2(0, 1), c1 = vec2(1, 3), "
                                 "c2 = vec2(2, -1), a2 = vec2(4, 0)} local p = s:interpolate(0.3) "
                                 "return p.x, p.y, p.z, s.arcLength");
  EXPECT_EQ(lua.values, expected) << lua.Describe();
}

// A curve grown point by point from Lua against the native curve grown the
// same way, with and without handles, evaluated across and past its length.
TEST_F(CurveFacesTest, BezierCurvesEqualTheNativeCurve) {
  struct Added {
    paVec3 first, second;
    bool hasHandle;
    paVec3 handle;
  };
  const Added added[] = {
      {{0, 0, 0, 0}, {1, 1, 0, 0}, false, {}},
      {{3, 0, 0, 0}, {2, 1, 0, 0}, true, {9, 9, 9, 0}},  // the first segment ignores the handle
      {{5, -1, 0, 0}, {6, 0, 0, 0}, false, {}},
      {{8, 3, 1, 0}, {9, 0, 2, 0}, true, {7, 3, 0, 0}},
  };
  CBezierCurve curve;
  std::string script = "local c = CBezierCurve() ";
  const float fractions[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f};
  for (const Added& a : added) {
    ASSERT_TRUE(curve.AddPoint({a.first, a.second}, a.hasHandle ? &a.handle : nullptr));
    script += "c:addBezierPoint(CBezierPoint(" + Vec3Text(a.first) + ", " + Vec3Text(a.second) + ")" +
              (a.hasHandle ? ", " + Vec3Text(a.handle) : std::string()) + ") ";
    std::vector<LuaValue> expected;
    std::string read = "local t = {} ";
    for (float x : fractions) {
      paVec3 point;
      const std::vector<LuaValue> xyz = Xyz(curve.Interpolate(point, x));
      expected.insert(expected.end(), xyz.begin(), xyz.end());
      read += "do local p = c:interpolate(" + FloatText(x) + ") t[#t + 1] = p.x t[#t + 1] = p.y t[#t + 1] = p.z end ";
    }
    const LuaValues lua = Evaluate(script + read + "return unpack(t)");
    EXPECT_EQ(lua.values, expected) << script << "\n" << lua.Describe();
  }
  EXPECT_TRUE(Returns("local c = CBezierCurve() c:debugRender2D(10, vec2(0, 0)) local p = c:interpolate(0.5) "
                      "return p.x, p.y, p.z",
                      {0.0, 0.0, 0.0}));
}

TEST_F(CurveFacesTest, BezierArgumentErrors) {
  ASSERT_TRUE(Runs("s = CBezierSegment(vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 0, 0), vec3(3, 0, 0))"));
  ExpectErrors({
      {"s:getTForX(1, 1048577)", "at most 1048576 steps"},
      {"s:getTForX(1, 1e30)", "at most 1048576 steps"},
      {"s:getTForX(1, math.huge)", "at most 1048576 steps"},
      {"s:getTForXOneResult(1, 2e6)", "at most 1048576 steps"},
      {"s:getTForX(1)", "number expected"},
      {"CBezierSegment(1, 2, 3, 4)", "vec3"},
      {"CBezierSegment.From2d{a1 = vec2(0, 0), c1 = vec2(1, 0), a2 = vec2(3, 0)}", "field 'c2' must be a vec2"},
      {"CBezierSegment.From2d{a1 = vec2(0, 0), c1 = 5, c2 = vec2(1, 0), a2 = vec2(3, 0)}", "field 'c1' must be a vec2"},
      {"CBezierSegment.From2d(5)", "table expected"},
      {"CBezierCurve():addBezierPoint(vec3(0, 0, 0))", "CBezierPoint"},
      {"CBezierCurve():addBezierPoint(CBezierPoint(vec3(), vec3()), 5)", "vec3"},
      {"CBezierCurve.interpolate(s, 0.5)", "CBezierCurve"},
  });
  // The largest walk allowed still answers.
  EXPECT_TRUE(Returns("return #s:getTForX(1.5, 1048576), s:getTForXOneResult(-1, -5)", {1, 1.0}));
}

// Every easing curve through the enum against paEase, with and without a
// duration.
TEST_F(CurveFacesTest, EasingEqualsTheNativeCurves) {
  static const char* const kNames[] = {
      "Linear",      "SineOut",   "QuadraticOut", "QuadraticIn", "QuadraticInOut", "QuintIn",    "QuintOut",
      "SeptOut",     "DecOut",    "CubicOut",     "BounceOut",   "BounceIn",       "BounceInOut", "BackOut",
      "BackIn",      "BackInOut", "ExpoOut",      "ExpoIn",      "ElasticOut",     "ElasticIn",
  };
  static_assert(std::size(kNames) == static_cast<size_t>(EEasingType::Count));
  struct Args {
    float t, start, change, duration;
  };
  const Args args[] = {{0, 10, 2, 2}, {1, 10, 2, 2}, {2, 10, 2, 2}, {0.3f, -1, 4, 1}, {0.75f, 0, 1, 1},
                       {0.5f, 3, -6, 1}, {1.7f, 0, 1, 3}};
  for (int32_t type = 0; type < static_cast<int32_t>(EEasingType::Count); ++type) {
    const std::string name = std::string("EEasingType.") + kNames[type];
    EXPECT_TRUE(Returns("return " + name + ":toInt()", {type}));
    for (const Args& a : args) {
      const double expected = paEase(static_cast<EEasingType>(type), a.t, a.start, a.change, a.duration);
      EXPECT_TRUE(Returns("return EasingFunctions.lua_EasingFunction(" + name + ", " + FloatText(a.t) + ", " +
                              FloatText(a.start) + ", " + FloatText(a.change) + ", " + FloatText(a.duration) + ")",
                          {expected}));
    }
    const double withoutDuration = paEase(static_cast<EEasingType>(type), 0.4f, 1, 2, 1);
    EXPECT_TRUE(Returns("return EasingFunctions.lua_EasingFunction(" + name + ", 0.4, 1, 2), "
                        "EasingFunctions.lua_EasingFunction(" + name + ", 0.4, 1, 2, nil)",
                        {withoutDuration, withoutDuration}));
  }
  EXPECT_TRUE(Returns("return EEasingType.Count, EEasingType.DefaultValue == EEasingType.Linear", {20, true}));
  ExpectErrors({
      {"EasingFunctions.lua_EasingFunction(3, 0.5, 0, 1)", "EEasingType"},
      {"EasingFunctions.lua_EasingFunction(EEightWayDirection.Up, 0.5, 0, 1)", "EEasingType"},
      {"EasingFunctions.lua_EasingFunction(EEasingType.Linear, 'soon', 0, 1)", "number expected"},
  });
}

TEST_F(CurveFacesTest, DirectionsEqualTheNativeSectors) {
  static const char* const kNames[] = {"Up",        "Up_Left",    "Up_Right", "Left",
                                       "Right",     "Down_Left",  "Down_Right", "Down"};
  for (float degrees : {0.0f, 22.5f, 22.6f, 45.0f, 67.5f, 90.0f, 112.6f, 157.5f, 157.6f, 180.0f, -180.0f, -22.5f,
                        -22.6f, -90.0f, -135.0f, -157.6f, 400.0f}) {
    const auto direction = static_cast<int32_t>(paEightWayDirectionFromAngle(degrees));
    EXPECT_TRUE(Returns("local d = EightWayDirection.fromAngle(" + FloatText(degrees) + ") return d:toInt(), "
                        "d == EEightWayDirection." + kNames[direction],
                        {direction, true}))
        << degrees;
  }
  EXPECT_TRUE(Returns("return EEightWayDirection.Count, tostring(EEightWayDirection.DefaultValue)", {8, "Up"}));
  EXPECT_TRUE(Fails("EightWayDirection.fromAngle('up')", "number expected"));
}

// Fits from Lua against native fits of the same points, including the
// toggle of a second "calculate".
TEST_F(CurveFacesTest, LinearRegressionEqualsTheNativeFit) {
  const std::vector<std::vector<paVec2>> sets = {
      {{0, 1}, {1, 3}, {2, 5}},
      {{0, 0}, {1, 1}},
      {{1, 2}, {1, 3}, {1, 4}},
      {{-2, 0.5f}, {0.5f, 1}, {3, -2}, {4, 7}, {9, 1.25f}},
  };
  for (const std::vector<paVec2>& points : sets) {
    CLinearRegression fit;
    std::string script = "local f = CLinearRegression() ";
    for (const paVec2& p : points) {
      fit.AddPoint(p);
      script += "f:addPoint(vec2(" + FloatText(p.x) + ", " + FloatText(p.y) + ")) ";
    }
    std::vector<LuaValue> expected;
    for (int round = 0; round < 3; ++round) {
      expected.emplace_back(fit.Calculate());
      expected.emplace_back(fit.IsValid());
      expected.emplace_back(static_cast<double>(fit.GetOffset()));
      expected.emplace_back(static_cast<double>(fit.GetMultiplier()));
      expected.emplace_back(static_cast<double>(fit.EstimateY(2.5f)));
    }
    const LuaValues lua =
        Evaluate(script + "local t = {} for i = 1, 3 do t[#t + 1] = f:calculate() t[#t + 1] = f.valid "
                          "t[#t + 1] = f:getOffset() t[#t + 1] = f:getMultiplier() t[#t + 1] = f:estimateY(2.5) end "
                          "return unpack(t)");
    EXPECT_EQ(lua.values, expected) << script << "\n" << lua.Describe();
  }
  ExpectErrors({
      {"CLinearRegression():addPoint(1, 2)", "vec2"},
      {"CLinearRegression():estimateY()", "number expected"},
      {"CLinearRegression().valid = true", "valid"},
  });
}

// Moves come from engine code only; their debug drawing checks its time.
TEST_F(CurveFacesTest, MagicSplinesFromEngineCode) {
  CMagicSpline spline;
  SetGlobalObject("spline", *paLua::GetMagicSplineRecord(), &spline);
  EXPECT_TRUE(Runs("spline:debugRender(1.5)"));
  EXPECT_TRUE(Fails("spline:debugRender('later')", "Time"));
  EXPECT_TRUE(Fails("CMagicSpline()", "CMagicSpline"));
  lua_pushnil(L);
  lua_setglobal(L, "spline");
  FullGc();
}

}  // namespace
