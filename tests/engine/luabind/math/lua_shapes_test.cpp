#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math/geometry/tetrahedral_mesh.h"
#include "engine/core/containers/vector.h"
#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/math/lua_convex2d.h"
#include "engine/luabind/math/lua_delaunay_blender.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_frame2.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_shapes.h"
#include "engine/luabind/math/lua_tetrahedral_mesh.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"
#include "engine/luabind/types/lua_containers.h"

namespace {

// Stand-in for the court-boundary code's growable vec2 array.
struct Vec2Element {
  using Type = paVec2;
  using Arg = paVec2;
  static Arg Read(lua_State* state, int index) { return paLuaStack<paVec2>::Get(state, index); }
  static void Construct(void* slot, Arg value) { memcpy(slot, static_cast<const void*>(&value), sizeof(value)); }
  static void Assign(Type& element, Arg value) { element = value; }
  static void Push(lua_State* state, const Type& element) { paLuaStack<paVec2>::Push(state, element); }
};

class LuaShapesTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterVec2(L);
    paLua::RegisterVec3(L);
    paLua::RegisterQuat(L);
    paLua::RegisterVec4AndMatrix(L);
    paLua::RegisterFrame(L);
    paLua::RegisterFrame2(L);
    paLua::RegisterCone(L);
    paLua::RegisterEllipse(L);
    paLua::RegisterBoundingBox(L);
    paLua::RegisterConvex2D(L);
    paLua::RegisterDelaunayBlender(L);
    paLua::RegisterTetrahedralMesh(L);
    paLua::RegisterRegion(L);
    paLuaVectorClass<paVector<paVec2>, Vec2Element>::Register(L, paLua::GetVec2ArrayRecord(), "CVec2Vec");
    lua_pop(L, 1);
    ASSERT_TRUE(Runs("function v(p) return string.format('(%.3f %.3f)', p.x, p.y) end "
                     "function v3(p) return string.format('(%.3f %.3f %.3f)', p.x, p.y, p.z) end "
                     "function all(fn, ...) local r = {...} for i = 1, select('#', ...) do r[i] = fn(r[i]) end "
                     "  return table.concat(r, ' ') end "
                     "function poly(...) local a = CVec2Vec() local p = {...} "
                     "  for i = 1, #p, 2 do a:add(vec2(p[i], p[i + 1])) end "
                     "  local c = CConvex2D() c:initialise(a) return c end "
                     "function rows(t) local r = {} for i = 1, #t do r[i] = table.concat(t[i], ',') end "
                     "  return table.concat(r, ' ') end"));
  }
};

TEST_F(LuaShapesTest, Frame2) {
  ExpectTexts({
      // A quarter turn (s, c) = (1, 0) maps local +x to world -y.
      {"return v(CFrame2(vec2(1, 2), vec2(1, 0)):transform2(vec2(1, 0)))", "(1.000 1.000)"},
      {"return v3(CFrame2(vec2(1, 2), vec2(1, 0)):transform3(vec3(0, 5, 1)))", "(2.000 5.000 2.000)"},
      {"return v(CFrame2(vec2(1, 2), vec2(0, 2)).rotation)", "(0.000 2.000)"},
      {"return v(CFrame2(vec2(1, 2), vec2(0, 1)).translation)", "(1.000 2.000)"},
      {"local f = CFrame2(vec2(3, -1), vec2(0.6, 0.8)) local i = f:transform(f:inverse()) "
       "return v(i.translation) .. v(i.rotation)",
       "(0.000 0.000)(0.000 1.000)"},
      {"return CFrame2(vec2(0, 0), vec2(0, 1)):getFetchSize()", "16"},
      {"local f = frame.toFrame2(frame.fromPosFacing(vec2(2, 3), vec2(0.6, 0.8))) "
       "return v(f.translation) .. v(f.rotation)",
       "(2.000 3.000)(0.600 0.800)"},
      {"local f = frame.fromFrame2(CFrame2(vec2(2, 3), vec2(1, 0))) return v3(f.t) .. string.format(' %.4f', f.q.y)",
       "(2.000 0.000 3.000) 0.7071"},
  });
  EXPECT_TRUE(Fails("return CFrame2(vec2(1, 2))", "vec2"));
  EXPECT_TRUE(Fails("local f = CFrame2(vec2(1, 2), vec2(0, 1)) f.translation = vec2(0, 0)", "isn't a property"));
}

TEST_F(LuaShapesTest, ConeAndEllipse) {
  ExpectTexts({
      {"local c = cone(vec3(0, 0, 0), vec3(0, 1, 0), 0.5) return c.cosfAngle", "0.5"},
      {"local c = cone(vec3(0, 0, 0), vec3(0, 2, 0), 0.5) c.axis = vec3(1, 0, 0) c.cosfAngle = 0.25 "
       "return v3(c.axis) .. c.cosfAngle",
       "(1.000 0.000 0.000)0.25"},
      {"return v(CEllipse(vec2(1, 2), 2, 1, 0).radius)", "(2.000 1.000)"},
      {"return v(CEllipse(vec2(1, 2), 2, 1, 0).pos)", "(1.000 2.000)"},
      {"return CEllipse(vec2(0, 0), 2, 1, 0):containsPoint(vec2(2, 0))", "true"},
      {"return CEllipse(vec2(0, 0), 2, 1, 0):containsPoint(vec2(2.01, 0))", "false"},
      // Containment ignores the angle.
      {"return CEllipse(vec2(0, 0), 2, 1, 90):containsPoint(vec2(0, 1.5))", "false"},
      {"return all(v, CEllipse(vec2(0, 0), 2, 1, 0):getChord(vec2(-5, 0), vec2(1, 0)))", "(-2.000 0.000) (2.000 0.000)"},
      {"return CEllipse(vec2(0, 0), 2, 1, 0):getChord(vec2(-5, 2), vec2(1, 0))", "false"},
      {"return v(CEllipse(vec2(0, 0), 2, 1, 0):clampCircle(vec2(0, 0), 0.1))", "(0.000 0.000)"},
      {"return v(CEllipse(vec2(0, 0), 2, 1, 0):clampCircle(vec2(3, 0), 0.5))", "(1.500 0.000)"},
      {"return v(CEllipse(vec2(0, 0), 2, 1, 0):clampCircle(vec2(1, 0), 0.5))", "(1.000 0.000)"},
      {"return v(CEllipse(vec2(0, 0), 2, 1, 0):bindCircle(vec2(1, 0), 0.5))", "(1.500 0.000)"},
  });
  EXPECT_TRUE(Fails("return CEllipse(vec2(0, 0), 2, 1, 0):containsPoint(cone(vec3(0,0,0), vec3(0,1,0), 1))", "vec2"));
}

TEST_F(LuaShapesTest, BoundingBox) {
  ExpectTexts({
      {"local b = CBoundingBox() return v3(b.min) .. v3(b.max)", "(0.000 0.000 0.000)(0.000 0.000 0.000)"},
      {"local b = CBoundingBox() b:setCenterExtent(vec3(1, 2, 3), vec3(1, 1, 2)) return v3(b.min) .. v3(b.max)",
       "(0.000 1.000 1.000)(2.000 3.000 5.000)"},
      {"local b = CBoundingBox() b:setCenterExtent(vec3(1, 2, 3), vec3(1, 1, 2)) "
       "return tostring(b:containsPoint(vec3(2, 3, 5))) .. tostring(b:containsPoint(vec3(2, 3, 5.01)))",
       "truefalse"},
  });
}

TEST_F(LuaShapesTest, Convex2D) {
  ExpectTexts({
      // The closing corner and a repeated neighbour are dropped.
      {"return #poly(0, 0, 2, 0, 2, 0, 2, 2, 0, 2, 0, 0).dbgPointList", "4"},
      {"return all(v, unpack(poly(0, 0, 2, 0, 2, 2, 0, 2).dbgPointList))",
       "(0.000 0.000) (2.000 0.000) (2.000 2.000) (0.000 2.000)"},
      {"return all(tostring, poly(0, 0, 2, 0, 2, 2, 0, 2):containsPoint(vec2(1, 0)), "
       "poly(0, 0, 2, 0, 2, 2, 0, 2):containsPoint(vec2(3, 0)), "
       "poly(0, 2, 2, 2, 2, 0, 0, 0):containsPoint(vec2(1, 1)), "
       "CConvex2D():containsPoint(vec2(50, 50)))",
       "true false true true"},
      // The box is tight around the corners.
      {"return all(v, poly(1, 1, 3, 1, 3, 2, 1, 2):getBoundingBox())", "(1.000 1.000) (3.000 2.000)"},
      {"return all(v, poly(0, 0, 2, 0, 2, 2, 0, 2):getLineSegmentIntersections(vec2(-1, -1), vec2(3, 3)))",
       "(0.000 0.000) (2.000 2.000)"},
      {"return select('#', poly(0, 0, 2, 0, 2, 2, 0, 2):getLineSegmentIntersections(vec2(-1, 5), vec2(3, 5)))", "0"},
      {"return all(v, poly(0, 0, 2, 0, 2, 2, 0, 2):getChord(vec2(1, 1), vec2(1, 0)))", "(2.000 1.000) (0.000 1.000)"},
      {"return v(poly(0, 0, 2, 0, 2, 2, 0, 2):closestPointToPoint(vec2(5, 6)))", "(2.000 2.000)"},
      {"return v(CConvex2D():closestPointToPoint(vec2(5, 6)))", "(0.000 0.000)"},
      {"return select('#', poly(0, 0, 2, 0, 2, 2):debugRender({r = 1, g = 0, b = 0, a = 1}, 2, true))", "0"},
  });
  // initialise reads only the vec2 array class.
  EXPECT_TRUE(Fails("CConvex2D():initialise({vec2(0, 0)})", "CVec2Vec"));
}

// What initialise finds under "CVec2Vec" must be the vec2 array class itself:
// another class, a copy of the class table or any other value is a Lua error
// before the argument is read as an array.
TEST_F(LuaShapesTest, Convex2DInitialiseChecksThePointArrayClass) {
  ASSERT_TRUE(Runs("realArrayClass = CVec2Vec; points = CVec2Vec(); points:add(vec2(0, 0)); points:add(vec2(2, 0)); points:add(vec2(0, 2)) "
                   "copy = {} for k, x in pairs(CVec2Vec) do copy[k] = x end"));
  const char* replacements[] = {"nil", "{}", "42", "CConvex2D", "vec2", "copy", "setmetatable({}, realArrayClass)"};
  for (const char* replacement : replacements) {
    const std::string chunk = std::string("CVec2Vec = ") + replacement +
                              "; local ok, e = pcall(CConvex2D().initialise, CConvex2D(), points) "
                              "CVec2Vec = realArrayClass; error(e)";
    EXPECT_TRUE(Fails(chunk, "CVec2Vec is not the vec2 array class")) << replacement;
  }
  // A convex passed where the array belongs, with the class in place.
  EXPECT_TRUE(Fails("CConvex2D():initialise(CConvex2D())", "CVec2Vec expected"));
  EXPECT_EQ(Eval("local c = CConvex2D(); c:initialise(points); return #c.dbgPointList"), "3");
}

TEST_F(LuaShapesTest, DelaunayBlenderTriangulatesAndInterpolates) {
  ExpectTexts({
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
       "local w = {} local t = b:interpolate(vec2(0.25, 0.25), w) "
       "return string.format('%d %.3f %.3f %.3f', t, w[1], w[2], w[3])",
       "0 0.500 0.250 0.250"},
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
       "local t, e = {}, {} b:getTriangles(t) b:getEdges(e) return #t .. ' ' .. #e",
       "1 3"},
      // Outside the box, and inside the box but outside the hull.
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
       "return b:getContainingTriangle(vec2(2, 2)) .. ' ' .. b:getContainingTriangle(vec2(0.9, 0.9))",
       "-1 -1"},
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
       "local w = {} local t = b:interpolate(vec2(0.9, 0.9), w) return t .. ' ' .. tostring(next(w))",
       "-1 nil"},
      // With a fourth argument the point moves onto the hull: (0.5, 0.5).
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
       "local w = {} local t = b:interpolate(vec2(0.9, 0.9), w, 0) "
       "return string.format('%d %.3f %.3f %.3f', t, w[1], w[2], w[3])",
       "0 0.000 0.500 0.500"},
      // A second initialise appends; vertices count from 1 in the tables.
      {"local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}}) "
       "b:initialise({vec2(0, 1)}) local t = {} b:getTriangles(t) return rows(t)",
       "1,2,3"},
      {"return EDelaunayBlendProjection.AlongYAxis == EDelaunayBlendProjection.AlongYAxis", "true"},
  });
}

TEST_F(LuaShapesTest, DelaunayBlenderRefusesPointSetsBeyondItsCapacity) {
  // 129 points: more than the record holds. 100 points on a grid: more than
  // 128 triangles. Both raise a Lua error and leave the blender unchanged.
  EXPECT_TRUE(Fails("local b = CDelaunayBlender() local p = {} "
                    "for i = 1, 129 do p[i] = {x = i, y = (i * i) % 7} end b:initialise(p)", "at most 128 points"));
  EXPECT_TRUE(Fails("local b = CDelaunayBlender() b:initialise({{x = 0, y = 0}, {x = 1, y = 0}, {x = 0, y = 1}}) "
                    "local p = {} for i = 0, 99 do p[#p + 1] = {x = 2 + i % 10, y = 2 + math.floor(i / 10)} end "
                    "local ok, err = pcall(b.initialise, b, p) local t = {} b:getTriangles(t) "
                    "error(tostring(ok) .. ' ' .. #t .. ' ' .. err)", "false 1 "));
}

TEST_F(LuaShapesTest, TetrahedralMeshAndRegion) {
  auto mesh = std::make_unique<paTetrahedralMesh>();
  SetGlobalObject("mesh", *paLua::GetTetrahedralMeshRecord(), mesh.get());
  alignas(16) unsigned char region[16] = {};
  SetGlobalObject("region", *paLua::GetRegionRecord(), region);
  ExpectTexts({
      {"return select('#', mesh:rayIntersectsVolume(frame.Identity(), vec3(0, 0, -1), vec3(0, 0, 1)))", "0"},
      {"return region:getFetchSize()", "16"},
  });
  EXPECT_TRUE(Fails("return CTetrahedralMesh()", "attempt to call"));
  lua_pushnil(L);
  lua_setglobal(L, "mesh");
  lua_pushnil(L);
  lua_setglobal(L, "region");
  lua_gc(L, LUA_GCCOLLECT, 0);
}

}  // namespace
