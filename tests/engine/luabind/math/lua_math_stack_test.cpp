#include "engine/luabind/math/lua_math_stack.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_frame.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"

namespace {

struct Mover {
  paVec3 m_position;
};

// A record holding the other maths values as typed fields.
struct Placement {
  paQuat m_turn;
  paFrame m_frame;
  CRange m_reach;
  CRectangle m_area;
};

paVec3 Doubled(const paVec3& v) { return v * 2.0f; }
float Height(const paVec3& v) { return v.y; }

// vec3 in bound signatures and as a typed field, through the maths'
// specialisation of paLuaClassOf.
TEST_F(BindingTest, Vec3CrossesBoundSignaturesAndFields) {
  constinit static paLuaClassRecord s_moverRecord;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  paLua::RegisterVec3(L);
  paLua::Namespace(L).Function<&Doubled>("doubled").Function<&Height>("height");
  paLua::ReferenceClass<Mover>(L, &s_moverRecord, "Mover").Field<&Mover::m_position>("position").End();
  lua_pop(L, 1);
  Mover mover{paVec3{1.0f, 2.0f, 3.0f, 0.0f}};
  SetGlobalObject("mover", s_moverRecord, &mover);

  EXPECT_EQ(Run(R"(
    local d = doubled(vec3(1, 2, 3))
    assert(d.x == 2 and d.y == 4 and d.z == 6)
    assert(height(mover.position) == 2)
    mover.position = vec3(7, 8, 9)
  )"), "");
  EXPECT_EQ(mover.m_position.z, 9.0f);
  EXPECT_NE(Run("doubled(1)").find("vec3 expected, got number"), std::string::npos);
}

// Every maths value type crosses as a field and an argument by its own
// record; the split results push as several values.
TEST_F(BindingTest, MathsValuesCrossAsFieldsAndSplitResults) {
  constinit static paLuaClassRecord s_placementRecord;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  paLua::RegisterVec2(L);
  paLua::RegisterVec3(L);
  paLua::RegisterQuat(L);
  paLua::RegisterFrame(L);
  paLua::RegisterRanges(L);
  paLua::RegisterRectangle(L);
  paLua::ReferenceClass<Placement>(L, &s_placementRecord, "Placement")
      .Field<&Placement::m_turn>("turn")
      .Field<&Placement::m_frame>("frame")
      .Field<&Placement::m_reach>("reach")
      .Field<&Placement::m_area>("area")
      .End();
  paLua::Namespace(L).Function<&paVec3::DirectionAndDistance>("split");
  lua_pop(L, 1);
  Placement placement;
  SetGlobalObject("placement", s_placementRecord, &placement);

  EXPECT_EQ(Run(R"(
    placement.turn = quat.rotationY(90)
    placement.frame = frame.fromQuatPos(quat.Identity(), vec3(1, 2, 3))
    placement.reach = CRange(2, 4)
    placement.area = CRectangle(vec2(0, 0), vec2(2, 1))
    local copy = placement.area
    copy:growBy(1)
    assert(placement.area.max == vec2(2, 1), 'a field reads as a copy')
    local d, l = split(vec3(0, 0, 5), vec3(0, 0, 1))
    assert(d == vec3(0, 0, 1) and l == 4)
  )"), "");
  EXPECT_NEAR(placement.m_turn.y, 0.7071068f, 1e-6f);
  EXPECT_EQ(placement.m_frame.t.z, 3.0f);
  EXPECT_EQ(placement.m_reach.m_max, 4.0f);
  EXPECT_EQ(placement.m_area.m_max, (paVec2{2.0f, 1.0f}));
  EXPECT_NE(Run("placement.reach = CRectangle(vec2(0, 0), vec2(1, 1))").find("CRange expected"), std::string::npos);
}

}  // namespace
