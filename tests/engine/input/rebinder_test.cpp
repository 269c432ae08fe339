#include "engine/input/input_rebinder.h"

#include <gtest/gtest.h>

#include "engine/input/input_action_map.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_device.h"
#include "engine/input/input_map.h"
#include "engine/luabind/lua_test_fixture.h"
#include "scripted_input_device.h"

namespace {

constexpr int32_t kServe = 26;

class RebinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    paInputMap::Destroy(g_paInputMapTable);
    m_map = &paInputMap::FindOrAdd(paString::FromCString("Gamepad"));
  }
  void TearDown() override { paInputMap::Destroy(g_paInputMapTable); }

  paInputMap* m_map = nullptr;
  paScriptedInputDevice m_pad{EDeviceType::Pad, kPadChannelCount, 0};
};

TEST_F(RebinderTest, BindsTheFirstChannelThatMovedMoreThanHalfFromTheSnapshot) {
  struct Case {
    const char* name;
    int32_t channel;
    float snapshot;
    float current;
    bool enabled;
    bool bound;
    uint32_t word;
  } cases[] = {
      {"stick fully left", 0, 0.0f, -1.0f, true, true, 0x80000000u},
      {"button pressed", 7, 0.0f, 1.0f, true, true, 7u},
      {"button released from held", 7, 1.0f, 0.0f, true, true, 7u},  // positive: the value is not below 0
      {"moved by exactly 0.5", 3, 0.25f, 0.75f, true, false, 0u},
      {"moved by a little more", 3, 0.25f, 0.7501f, true, true, 3u},
      {"disabled device", 7, 0.0f, 1.0f, false, false, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_pad.ClearChannels();
    m_pad.SetEnabled(c.enabled);
    m_map->bindings[kServe] = paInputMap::EmptyBinding();
    m_map->bindings[kServe].slots[1] = {1, 1, 99, {}};
    m_pad.SetValue(c.channel, c.snapshot);
    CInputRebinder rebinder(m_pad, *m_map, kServe, 1);
    m_pad.SetValue(c.channel, c.current);
    EXPECT_EQ(rebinder.TryMap(), c.bound);
    const paInputSlot& slot = m_map->bindings[kServe].slots[1];
    EXPECT_EQ(slot.count, 1);
    EXPECT_EQ(slot.channelId, c.bound ? c.word : 99u);  // untouched unless bound
    EXPECT_EQ(m_map->bindings[kServe].slots[0].count, 0);
  }
}

TEST_F(RebinderTest, TheLowestMovedChannelWinsAndAHeldControlBindsAgain) {
  CInputRebinder rebinder(m_pad, *m_map, kServe, 0);
  EXPECT_FALSE(rebinder.TryMap());
  m_pad.SetValue(9, 1.0f);
  m_pad.SetValue(4, -0.9f);
  ASSERT_TRUE(rebinder.TryMap());
  EXPECT_EQ(m_map->bindings[kServe].slots[0].channelId, paInputChannelInfo::Make(4, -1));
  m_map->bindings[kServe].slots[0].count = 0;
  EXPECT_TRUE(rebinder.TryMap());  // the snapshot is not renewed
  EXPECT_EQ(m_map->bindings[kServe].slots[0].count, 1);
}

class RebinderLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paInputMap::Destroy(g_paInputMapTable);
    paLua::PushInputActionMap(L, &paInputMap::FindOrAdd(paString::FromCString("Gamepad")));
    lua_setglobal(L, "map");
    SetGlobalObject("pad", *paGetInputDeviceRecord(), static_cast<CInputDevice*>(&m_pad));
  }
  void TearDown() override {
    LuaTest::TearDown();
    paInputMap::Destroy(g_paInputMapTable);
  }

  paScriptedInputDevice m_pad{EDeviceType::Pad, kPadChannelCount, 0};
};

TEST_F(RebinderLuaTest, RebindsASlotFromScripts) {
  ASSERT_TRUE(Runs("rebinder = CInputRebinder.new(pad, map, 'Serve_Basic', 2)"));
  EXPECT_EQ(Eval("rebinder:tryMap()"), "false");
  m_pad.SetValue(0, -1.0f);
  ExpectTexts({
      {"rebinder:tryMap()", "true"},
      {"map:getInputsForKey(EInputType.Serve_Basic).inputs:get(2).channels:get(1).direction", "-1"},
      {"map:getInputsForKey(EInputType.Serve_Basic).inputs:get(2).channels:get(1).channel", "0"},
      {"map:getInputsForKey(EInputType.Serve_Basic).inputs:get(1).channels.count", "0"},
  });
  ExpectErrors({
      {"CInputRebinder.new(pad, map, 26, 3)", "expected an integer from 1 to 2"},
      {"CInputRebinder.new(pad, map, 26, 0)", "expected an integer from 1 to 2"},
      {"CInputRebinder.new(pad, map, 512, 1)", "EInputType expected"},
      {"CInputRebinder.new(map, map, 26, 1)", "CInputDevice"},
      {"CInputRebinder.new(pad, pad, 26, 1)", "CInputActionMap"},
  });
}

}  // namespace
