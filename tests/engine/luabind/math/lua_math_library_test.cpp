#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/geometry/cone.h"
#include "engine/core/math/geometry/ellipse.h"
#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_time_argument.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_geometric_tests.h"
#include "engine/luabind/math/lua_math_functions.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_shapes.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

namespace {

// A stand-in for "Time" (microseconds), which these functions take or give.
constinit paLuaClassRecord s_timeRecord;

void ConstructTime(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const int64_t microseconds = static_cast<int64_t>(luaL_checknumber(state, first));
  memcpy(storage, &microseconds, sizeof(microseconds));
}

int TimeMicroseconds(lua_State* state) {
  int64_t microseconds;
  memcpy(&microseconds, paLua::CheckObject(state, &s_timeRecord, 1), sizeof(microseconds));
  lua_pushnumber(state, static_cast<double>(microseconds));
  return 1;
}

class LuaMathLibraryTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterVec2(L);
    paLua::RegisterVec3(L);
    paLua::RegisterQuat(L);
    paLua::RegisterVec4AndMatrix(L);
    paLua::RegisterRanges(L);
    paLua::RegisterRectangle(L);
    paLua::RegisterFrame(L);
    paLua::RegisterMathFunctions(L);
    paLua::RegisterGeometricTests(L);
    paLua::ValueClass<int64_t>(L, &s_timeRecord, "Time")
        .Construct(ConstructTime, 1)
        .Collector()
        .IdentityEq()
        .Method("us", TimeMicroseconds)
        .End();
    paLua::SetTimeClassRecord(&s_timeRecord);
    paLua::RegisterEllipse(L);
    paLua::RegisterCone(L);
    lua_pop(L, 1);
    ASSERT_TRUE(Runs("function f(x) return string.format('%.4f', x) end "
                     "function v(p) return string.format('(%.4f %.4f)', p.x, p.y) end "
                     "function v3(p) return string.format('(%.4f %.4f %.4f)', p.x, p.y, p.z) end "
                     "function all(fn, ...) local r = {...} for i = 1, #r do r[i] = fn(r[i]) end "
                     "  return table.concat(r, ' ') end"));
  }

  void TearDown() override {
    paLua::SetTimeClassRecord(nullptr);
    BindingTest::TearDown();
  }
};

TEST_F(LuaMathLibraryTest, InterpolationClampingAndWrapping) {
  ExpectTexts({
      {"return lerp1(1.5, 10, 20)", "20"},
      {"return lerp1(-1, 10, 20)", "10"},
      {"return lerp1(0.25, 10, 20)", "12.5"},
      {"return rlerp1(5, 10, 0)", "0.5"},
      {"return rlerp1(15, 10, 0)", "0"},
      {"return rlerp1(-5, 10, 0)", "1"},
      {"return rlerp1(4, 5, 5)", "1"},
      {"return rlerp1(5, 5, 5)", "0"},
      {"return rlerp1(15, 10, 20)", "0.5"},
      {"return clamp1(5, 3, 1)", "3"},
      {"return clamp1(-2, 0, 1)", "0"},
      {"return wrap1(-0.5, 0, 1)", "0.5"},
      {"return wrap1(1, 0, 1)", "0"},
      {"return wrap1(370, 0, 360)", "10"},
      {"return wrap1(-730, 0, 360)", "350"},
      {"return clamp1('2', 0, 1)", "1"},
  });
}

TEST_F(LuaMathLibraryTest, EasingAndBezierCurves) {
  ExpectTexts({
      {"return easeIn(0.5, 0, 8)", "1"},
      {"return easeOut(0.5, 0, 8)", "7"},
      {"return easeIn(2, 0, 8)", "8"},
      {"return bounceOut(1, 0, 1)", "1"},
      {"return bounceOut(0, 2, 4)", "2"},
      {"return f(bounceOut(4/11 - 1e-6, 0, 1)) .. ' ' .. f(bounceOut(4/11, 0, 1))", "1.0000 1.0000"},
      {"return bounceIn(0, 2, 4) .. ' ' .. bounceIn(1, 2, 4)", "0 2"},
      {"return bezier(0, 1, 2, 3, 4) .. ' ' .. bezier(1, 1, 2, 3, 4)", "4 1"},
      {"return bezier(0.5, 0, 0, 1, 1)", "0.5"},
      {"return curve(0, 0.25, 0.75) .. ' ' .. curve(1, 0.25, 0.75)", "0.25 0.75"},
      {"return smoothstep(0.5) .. ' ' .. smoothstep(2)", "0.5 -4"},
      {"return smootherstep(0.5) .. ' ' .. smootheststep(0.5)", "0.5 0.5"},
      {"return smoothstepDifferential(0.5)", "1.5"},
      {"return lerpToward1(0, 10, 0.5, 1)", "5"},
      {"return lerpToward1(0, 10, 2, 1)", "10"},
  });
}

TEST_F(LuaMathLibraryTest, AnglesUnitsAndGaussians) {
  ExpectTexts({
      {"return lerpAngles(0.5, 350, 10)", "360"},
      {"return lerpAngles(0.5, 10, 350)", "360"},
      {"return lerpAngles(0.5, -90, 90)", "180"},
      {"return angleDiff(350, 10)", "340"},
      {"return angleDiff(-170, 170)", "20"},
      {"return angleDiff(30, 10)", "20"},
      {"return f(radiansToDegrees(math.pi)) .. ' ' .. f(degreesToRadians(180))", "180.0000 3.1416"},
      {"return f(mphToKph(10)) .. ' ' .. f(kphToMph(10))", "16.0934 6.2137"},
      {"return distanceFromValue(3, 5) .. ' ' .. distanceFromValue(7, 5) .. ' ' .. distanceFromValue(12, 5)",
       "3 3 0"},
      {"return f(gaussian(0, 0, 1))", "0.3989"},
      {"return f(solveGaussianForY(2, 4, 2))", "0.7358"},
      {"return f(solveGaussianForX(2, 4, solveGaussianForY(2, 4, 1.5)))", "1.5000"},
  });
  // Divisions by zero are numbers, not errors.
  EXPECT_EQ(Eval("local g = gaussian(0, 0, 0) return g ~= g or g == math.huge"), "true");
}

TEST_F(LuaMathLibraryTest, IntegersNoiseAndRoots) {
  ExpectTexts({
      {"return align(13, 8) .. ' ' .. align(16, 8)", "16 16"},
      {"return log2(64) .. ' ' .. log2(0) .. ' ' .. log2(1)", "6 31 0"},
      {"return f(noise(0))", "-0.2818"},
      {"return math.abs(noise(0) - (1 - 1376312589 / 2^30)) < 1e-7", "true"},
      {"return noise2D(3, 2) == noise(2 * 57 + 3) and noise2D(-5, 1) == noise(52)", "true"},
      {"return noise(12345) == noise(12345) and noise(1) ~= noise(2)", "true"},
      {"return math.abs(rangedNoise(7, 10, 20) - (10 + 10 * (noise(7) + 1) * 0.5)) < 1e-5", "true"},
      {"return all(tostring, calculateQuadraticRoot(1, 0, -4))", "-2 2"},
      {"return all(tostring, calculateQuadraticRoot(-1, 0, 4))", "2 -2"},
      {"return select('#', calculateQuadraticRoot(1, 0, 4)) .. tostring(calculateQuadraticRoot(1, 0, 4))",
       "1nil"},
      {"return tostring(validFloat(1e39)) .. tostring(validFloat(3e38))", "falsetrue"},
      {"return tostring(validVec(5)) .. tostring(validVec(vec2(1, 2))) .. tostring(validVec(vec3(0, 1/0, 0)))",
       "falsetruefalse"},
  });
}

TEST_F(LuaMathLibraryTest, SmoothDampApproachesWithoutPassing) {
  ASSERT_TRUE(Runs("local x, vel = 0, 0 "
                   "for i = 1, 600 do "
                   "  local nx, nv = smoothDamp1(x, 10, vel, 0.3, 1000, 1/60) "
                   "  assert(nx >= x and nx <= 10, 'moved away or passed') "
                   "  x, vel = nx, nv "
                   "end "
                   "assert(math.abs(x - 10) < 1e-3, 'did not arrive: ' .. x)"));
  EXPECT_EQ(Eval("return all(tostring, smoothDamp1(0, 10, 3, 0.3, 1000, 0))"), "0 3");
  // A step that would overshoot lands on the target and stops.
  EXPECT_EQ(Eval("return all(tostring, smoothDamp1(9.99, 10, 50, 0.3, 1000, 1))"), "10 0");
}

TEST_F(LuaMathLibraryTest, ClampTimeAnswersTimeValues) {
  ExpectTexts({
      {"return clampTime(5, 1, 2):us()", "2000000"},
      {"return clampTime(Time(1500), 0.001, 0.002):us()", "1500"},
      {"return clampTime(-1, Time(0), 3):us()", "0"},
  });
  EXPECT_TRUE(Fails("return clampTime({}, 1, 2)", "Time expected"));
}

TEST_F(LuaMathLibraryTest, SplinesAndAccelerate) {
  ExpectTexts({
      {"return v3(vec3Bezier3(0.5, vec3(0, 0, 0), vec3(1, 2, 0), vec3(2, 0, 0)))", "(1.0000 1.0000 0.0000)"},
      {"return v3(vec3CatmullRom(0, vec3(0,0,0), vec3(1,1,1), vec3(2,0,2), vec3(3,3,3)))", "(1.0000 1.0000 1.0000)"},
      {"return v3(vec3CatmullRom(1, vec3(0,0,0), vec3(1,1,1), vec3(2,0,2), vec3(3,3,3)))", "(2.0000 0.0000 2.0000)"},
      {"return v3(vec3CubicHermiteSpline(1, vec3(0,0,0), vec3(1,0,0), vec3(5,6,7), vec3(0,1,0)))",
       "(5.0000 6.0000 7.0000)"},
      {"return v3(vec3CubicHermiteSpline(0.5, vec3(0,0,0), vec3(0,0,0), vec3(4,0,0), vec3(0,0,0)))",
       "(2.0000 0.0000 0.0000)"},
      {"return v(accelerate2(vec2(0, 0), vec2(10, 0), 2, 0.5))", "(1.0000 0.0000)"},
      {"return v(accelerate2(vec2(0, 0), vec2(10, 0), 100, 1))", "(10.0000 0.0000)"},
      {"return v(accelerate2(vec2(3, 3), vec2(3, 3), 1, 1))", "(3.0000 3.0000)"},
  });
  EXPECT_TRUE(Fails("return vec3Bezier3(0, vec2(0, 0), vec3(0,0,0), vec3(0,0,0))", "vec3 expected"));
  EXPECT_TRUE(Fails("return accelerate2(vec2(0,0), vec2(1,1), 'x', 1)", "number expected"));
}

TEST_F(LuaMathLibraryTest, GaussianEliminationSolvesAndChecksKeys) {
  // 2x + y - z = 8, -3x - y + 2z = -11, -2x + y + 2z = -3: (2, 3, -1).
  ExpectTexts({
      {"local r = gaussianEliminationFromArray({2, 1, -1, 8, -3, -1, 2, -11, -2, 1, 2, -3}) "
       "return f(r[1]) .. ' ' .. f(r[2]) .. ' ' .. f(r[3])",
       "2.0000 3.0000 -1.0000"},
      // Missing entries are zero: the identity rows given sparsely.
      {"local r = gaussianEliminationFromArray({[1] = 1, [4] = 5, [6] = 1, [8] = 6, [11] = 1, [12] = 7}) "
       "return r[1] .. ' ' .. r[2] .. ' ' .. r[3]",
       "5 6 7"},
      // A "__pairs" metamethod supplies the pairs.
      {"local src = {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3} "
       "local t = setmetatable({}, {__pairs = function() return next, src, nil end}) "
       "local r = gaussianEliminationFromArray(t) return r[1] .. ' ' .. r[2] .. ' ' .. r[3]",
       "1 2 3"},
      // A singular system gives non-finite numbers, not an error.
      {"local r = gaussianEliminationFromArray({}) return r[1] ~= r[1] or math.abs(r[1]) == math.huge", "true"},
  });
  EXPECT_TRUE(Fails("return gaussianEliminationFromArray({[13] = 1})", "1 to 12"));
  EXPECT_TRUE(Fails("return gaussianEliminationFromArray({[0] = 1})", "1 to 12"));
  EXPECT_TRUE(Fails("return gaussianEliminationFromArray({x = 1})", "1 to 12"));
  EXPECT_TRUE(Fails("return gaussianEliminationFromArray({1, 'a'})", "numbers"));
  EXPECT_TRUE(Fails("return gaussianEliminationFromArray(5)", "table expected"));
}

TEST_F(LuaMathLibraryTest, ArgumentErrors) {
  const char* const chunks[] = {"return lerp1(0.5, 1)", "return noise('x')", "return smoothstep({})",
                                "return align(1)", "return smoothDamp1(0, 1, 0, 1, 1)"};
  for (const char* chunk : chunks) EXPECT_TRUE(Fails(chunk, "bad argument")) << chunk;
}

TEST_F(LuaMathLibraryTest, FrameConstructionAndConstants) {
  ExpectTexts({
      {"return tostring(frame())", "[q: 0.000 0.000 0.000 0.000][t: 0.000 0.000 0.000][s: 0.000 0.000 0.000]"},
      {"return tostring(frame.Identity())",
       "[q: 0.000 0.000 0.000 1.000][t: 0.000 0.000 0.000][s: 1.000 1.000 1.000]"},
      {"return rawequal(frame.Identity(), frame.Identity())", "true"},
      {"return tostring(frame.fromQuatPos(quat.Identity(), vec3(1, 2, 3)))",
       "[q: 0.000 0.000 0.000 1.000][t: 1.000 2.000 3.000][s: 1.000 1.000 1.000]"},
      {"return tostring(frame.fromPosFacing(vec2(1, 2), vec2(0, 1)))",
       "[q: 0.000 0.000 0.000 1.000][t: 1.000 0.000 2.000][s: 1.000 1.000 1.000]"},
      {"local q = frame.fromPosFacing(vec2(0, 0), vec2(1, 0)).q return f(q.y) .. ' ' .. f(q.w)", "0.7071 0.7071"},
      {"local q = frame.fromPosFacing(vec2(0, 0), vec2(-1, 0)).q return f(q.y) .. ' ' .. f(q.w)", "-0.7071 0.7071"},
      // +Z turned to the facing (1, 0) is world +X.
      {"return v3(frame.fromPosFacing(vec2(5, 0), vec2(1, 0)):transform3(vec3(0, 0, 1)))",
       "(6.0000 0.0000 -0.0000)"},
  });
}

TEST_F(LuaMathLibraryTest, FrameOperationsPropertiesAndEquality) {
  ExpectTexts({
      {"local a = frame.fromQuatPos(quat.Identity(), vec3(1, 2, 3)) "
       "return tostring(a:transform(a:inverse()))",
       "[q: 0.000 0.000 0.000 1.000][t: 0.000 0.000 0.000][s: 1.000 1.000 1.000]"},
      {"local a = frame.fromPosFacing(vec2(1, 2), vec2(1, 0)) "
       "return tostring(frame.fromMatrix4(a:getMatrix4()) == a) .. ' ' .. "
       "v3(frame.fromMatrix4(a:getMatrix4()).t)",
       "false (1.0000 0.0000 2.0000)"},
      {"local a = frame.Identity() local b = frame.fromQuatPos(quat.Identity(), vec3(0, 0, 0)) "
       "return tostring(a == b) .. ' ' .. tostring(a == frame())",
       "true false"},
      // Frames compare all 48 bytes: the fourth lane of s (1 in the identity, 0 from a vec3) counts.
      {"local a = frame.Identity() local b = frame.fromQuatPos(quat.Identity(), vec3(0, 0, 0)) "
       "local same = tostring(a == b) b.s = vec3(1, 1, 1) return same .. tostring(a == b)",
       "truefalse"},
      {"local a = frame() a.t = vec3(4, 5, 6) a.s = vec3(2, 2, 2) a.q = quat.Identity() "
       "local copy = frame.Identity() "
       "return v3(a:transform3(vec3(1, 1, 1))) .. ' ' .. v3(copy.t)",
       "(6.0000 7.0000 8.0000) (0.0000 0.0000 0.0000)"},
  });
  EXPECT_TRUE(Fails("local a = frame() a.t = vec2(1, 1)", "vec3 expected"));
  EXPECT_TRUE(Fails("return frame.Identity():transform(vec3(1, 1, 1))", "frame expected"));
}

TEST_F(LuaMathLibraryTest, Ranges) {
  ExpectTexts({
      {"local r = CRange(2, 4) return tostring(r:contains(4)) .. ' ' .. r:getIntervalClamped(5) .. ' ' .. "
       "r:getIntervalClamped(1) .. ' ' .. r.average .. ' ' .. r.diff .. ' ' .. r:getInterval(5)",
       "true 1 0 3 2 1.5"},
      {"local r = CRange(4, 2) return r:clamp(3) .. ' ' .. r:clamp(5) .. ' ' .. r.diff", "4 2 2"},
      {"return tostring(CRange(1, 2) + CRange(3, 4)) .. tostring(CRange(1, 2) - CRange(3, 5)) .. "
       "tostring(CRange(1, 2) * 3)",
       "[4.00, 6.00][-2.00, -3.00][3.00, 6.00]"},
      {"return tostring(CRange.blend(0.5, CRange(0, 10), CRange(10, 30)))", "[5.00, 20.00]"},
      {"local r = CRange(1, 2) local s = r r.min = 0 return tostring(s) .. tostring(CRange(1, 2) == CRange(1, 2))",
       "[0.00, 2.00]false"},
      {"local r = C2DRange(0, 10, 0, 20) return r.minX .. ' ' .. r.maxX .. ' ' .. r.minY .. ' ' .. r.maxY .. ' ' .. "
       "r:lerp(0.5, 0.5) .. ' ' .. r:munge(0.5, 0.5) .. ' ' .. tostring(r)",
       "0 10 0 20 7.5 50 [0.00, 0.00], [10.00, 20.00]"},
      {"local r = C2DRange(0, 10, 0, 20) return tostring(r:contains(10, 20)) .. tostring(r:contains(11, 1))",
       "truefalse"},
  });
  EXPECT_TRUE(Fails("return CRange(1)", "bad argument"));
  EXPECT_TRUE(Fails("return CRange(1, 2) + 1", "CRange expected"));
  EXPECT_TRUE(Fails("return C2DRange(1, 2, 3)", "bad argument"));
}

TEST_F(LuaMathLibraryTest, Rectangles) {
  ExpectTexts({
      {"local q = CRectangle(vec2(0, 0), vec2(2, 2)) return tostring(q:containsPoint(vec2(0, 1))) .. "
       "tostring(q:containsPoint(vec2(2, 1))) .. tostring(q:containsPoint(vec2(1, 1))) .. "
       "tostring(q:overlapsRect(CRectangle(vec2(2, 0), vec2(3, 1)))) .. "
       "tostring(q:overlapsRect(CRectangle(vec2(2.1, 0), vec2(3, 1))))",
       "falsefalsetruetruefalse"},
      {"local q = CRectangle(vec2(0, 0), vec2(2, 2)) q:growFromCentre(vec2(0.5, 0.5)) return v(q.min) .. v(q.max)",
       "(0.5000 0.5000)(1.5000 1.5000)"},
      {"return v(CRectangle(vec2(0, 0), vec2(2, 2)):clampPoint(vec2(5, -1))) .. "
       "v(CRectangle(vec2(2, 2), vec2(0, 0)):clampPoint(vec2(5, -1)))",
       "(2.0000 0.0000)(2.0000 0.0000)"},
      {"local q = CRectangle(vec2(0, 0), vec2(2, 2)) local c = q:clone() q.min = vec2(1, 1) "
       "return v(q.min) .. v(c.min)",
       "(1.0000 1.0000)(0.0000 0.0000)"},
      {"local q = CRectangle(vec2(0, 0), vec2(2, 4)) q:growBy(1) local a = v(q.min) .. v(q.max) "
       "q:GrowByXY(vec2(-1, 0)) q:translate(vec2(1, 1)) return a .. v(q.min) .. v(q.max) .. v(q:getCentre())",
       "(-1.0000 -1.0000)(3.0000 5.0000)(1.0000 0.0000)(3.0000 6.0000)(2.0000 3.0000)"},
      {"local q = CRectangle(vec2(0, 0), vec2(2, 4)) q:scale(2) local a = v(q.min) .. v(q.max) "
       "q:scale2(vec2(0.5, 0.25)) return a .. v(q.min) .. v(q.max)",
       "(-1.0000 -2.0000)(3.0000 6.0000)(0.0000 1.0000)(2.0000 3.0000)"},
      {"local q = CRectangle(vec2(0, 0), vec2(1, 1)) q:set(CRectangle(vec2(5, 6), vec2(7, 8))) "
       "return v(q.min) .. v(q.max)",
       "(5.0000 6.0000)(7.0000 8.0000)"},
  });
  EXPECT_TRUE(Fails("return CRectangle(vec2(0, 0))", "vec2 expected"));
  EXPECT_TRUE(Fails("local q = CRectangle(vec2(0, 0), vec2(1, 1)) q.max = 3", "vec2 expected"));
}

TEST_F(LuaMathLibraryTest, TwoDimensionalCrossings) {
  ExpectTexts({
      {"return v(lineSegmentVsLineSegment(vec2(0, 0), vec2(2, 0), vec2(1, -1), vec2(1, 1)))", "(1.0000 0.0000)"},
      {"return select('#', lineSegmentVsLineSegment(vec2(0, 0), vec2(2, 0), vec2(0, 1), vec2(2, 1)))", "0"},
      {"return all(v, lineSegmentVsCircle(vec2(-2, 0), vec2(2, 0), vec2(0, 0), 1))",
       "(-1.0000 0.0000) (1.0000 0.0000)"},
      {"return select('#', lineSegmentVsCircle(vec2(-2, 5), vec2(2, 5), vec2(0, 0), 1))", "0"},
      {"return all(v, lineSegmentVsEllipse(vec2(-5, 0), vec2(5, 0), CEllipse(vec2(0, 0), 2, 1, 0)))",
       "(-2.0000 0.0000) (2.0000 0.0000)"},
      {"return all(v, lineSegmentVsCapsule(vec2(0, -5), vec2(0, 5), vec2(-3, 0), vec2(3, 0), 1))",
       "(0.0000 1.0000) (0.0000 -1.0000)"},
      // Through two opposite corners: two points; touching one corner: one.
      {"local q = CRectangle(vec2(0, 0), vec2(2, 2)) "
       "return all(v, lineSegmentVsRectangle(vec2(-1, -1), vec2(3, 3), q))",
       "(0.0000 0.0000) (2.0000 2.0000)"},
      {"local q = CRectangle(vec2(0, 0), vec2(2, 2)) "
       "return all(v, lineSegmentVsRectangle(vec2(-1, 3), vec2(1, 1), q))",
       "(0.0000 2.0000)"},
      {"return select('#', rectangleVsCircle(CRectangle(vec2(-1, -1), vec2(1, 1)), vec2(0, 0), 1.2))", "8"},
      {"return all(v, rectangleVsCircle(CRectangle(vec2(0, 0), vec2(4, 4)), vec2(2, 0), 1))",
       "(1.0000 0.0000) (3.0000 0.0000)"},
      {"return select('#', rectangleVsCircle(CRectangle(vec2(-5, -5), vec2(5, 5)), vec2(0, 0), 1))", "0"},
      {"return v(rayVsRayIntercept(vec2(0, 0), vec2(1, 0), vec2(5, 5), vec2(0, 1)))", "(5.0000 0.0000)"},
      {"return v(rayVsRayIntercept(vec2(0, 0), vec2(1, 0), vec2(-5, 5), vec2(0, -1)))", "(-5.0000 0.0000)"},
      {"return select('#', rayVsRayIntercept(vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(2, 0)))", "0"},
  });
}

TEST_F(LuaMathLibraryTest, TwoDimensionalDistancesAndOverlaps) {
  ExpectTexts({
      {"return v(lineSegmentClosestPoint(vec2(0, 0), vec2(4, 0), vec2(1, 3))) .. "
       "v(lineSegmentClosestPoint(vec2(0, 0), vec2(4, 0), vec2(9, 3)))",
       "(1.0000 0.0000)(4.0000 0.0000)"},
      {"return lineSegmentDistanceToPoint(vec2(0, 0), vec2(4, 0), vec2(1, 3))", "3"},
      {"return v(rectangleClosestPoint(CRectangle(vec2(0, 0), vec2(2, 2)), vec2(1, 5)))", "(1.0000 2.0000)"},
      {"return tostring(pointInCircle(vec2(1, 0), vec2(0, 0), 1)) .. tostring(pointInCircle(vec2(0.8, 0.8), "
       "vec2(0, 0), 1)) .. tostring(pointInCircle(vec2(0.7, 0.7), vec2(0, 0), 1))",
       "truefalsetrue"},
      {"return tostring(circleVsCircleCollision(vec2(0, 0), 1, vec2(0, 0), 0.5)) .. "
       "tostring(circleVsCircleCollision(vec2(0, 0), 1, vec2(2, 0), 1)) .. "
       "tostring(circleVsCircleCollision(vec2(0, 0), 1, vec2(3, 0), 1))",
       "falsetruefalse"},
      {"return sweptCircleVsCircleCollision(vec2(0, 0), vec2(10, 0), 1, vec2(5, 1.5), 1)", "1.5"},
      {"return f(sweptCircleVsCircleCollision(vec2(0, 0), vec2(0, 0), 1, vec2(1, 1), 1))", "1.4142"},
      {"return tostring(sweptCircleVsCircleCollision(vec2(0, 0), vec2(10, 0), 1, vec2(5, 3), 1))", "nil"},
      {"return tostring(sweptCircleVsSweptCircleOverlap(vec2(0, 0), vec2(10, 0), 1, vec2(0, 50), vec2(10, 50), 1)) "
       ".. tostring(sweptCircleVsSweptCircleOverlap(vec2(0, 0), vec2(10, 0), 1, vec2(5, -5), vec2(5, 5), 0.1))",
       "falsetrue"},
      {"return tostring(ellipseContains(vec2(3, 0), vec2(-1, 0), vec2(1, 0), 2)) .. "
       "tostring(ellipseContains(vec2(3.1, 0), vec2(-1, 0), vec2(1, 0), 2))",
       "truefalse"},
      {"return tostring(isWithinBounds(vec3(1, 99, 0), vec2(2, 2), vec2(0, 0))) .. "
       "tostring(isWithinBounds(vec3(1.01, 0, 0), vec2(2, 2), vec2(0, 0)))",
       "truefalse"},
      {"return all(f, calculateBarycentricCoordinates(vec2(0, 0), vec2(1, 0), vec2(0, 1), vec2(0.25, 0.5)))",
       "0.2500 0.2500 0.5000"},
      {"return all(f, calculateBarycentricCoordinates(vec2(0, 0), vec2(1, 1), vec2(2, 2), vec2(5, 0)))",
       "0.3333 0.3333 0.3333"},
  });
}

TEST_F(LuaMathLibraryTest, ThreeDimensionalTests) {
  ExpectTexts({
      {"return all(tostring, getBarycentricCoordinates3(vec3(0,0,0), vec3(1,0,0), vec3(0,0,1), vec3(0.25,0,0.5)))",
       "true 0.25 0.25 0.5"},
      {"local inside, wa, wb, wc = getBarycentricCoordinates3(vec3(0,0,0), vec3(1,0,0), vec3(0,0,1), "
       "vec3(2,0,2)) return tostring(inside) .. ' ' .. wa .. ' ' .. wb .. ' ' .. wc",
       "false -3 2 2"},
      {"return v3(lineSegmentVsTriangleIntercept(vec3(0.2, 1, 0.2), vec3(0.2, -1, 0.2), vec3(0,0,0), "
       "vec3(1,0,0), vec3(0,0,1)))",
       "(0.2000 0.0000 0.2000)"},
      {"return select('#', lineSegmentVsTriangleIntercept(vec3(0.2, 1, 0.2), vec3(0.2, 0.5, 0.2), vec3(0,0,0), "
       "vec3(1,0,0), vec3(0,0,1)))",
       "0"},
      {"return v3(rayVsPlaneIntercept(vec3(1, 5, 2), vec3(0, -1, 0), vec3(0, 1, 0), vec3(0, 1, 0)))",
       "(1.0000 1.0000 2.0000)"},
      {"return select('#', rayVsPlaneIntercept(vec3(1, -5, 2), vec3(0, -1, 0), vec3(0, 1, 0), vec3(0, 1, 0)))", "0"},
      // A zero normal falls back on +Y.
      {"return v3(rayVsPlaneIntercept(vec3(1, 5, 2), vec3(0, -1, 0), vec3(0, 0, 0), vec3(0, 0, 0)))",
       "(1.0000 0.0000 2.0000)"},
      {"return select('#', lineSegmentVsPlaneIntercept(vec3(0, 5, 0), vec3(0, -1, 0), 4, vec3(0,0,0), vec3(0,1,0)))"
       " .. v3(lineSegmentVsPlaneIntercept(vec3(0, 5, 0), vec3(0, -1, 0), 6, vec3(0,0,0), vec3(0,1,0)))",
       "0(0.0000 0.0000 0.0000)"},
      {"local c, p = lineSegmentCrossesPlane(vec3(0, 2, 0), vec3(0, -2, 0), vec3(0,0,0), vec3(0,1,0)) "
       "local c2, p2 = lineSegmentCrossesPlane(vec3(0, 2, 0), vec3(0, 1, 0), vec3(0,0,0), vec3(0,1,0)) "
       "local c3, p3 = lineSegmentCrossesPlane(vec3(0, -2, 0), vec3(0, 2, 0), vec3(0,0,0), vec3(0,1,0)) "
       "return tostring(c) .. v3(p) .. tostring(c2) .. v3(p2) .. tostring(c3) .. v3(p3)",
       "true(0.0000 0.0000 0.0000)false(0.0000 0.0000 0.0000)false(0.0000 0.0000 0.0000)"},
      {"return v3(rayClosestPoint(vec3(0, 0, 0), vec3(1, 0, 0), vec3(-3, 4, 5)))", "(-3.0000 0.0000 0.0000)"},
      {"return all(v3, closestPointLineSegments(vec3(-1,0,0), vec3(1,0,0), vec3(0,-1,0), vec3(0,1,0)))",
       "(0.0000 0.0000 0.0000) (0.0000 0.0000 0.0000)"},
      {"local s, t, a, b = closestPointsBetweenLines(vec3(0,0,0), vec3(4,0,0), vec3(1,1,-1), vec3(1,1,1)) "
       "return s .. ' ' .. t .. ' ' .. v3(a) .. v3(b)",
       "0.25 0.5 (1.0000 0.0000 0.0000)(1.0000 1.0000 0.0000)"},
      {"local s, t, a, b = closestPointsBetweenLines(vec3(2,0,0), vec3(2,0,0), vec3(5,0,0), vec3(5,0,0)) "
       "return s .. ' ' .. t .. ' ' .. v3(a) .. v3(b)",
       "0 0 (2.0000 0.0000 0.0000)(5.0000 0.0000 0.0000)"},
      {"return all(v3, rayVsConeIntercept(vec3(-5, 1, 0), vec3(1, 0, 0), cone(vec3(0,0,0), vec3(0,1,0), 0.7071068)))",
       "(1.0000 1.0000 0.0000) (-1.0000 1.0000 0.0000)"},
  });
  EXPECT_TRUE(Fails("return rayVsConeIntercept(vec3(0,0,0), vec3(1,0,0), vec3(0,0,0))", "cone expected"));
  EXPECT_TRUE(Fails("return lineSegmentVsEllipse(vec2(0,0), vec2(1,0), 3)", "CEllipse expected"));
  EXPECT_TRUE(Fails("return lineSegmentVsRectangle(vec2(0,0), vec2(1,0), vec2(1, 1))", "CRectangle expected"));
  EXPECT_TRUE(Fails("return pointInCircle(vec2(0,0), vec2(1,0))", "bad argument"));
}

}  // namespace
