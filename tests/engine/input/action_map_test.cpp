#include "engine/input/input_action_map.h"

#include <gtest/gtest.h>

#include "engine/input/input_action_types.h"
#include "engine/input/input_map.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

TEST(InputChannelInfo, PacksTheChannelAndTheDirection) {
  static_assert(paInputChannelInfo::Make(3, -1) == 0x80000003u);
  static_assert(paInputChannelInfo::Make(3, 0) == 3u);
  static_assert(paInputChannelInfo::Channel(0x80000003u) == 3);
  static_assert(paInputChannelInfo::Direction(0x80000003u) == -1);
  static_assert(paInputChannelInfo::Direction(3u) == 1);
}

// One map, "Gamepad", reached from scripts as "CInputActionMap".
class ActionMapTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paInputMap::Destroy(g_paInputMapTable);
    m_map = &paInputMap::FindOrAdd(paString::FromCString("Gamepad"));
    m_map->bindings[26].slots[0] = {1, 1, paInputChannelInfo::Make(3, -1), {}};
    m_map->bindings[26].slots[1] = {1, 1, 7, {}};
    lua_settop(L, 0);
    paLua::PushInputActionMap(L, m_map);
    lua_setglobal(L, "map");
    ASSERT_TRUE(Runs("serve = map:getInputsForKey(EInputType.Serve_Basic)"));
  }
  void TearDown() override {
    paInputMap::Destroy(g_paInputMapTable);
    LuaTest::TearDown();
  }

  paInputMap* m_map = nullptr;
};

TEST_F(ActionMapTest, EnumsHaveTheirValuesAndArgumentsTakeNamesOrNumbers) {
  ExpectTexts({
      {"EInputType.Serve_Basic:toInt()", "26"},
      {"EInputType.Debug_SelectNextPlayer:toInt()", "57"},
      {"EInputType.Global_MovePlayerLeft:toInt()", "0"},
      {"EInputType.Count", "58"},
      {"ETriggerType.DoubleTap:toInt()", "7"},
      {"EInputScheme.StandardLegacy:toInt()", "2"},
      {"EStickPattern.Roll270To180CCW:toInt()", "12"},
      {"ETouchGestureType.VirtualButton:toInt()", "5"},
      {"ETouchInputConfiguration.VirtualController:toInt()", "1"},
      {"EFlingGesture.DoubleUpwardsFast:toInt()", "14"},
      {"map:getInputsForKey('Serve_Basic') == serve", "true"},
      {"map:getInputsForKey(26) == serve", "true"},
      {"map:getInputsForKey(511) ~= nil", "true"},
  });
  ExpectErrors({
      {"map:getInputsForKey(512)", "EInputType expected (an entry, its name or an integer from 0 to 511), got '512'"},
      {"map:getInputsForKey(-1)", "EInputType expected"},
      {"map:getInputsForKey('Serve_Fast')", "got 'Serve_Fast'"},
      {"map:getInputsForKey(ETriggerType.Press)", "EInputType expected"},
      {"map:getInputsForKey()", "EInputType expected"},
  });
}

TEST_F(ActionMapTest, ChannelInfoReadsAndWritesTheWordInTheMap) {
  ASSERT_TRUE(Runs("info = serve.inputs:get(1).channels:get(1)"));
  ExpectTexts({{"info.channel", "3"}, {"info.direction", "-1"}, {"info.rawChannelInfo", "2147483651"}});
  ASSERT_TRUE(Runs("info.channel = 5"));
  ExpectTexts({{"info.rawChannelInfo", "5"}, {"info.direction", "1"}});
  ASSERT_TRUE(Runs("info.direction = -0.5"));
  EXPECT_EQ(m_map->bindings[26].slots[0].channelId, 0x80000005u);
  ASSERT_TRUE(Runs("info.direction = 0"));
  EXPECT_EQ(m_map->bindings[26].slots[0].channelId, 5u);
  ExpectErrors({{"info.channel = -1", "expected an integer from 0 to 2147483647"},
                {"info.rawChannelInfo = 1", "rawChannelInfo"}});
}

TEST_F(ActionMapTest, ContainersWalkTheirSlotsAndWords) {
  ExpectTexts({
      {"serve.inputs.count", "2"},
      {"serve.inputs:at(2).channels.count", "1"},
      {"serve.inputs:get(2).channels:at(1).channel", "7"},
      {"#serve.inputs.asTable", "2"},
      {"serve.inputs.asTable[2] == serve.inputs:get(2)", "true"},
      {"#serve.inputs:get(1).channels.asTable", "1"},
      {R"(local text = ''
          for i, list in serve.inputs:iter() do
            for j, info in list.channels:iter() do text = text .. i .. ':' .. j .. '=' .. info.channel .. ' ' end
          end
          return text)",
       "1:1=3 2:1=7 "},
  });
}

TEST_F(ActionMapTest, ListsHoldOneWordAndRefuseWhatDoesNotFit) {
  ASSERT_TRUE(Runs("first, second = serve.inputs:get(1).channels, serve.inputs:get(2).channels"));
  // A full list refuses a second word and stays as it was.
  ExpectTexts({{"first:add(second:get(1))", "false"}, {"first:insertAt(second:get(1), 1)", "false"}});
  EXPECT_EQ(m_map->bindings[26].slots[0].count, 1);
  EXPECT_EQ(m_map->bindings[26].slots[0].channelId, 0x80000003u);

  ASSERT_TRUE(Runs("first:set(1, second:get(1))"));
  EXPECT_EQ(m_map->bindings[26].slots[0].channelId, 7u);
  ASSERT_TRUE(Runs("first:clear()"));
  ExpectTexts({{"first.count", "0"}, {"#first.asTable", "0"}, {"first:add(second:get(1))", "true"},
               {"first.count", "1"}});
  ASSERT_TRUE(Runs("first:clear()"));
  ExpectTexts({{"first:insertAt(second:get(1), 1)", "true"}, {"first:get(1).channel", "7"}});

  ExpectErrors({
      {"first:get(0)", "expected an integer from 1 to 1"},
      {"first:at(2)", "expected an integer from 1 to 1"},
      {"first:set(2, second:get(1))", "expected an integer from 1 to 1"},
      {"first:insertAt(second:get(1), 3)", "expected an integer from 1 to 2"},
      {"first:add(5)", "CInputActionMapInputChannelInfo"},
      {"serve.inputs:get(3)", "expected an integer from 1 to 2"},
      {"serve.inputs:get(0)", "expected an integer from 1 to 2"},
      {"serve.inputs:set(3, first)", "expected an integer from 1 to 2"},
      {"serve.inputs:set(1, 7)", "CInputActionMapInputChannels expected"},
      {"first:clear() return first:get(1)", "the list is empty"},
  });
}

TEST_F(ActionMapTest, SlotsCopyBetweenActionsAndClearEmptiesBoth) {
  // A slot given as either view of a list.
  ASSERT_TRUE(Runs("local other = map:getInputsForKey(0).inputs"
                   " other:set(1, serve.inputs:get(2)) other:set(2, serve.inputs:get(1).channels)"));
  EXPECT_EQ(m_map->bindings[0].slots[0].channelId, 7u);
  EXPECT_EQ(m_map->bindings[0].slots[1].channelId, 0x80000003u);
  EXPECT_EQ(m_map->bindings[0].slots[1].count, 1);

  ASSERT_TRUE(Runs("serve:clear()"));
  ExpectTexts({{"serve.inputs.count", "2"},
               {"serve.inputs:get(1).channels.count", "0"},
               {"serve.inputs:get(2).channels.count", "0"}});
  EXPECT_EQ(m_map->bindings[26].slots[0].capacity, 1);
  EXPECT_TRUE(Fails("CInputActionMapInputChannelInfo()", ""));  // scripts cannot make one
}

}  // namespace
