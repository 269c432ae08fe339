#include "engine/luabind/math/lua_math_stack.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

struct Mover {
  paVec3 m_position;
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

}  // namespace
