#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_handRecord;
constinit paLuaClassRecord s_playerRecord;

struct Player {
  int32_t hand = 0;
};

class EnumPropertyTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::EnumClass(L, &s_handRecord, "EHand").Add(0, "Left").Add(1, "Right").End(2);
    lua_pop(L, 1);
    Register(s_playerRecord, "Player");
    paLuaClassBuilder(L, &s_playerRecord, nullptr).AddEnum<&s_handRecord>(offsetof(Player, hand), "hand");
    paLua::PushObject(L, &s_playerRecord, &player);
    lua_setglobal(L, "p");
  }
  void TearDown() override {
    BindingTest::TearDown();
    s_playerRecord.m_properties.Clear();
  }

  Player player;
};

TEST_F(EnumPropertyTest, EnumFieldsReadAsSharedEntriesAndTakeOnlyTheirEnum) {
  ASSERT_TRUE(Runs("assert(rawequal(p.hand, EHand.Left)); p.hand = EHand.Right; "
                   "assert(rawequal(p.hand, EHand.Right))"));
  EXPECT_EQ(player.hand, 1);
  for (const char* wrong : {"p.hand = 1", "p.hand = 'Right'", "p.hand = nil"}) {
    EXPECT_TRUE(Fails(wrong, "EHand expected")) << wrong << ": " << Run(wrong);
  }
  EXPECT_EQ(player.hand, 1);
}

}  // namespace
