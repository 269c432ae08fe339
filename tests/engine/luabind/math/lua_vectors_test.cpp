#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

namespace {

// The vector, matrix and quaternion classes registered in the globals, with a
// few Lua helpers for comparing within rounding.
class LuaVectorTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterVec2(L);
    paLua::RegisterVec3(L);
    paLua::RegisterVec4AndMatrix(L);
    paLua::RegisterQuat(L);
    lua_pop(L, 1);
    ASSERT_TRUE(Runs(R"(
      function near(a, b, tol) return math.abs(a - b) <= (tol or 1e-5) end
      function near2(v, x, y, tol) return near(v.x, x, tol) and near(v.y, y, tol) end
      function near3(v, x, y, z, tol) return near(v.x, x, tol) and near(v.y, y, tol) and near(v.z, z, tol) end
      function isNegZero(x) return x == 0 and 1 / x < 0 end
    )"));
  }
};

// ---------------------------------------------------------------------------
// vec2

TEST_F(LuaVectorTest, Vec2ArithmeticAndTexts) {
  ExpectTexts({
      {"return vec2(1, 2) + vec2(3, 5)", "4.000, 7.000"},
      {"return vec2(1, 2) - vec2(3, 5)", "-2.000, -3.000"},
      {"return vec2(1, 2) * 3", "3.000, 6.000"},
      {"return vec2(1, 2) * '2'", "2.000, 4.000"},
      {"return vec2(3, 6) / 3", "1.000, 2.000"},
      {"local v = vec2(1, 0) / 0 return v.x == math.huge and v.y ~= v.y", "true"},
      {"return -vec2(1, -2)", "-1.000, 2.000"},
      {"return vec2(0, 0):__negate()", "-0.000, -0.000"},
      {"return vec2(1.23456, -0.0004)", "1.235, -0.000"},
      {"return select(2, vec2(1, 2):getXY())", "2"},
      {"return vec2.mulPerElem(vec2(2, 3), vec2(4, 5))", "8.000, 15.000"},
      {"return vec2(1, 5):minPerElem(vec2(2, 3))", "1.000, 3.000"},
      {"return vec2(1, 5):maxPerElem(vec2(2, 3))", "2.000, 5.000"},
      {"return vec2(-1, -0):absPerElem()", "1.000, 0.000"},
      {"return vec2(2.5, -2.5):roundVec()", "3.000, -3.000"},
      {"return vec2(1, 3):tovec3(2)", "1.000, 2.000, 3.000"},
      {"return vec2(1, 3):tovec3(nil) == vec3(1, 0, 3)", "true"},
      {"return vec2.__fromstring('1.5,2,3')", "1.500, 2.000"},
      {"return vec2.__fromstring(tostring(vec2(1.23456, -7)))", "1.235, -7.000"},
      {"return vec2.__fromstring('12')", "nil"},
      {"return vec2.__fromstring({})", "nil"},
      {"return vec2(0.6, 0.8):isNormal()", "true"},
      {"return vec2(0.6, 0.81):isNormal()", "false"},
      {"return cos45 == -cos135 and cos45 > 0.7071067 and cos45 < 0.7071068", "true"},
  });
}

TEST_F(LuaVectorTest, Vec2EqualityCopiesAndConstants) {
  ExpectTrue({
      "return vec2(0, 0) == -vec2(0, 0)",  // compared as floats
      "return vec2(1, 0) == vec2.XAxis()",
      "return rawequal(vec2.XAxis(), vec2.XAxis())",
      "local v = vec2(1, 2) return not rawequal(v, v:copy()) and v == v:copy()",
      "return vec2(1, 2) ~= vec2(1, 3)",
      "return vec2.Zero() == vec2(0, 0) and vec2.NegYAxis() == vec2(0, -1) and vec2.NegXAxis() == vec2(-1, 0)",
      // The shared constant is the same value every time: nothing can change it.
      "local z = vec2.Zero() local ok = pcall(function() z.x = 5 end) return not ok and vec2.Zero().x == 0",
  });
  ExpectErrors({{"local v = vec2(1, 2) v.y = 3", "attempt to set y, which isn't a property"}});
}

TEST_F(LuaVectorTest, Vec2DegreesAtTheBoundary) {
  ExpectTrue({
      "return near2(vec2.fromAngle(90), -1, 0) and near(vec2.fromAngle(90):toAngle(), 90, 1e-3)",
      "return near2(vec2.fromAngle(-90), 1, 0) and near(vec2(1, 0):toAngle(), -90, 1e-3)",
      "return isNegZero(vec2(0, 1):toAngle())",
      "return near(vec2(-1, 0):toAngle(), 90, 1e-4)",
      "return near2(rotateByAngle2(vec2(1, 0), 90), 0, 1)",  // positive is counter-clockwise
      "return near(angle_signed2(vec2(1, 0), vec2(0, 1)), 90, 1e-4)",
      "return near(angle_signed2(vec2(0, 1), vec2(1, 0)), -90, 1e-4)",
      "return near(angle2(vec2(1, 0), vec2(-1, 0)), 180, 1e-4)",
      "return angle2(vec2(1, 0), vec2(2, 0)) == 0",  // the dot product is clamped
      "return withinAngleDeg2(vec2(1, 0), vec2(0.8, 0.6), 37) and not withinAngleDeg2(vec2(1, 0), vec2(0.8, 0.6), 36)",
      // The range counts towards +x: (1, 0) lies at 90 degrees.
      "return withinAngleRangeDeg2(vec2(1, 0), 80, 100) and not withinAngleRangeDeg2(vec2(-1, 0), 80, 100)",
  });
  // The signed angle from v to ref is clamped, then v is turned by it.
  ExpectTrue({
      "local v, a = clampDirection(vec2(0, 1), vec2(-1, 0), -30, 30) "
      "return near(a, 30, 1e-4) and near2(v, -0.5, 0.8660254)",
      "local v, a = clampDirection(vec2(0, 1), vec2(1, 0), 10, 5) return near(a, 10, 1e-4)",  // min wins
      "return clampAngle2(vec2(0.8, 0.6), vec2(1, 0), 40) == vec2(0.8, 0.6)",
      "return near2(clampAngle2(vec2(0, 1), vec2(1, 0), 30), 0.8660254, 0.5)",
      "return near2(clampAngle2(vec2(0, -1), vec2(1, 0), 30), 0.8660254, -0.5)",
  });
}

TEST_F(LuaVectorTest, Vec2FreeFunctionEdges) {
  ExpectTrue({
      "return not withinDistance2(vec2(1, 1), vec2(1, 1), 0)",  // strict
      "return withinLength2(vec2(0, 0), 0)",                     // not strict
      "return clamp2(vec2(5, 5), vec2(0, 0), vec2(-1, -1)) == vec2(0, 0)",
      "local d, l = dirlen2(vec2(3, 4), vec2(3, 4)) return d == vec2(0, 0) and l == 0",
      "local d, l = dirlen2(vec2(4, 6), vec2(1, 2)) return near2(d, 0.6, 0.8) and l == 5",
      "local d, l = normlen2(vec2(0, 0)) return d == vec2(0, 0) and l == 0",
      "local d = vec2(0.6, 0.8) return rotateByDir2(vec2(0, 1), d) == d",
      "local d = vec2(0.6, 0.8) return rotateByDir2(vec2(1, 0), d) == vec2(d.y, -d.x)",
      "local d = vec2(0.6, 0.8) return near2(alignDir2(d, d), 0, 1)",
      "return halfPointOfIncAngle(vec2(0, 0), vec2(1, 0), vec2(0, 1)) == vec2(1, 1)",
      "return near2(halfPointOfIncAngle(vec2(0, 0), vec2(2, 0), vec2(0, 1)), 1.4142136, 0.2928932, 1e-5)",
      "return shortestDistanceRayPoint2(vec2(-1, 5), vec2(0, 0), vec2(1, 0)) == nil",
      "return shortestDistanceRayPoint2(vec2(3, -2), vec2(0, 0), vec2(1, 0)) == 2",
      "return shortestDistanceLineSegmentPoint2(vec2(5, 4), vec2(0, 0), vec2(2, 0)) == 5",
      "return near(shortestDistanceLineSegmentPoint2(vec2(1, 4), vec2(2, 2), vec2(2, 2)), math.sqrt(5))",
      "return getDistanceToPlane(vec2(3, 5), vec2(1, 1), vec2(0, 1)) == 4",
      "return perp2(vec2(1, 2)) == vec2(2, -1) and cross2(vec2(1, 0), vec2(0, 1)) == 1",
      "return lerp2(2, vec2(0, 0), vec2(1, 2)) == vec2(2, 4) and targetv2(vec2(1, 1), vec2(1, 2), 2) == vec2(3, 5)",
      "return safenormalize2(vec2(0.001, 0), vec2(0, 1)) == vec2(0, 1) and safenormalise2(vec2(3, 4), vec2(0, 1)) == vec2(0.6, 0.8)",
      "return near2(constrainlength2(vec2(3, 4), 0, 1), 0.6, 0.8) and constrainlength2(vec2(0, 0), 1, 2) == vec2(0, 0)",
      "local n = normalize2(vec2(0, 0)) return n.x ~= n.x",
      "return near2(slerp2(0.5, vec2(1, 0), vec2(0, 1)), 0.7071068, 0.7071068)",
      "return length2(vec2(3, 4)) == 5 and lengthSqr2(vec2(3, 4)) == 25 and distance2(vec2(1, 1), vec2(4, 5)) == 5",
      "return validate2(vec2(0, 0))",
  });
}

TEST_F(LuaVectorTest, WrongKindsRaiseErrors) {
  ExpectErrors({
      {"return 2 * vec2(1, 2)", "vec2"},
      {"return vec2(1)", "number expected"},
      {"return vec2()", "number expected"},
      {"return vec2(1, {})", "number expected"},
      {"return vec2(1, 2) + vec3(1, 2, 3)", "vec2"},
      {"return validate2(nil)", "vec2"},
      {"return vec3(1, 2)", "number expected"},
      {"return normalize3(vec2(1, 2))", "vec3"},
      {"return vec4(1, 2, 3) ", "number expected"},
      {"return vec4(1, 2, 3, 4) * vec4(1, 2, 3, 4)", "number expected"},
      {"return mat4(vec4.XAxis(), vec4.YAxis(), vec4.ZAxis())", "vec4"},
      {"return quat(0, 0, 0, 1) * 2", "quat"},
      {"return quat(0, 0, 1)", "number expected"},
  });
}

// ---------------------------------------------------------------------------
// vec3

TEST_F(LuaVectorTest, Vec3ArithmeticTextsAndEquality) {
  ExpectTexts({
      {"return vec3(1, 2, 3) + vec3(1, 1, 1)", "2.000, 3.000, 4.000"},
      {"return vec3(1, 2, 3) * 2", "2.000, 4.000, 6.000"},
      {"return vec3(1, 2, 3) * vec3(2, 3, 4)", "2.000, 6.000, 12.000"},
      {"return vec3(2, 6, 12) / vec3(2, 3, 4)", "1.000, 2.000, 3.000"},
      {"return vec3(2, 4, 6) / '2'", "1.000, 2.000, 3.000"},
      {"return -vec3(1, 0, -3)", "-1.000, -0.000, 3.000"},
      {"return vec3.__fromstring('1,2,3,4')", "1.000, 2.000, 3.000"},
      {"return vec3.__fromstring('1,2')", "nil"},
      {"return vec3(1, 2, 3):tovec2()", "1.000, 3.000"},
      {"return vec3(3, 9, 4):todir2()", "0.600, 0.800"},
      {"return vec3(0, 9, 0):tovec2norm()", "0.000, 0.000"},
      {"return select(2, vec3(1, 2, 3):getXZ())", "3"},
      {"return vec3.rotateByDir2(vec2(1, 0), vec3(0, 5, 1))", "1.000, 5.000, 0.000"},
      {"return cross3(vec3(1, 0, 0), vec3(0, 1, 0))", "0.000, 0.000, 1.000"},
  });
  ExpectTrue({
      "return vec3(0, 0, 0) ~= -vec3(0, 0, 0)",  // bit for bit
      "return vec3.XAxis() == vec3(1, 0, 0) and rawequal(vec3.ZAxis(), vec3.ZAxis())",
      "local v = vec3(1, 2, 3) return v:clone() == v and not rawequal(v:clone(), v)",
      "return vec3.NegZAxis() == vec3(0, 0, -1) and vec3.Zero() == vec3(0, 0, 0)",
      // Results built from components keep the hidden lane 0, so they compare
      // equal to constructed values.
      "return cross3(vec3(1, 0, 0), vec3(0, 1, 0)) == vec3.ZAxis() and vec4(1, 2, 3, 4):tovec3() == vec3(1, 2, 3)",
      "return vec3(1, 2, 3).y == 2 and vec3(1, 2, 3).w == nil",
  });
  ExpectErrors({{"local v = vec3(1, 2, 3) v.x = 4", "isn't a property"}});
}

TEST_F(LuaVectorTest, Vec3FreeFunctionEdges) {
  ExpectTrue({
      "return withinDistance3(vec3(1, 1, 1), vec3(1, 1, 1), 0)",  // not strict
      "return clamp3(vec3(5, 5, 5), vec3(0, 0, 0), vec3(-1, -1, -1)) == vec3(-1, -1, -1)",
      "return safenormalize3(vec3(0, 0, 0), vec3(0, 1, 0)) == vec3(0, 1, 0)",
      "return near3(safenormalize3(vec3(0, 3, 4), vec3(1, 0, 0)), 0, 0.6, 0.8, 1e-4)",
      "local n = normalize3(vec3(0, 0, 0)) return n.x ~= n.x",
      "local d, l = dirlen3(vec3(1, 2, 3), vec3(1, 2, 3)) return d == vec3(0, 0, 0) and l == 0",
      "local d, l = normlen3(vec3(0, 0, 2)) return d == vec3(0, 0, 1) and l == 2",
      "return slerp3(0.5, vec3(1, 0, 0), vec3(-1, 0, 0)) == vec3(0, 0, 0)",
      "return slerp3(0, vec3(1, 0, 0), vec3(0, 1, 0)) == vec3(1, 0, 0) and slerp3(1, vec3(1, 0, 0), vec3(0, 1, 0)) == vec3(0, 1, 0)",
      "return near3(slerp3(0.5, vec3(1, 0, 0), vec3(0, 1, 0)), 0.7071068, 0.7071068, 0, 1e-4)",
      "return turnSlerp3(0.5, vec3(1, 0, 0), vec3(-1, 0, 0), vec3(0, 1, 0)) == vec3(0, 0, 1)",
      "return near3(turnSlerp3(0.5, vec3(1, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0)), 0.7071068, 0, 0.7071068)",
      "return lerpToward3(vec3(1, 0, 0), vec3(3, 0, 0), 0, 1) == vec3(1, 0, 0) and lerpToward3(vec3(1, 0, 0), vec3(3, 0, 0), 1, 1) == vec3(3, 0, 0)",
      "return near3(slerpToward3(vec3(1, 0, 0), vec3(0, 0, 1), 0, 1), 1, 0, 0)",
      "local c = vec3.fromHexColour('#FF8000') return c == vec3.fromHexColour('ff8000') and near3(c, 1, 0.50196, 0)",
      "return vec3.fromHexColour('zz') == vec3(0, 0, 0)",
      "local p, v = smoothDamp3(vec3(1, 2, 3), vec3(0, 0, 0), vec3(4, 5, 6), 1, 10, 0) "
      "return p == vec3(1, 2, 3) and v == vec3(4, 5, 6)",
      "local p, v = smoothDamp3(vec3(10, 0, 0), vec3(0, 0, 0), vec3(0, 0, 0), 0.5, 100, 0.1) "
      "return p.x > 0 and p.x < 10 and v.x < 0",
      "return projectToGround(vec3(1, 2, 0), vec3(1, -1, 0)) == vec3(3, 0, 0)",
      "return near3(rotateAroundYByAngle(vec3(1, 0, 0), 90), 0, 0, 1)",
      "return near3(rampUpDegrees2to3(vec2(3, 4), 45), 3, 5, 4)",
      "return near(angle_signed3(vec3(1, 0, 0), vec3(0, 0, 1), vec3(0, 1, 0)), 90, 1e-4) and "
      "near(angle_signed3(vec3(1, 0, 0), vec3(0, 0, -1), vec3(0, 1, 0)), -90, 1e-4)",
      "return near(angle3(vec3(1, 0, 0), vec3(0, 0, 1)), 90, 1e-4)",
      "return length3(vec3(0, 3, 4)) == 5 and length3(vec3(1e-20, 0, 0)) == 0 and lengthSqr3(vec3(0, 3, 4)) == 25",
      "return constrainlength3(vec3(0, 0, 10), 1, 2) == vec3(0, 0, 2) and constrainlength3(vec3(0, 0, 0), 1, 2) == vec3(0, 0, 0)",
      "return vec3.approxEq(vec3(1, 2, 3), vec3(1.05, 2, 3), 0.1) and not vec3(1, 2, 3):approxEq(vec3(1, 2, 3.2), 0.1)",
      "return validate3(vec3(1, 2, 3)) and dot3(vec3(1, 2, 3), vec3(4, 5, 6)) == 32",
  });
}

// ---------------------------------------------------------------------------
// vec4 and mat4

TEST_F(LuaVectorTest, Vec4AndMatrix) {
  ExpectTexts({
      {"return vec4(1, 2, 3, 4) + vec4.One()", "2.000, 3.000, 4.000, 5.000"},
      {"return vec4(1, 2, 3, 4) / 2", "0.500, 1.000, 1.500, 2.000"},
      {"return vec4.__fromstring('1,2,3,4')", "1.000, 2.000, 3.000, 4.000"},
      {"return vec4.__fromstring('1,2,3')", "nil"},
      {"return normalize4(vec4(1, 1, 1, 1))", "0.500, 0.500, 0.500, 0.500"},
      {"return lerp4(0.5, vec4.Zero(), vec4(2, 4, 6, 8))", "1.000, 2.000, 3.000, 4.000"},
      {"return vec4.NegWAxis().w", "-1"},
  });
  ExpectTrue({
      // No "__eq" of its own: equal only to itself.
      "local v = vec4(1, 2, 3, 4) return v == v and vec4(1, 2, 3, 4) ~= vec4(1, 2, 3, 4)",
      "return rawequal(vec4.WAxis(), vec4.WAxis())",
  });
  ASSERT_TRUE(Runs(R"(
    I = mat4(vec4.XAxis(), vec4.YAxis(), vec4.ZAxis(), vec4.WAxis())
    A = mat4(vec4(1, 2, 3, 0), vec4(4, 5, 6, 0), vec4(7, 8, 9, 0), vec4(10, 11, 12, 1))
    function same(m, n)
      for i = 0, 3 do
        local a, b = m:getCol(i), n:getCol(i)
        if a.x ~= b.x or a.y ~= b.y or a.z ~= b.z or a.w ~= b.w then return false end
      end
      return true
    end
  )"));
  ExpectTrue({
      "return same(mat4.mulMatrix4(A, I), A) and same(mat4.mulMatrix4(I, A), A)",
      "local g, h = A:getCol(3), A:getCol3() return g.x == h.x and g.y == h.y and g.z == h.z and g.w == h.w",
      "return A:getTranslation() == vec3(10, 11, 12)",
      "local v = A:mulVec4(vec4(1, 0, 0, 1)) return v.x == 11 and v.y == 13 and v.z == 15 and v.w == 1",
      // b·a: transforming by the product equals b, then a.
      "local T = mat4(vec4.XAxis(), vec4.YAxis(), vec4.ZAxis(), vec4(5, 0, 0, 1)) "
      "local S = mat4(vec4(2, 0, 0, 0), vec4(0, 2, 0, 0), vec4(0, 0, 2, 0), vec4.WAxis()) "
      "local p = mat4.mulMatrix4(T, S):mulVec4(vec4(1, 0, 0, 1)) return p.x == 7",
      // The setters change the matrix in place and answer a separate copy.
      "local m = mat4(vec4.XAxis(), vec4.YAxis(), vec4.ZAxis(), vec4.WAxis()) "
      "local c = m:setCol(1, vec4(0, 3, 0, 0)) c:setCol0(vec4.Zero()) "
      "return m:getCol1().y == 3 and m:getCol0().x == 1 and c:getCol0().x == 0",
      "local m = mat4(vec4.XAxis(), vec4.YAxis(), vec4.ZAxis(), vec4(0, 0, 0, 7)) m:setTranslation(vec3(1, 2, 3)) "
      "local t = m:getCol3() return t.x == 1 and t.y == 2 and t.z == 3 and t.w == 7",
  });
  ExpectErrors({
      {"return A:getCol(4)", "column index"},
      {"return A:getCol(-1)", "column index"},
      {"return A:setCol(4, vec4.One())", "column index"},
      {"return A:getCol('x')", "number expected"},
      {"return A:setCol(0, vec3(1, 2, 3))", "vec4"},
  });
}

// ---------------------------------------------------------------------------
// quat

TEST_F(LuaVectorTest, QuaternionAxesAndConstructions) {
  ExpectTexts({
      {"return quat.Identity()", "0.000, 0.000 0.000 1.000"},
      {"return quat.Identity().at", "0.000, 0.000, 1.000"},
      {"return quat.Identity().up", "0.000, 1.000, 0.000"},
      {"return quat.Identity().sideways", "1.000, 0.000, 0.000"},
      {"return quat.Identity():tovec2()", "0.000, 1.000"},
      {"return quat(1, 2, 3, 4):conj()", "-1.000, -2.000 -3.000 4.000"},
      {"return quat(1, 2, 3, 4) + quat(1, 1, 1, 1)", "2.000, 3.000 4.000 5.000"},
      {"return quat.fromAxisRot(vec3(0, 0, 0), 2)", "0.000, 0.000 0.000 0.540"},
  });
  ExpectTrue({
      "return quat(0, 0, 0, 1) == quat.Identity() and quat(0, 0, 0, 1) ~= quat(-0, 0, 0, 1)",
      "return rawequal(quat.Identity(), quat.Identity())",
      "return quat(1, 2, 3, 4).w == 4 and quat(1, 2, 3, 4).x == 1",
      "return near3(quat.rotationY(90).at, 1, 0, 0)",
      "return quat.fromDir2(vec2(1, 0)):approxEq(quat.rotationY(90), 1e-5)",
      "return near3(quat.fromDir2(vec2(0.6, 0.8)).at, 0.6, 0, 0.8)",
      "return near3(quat.rotationX(90).at, 0, -1, 0) and near3(quat.rotationZ(90).sideways, 0, 1, 0)",
      "return quat.fromEulerDeg(0, 90, 0):approxEq(quat.fromEuler(0, 1.5707963, 0), 2e-6)",
      "local q = quat.fromEulerDeg(10, 20, 30) local e = q:toEuler() "
      "return near3(e, math.rad(10), math.rad(20), math.rad(30), 1e-4)",
      "local q = normalizeQ(quat(1, 2, 3, 4)) return (q * q:conj()):approxEq(quat.Identity(), 1e-6)",
      "local q = quat.rotationY(90) return near3(rotateQ(q, vec3(0, 0, 1)), 1, 0, 0) and q:transform(vec3(0, 0, 1)) == q:rotate(vec3(0, 0, 1))",
      "return (quat.rotationY(90) * quat.rotationX(90)):approxEq(quat.fromEulerDeg(90, 90, 0), 1e-6)",
      "return quat.rotateByDir2(vec2(1, 0), quat.Identity()):approxEq(quat.fromDir2(vec2(1, 0)), 0)",
      "return quat.fromSuppliedMatrix3(vec3(1, 0, 0), vec3(0, 1, 0), vec3(0, 0, 1)):approxEq(quat.Identity(), 0)",
      "return lerpQ(0.5, quat(0, 0, 0, 1), quat(0, 1, 0, 0)) == quat(0, 0.5, 0, 0.5)",
      "return slerpQ(0.5, quat.Identity(), quat.rotationY(90)):approxEq(quat.rotationY(45), 1e-5)",
  });
}

TEST_F(LuaVectorTest, QuaternionAxisAngleBetween) {
  ExpectTrue({
      "local q = quat.rotationY(40) local axis, angle = getAxisAngleBetween(q, q) "
      "return axis == vec3(1, 0, 0) and angle == 0",
      "local axis, angle = getAxisAngleBetween(quat.Identity(), quat.rotationZ(90)) "
      "return near3(axis, 0, 0, 1, 1e-5) and near(angle, math.pi / 2, 1e-5)",
      // Not shortened: the long way round stays long.
      "local axis, angle = getAxisAngleBetween(quat.Identity(), quat(0, -0.7071068, 0, -0.7071068)) "
      "return near(angle, 3 * math.pi / 2, 1e-4)",
  });
}

}  // namespace
