#include "engine/luabind/lua_weak_ref.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/luabind/lua_test_fixture.h"

namespace {

using LuaWeakRefTest = LuaTest;

TEST_F(LuaWeakRefTest, ReferencesFollowTheValueOnlyWhileItLives) {
  ASSERT_TRUE(Runs("kept = {name = 'kept'}"));
  lua_getglobal(L, "kept");
  lua_newtable(L);
  int32_t keptRef = -1;
  int32_t droppedRef = -1;
  paLuaWeakRef::Create(keptRef, L, -2);
  paLuaWeakRef::Create(droppedRef, L, -1);
  EXPECT_NE(keptRef, droppedRef);
  EXPECT_EQ(lua_gettop(L), 2);
  lua_settop(L, 0);
  FullGc();

  paLuaWeakRef::Push(L, keptRef);
  lua_getglobal(L, "kept");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  paLuaWeakRef::Push(L, droppedRef);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_settop(L, 0);
}

}  // namespace
