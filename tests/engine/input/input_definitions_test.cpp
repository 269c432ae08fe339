#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "engine/core/runtime/test_switches.h"
#include "engine/core/text/string.h"
#include "engine/input/input_action_properties.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_definitions.h"
#include "engine/input/keyboard_channel_names.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

paString Intern(const std::string& text) { return paString::FromText(text.data(), text.size()); }

// The channels of a name, or {-2, -2} when the name is not defined.
paInputChannelPair Find(EDeviceType type, const std::string& name) {
  paInputChannelPair pair{-2, -2};
  if (!paInputDefinitions::FindChannels(type, Intern(name), &pair)) return {-2, -2};
  return pair;
}

constexpr paInputChannelPair kAbsent{-2, -2};

::testing::AssertionResult Gives(EDeviceType type, const std::string& name, paInputChannelPair expected) {
  const paInputChannelPair found = Find(type, name);
  if (found.primary == expected.primary && found.secondary == expected.secondary) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "type " << static_cast<int>(type) << " \"" << name << "\" gave ("
                                       << found.primary << ", " << found.secondary << "), wanted (" << expected.primary
                                       << ", " << expected.secondary << ")";
}

class InputDefinitionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    paClearInputActionTables();
    paInputDefinitions::SetUsingSwappedConfirm(false);
  }
  void InitWith(std::initializer_list<const char*> switches) {
    TestSwitches lookup;
    for (const char* name : switches) lookup.values[name] = "";
    ASSERT_TRUE(paInputDefinitions::Init(lookup));
  }
};

TEST_F(InputDefinitionsTest, NamesGiveTheirChannelsUnderEachSwitchSetting) {
  struct Case {
    std::initializer_list<const char*> switches;
    EDeviceType type;
    const char* name;
    paInputChannelPair expected;
  };
  const Case cases[] = {
      {{}, EDeviceType::Pad, "accept", {7, -1}},
      {{}, EDeviceType::Pad, "decline", {8, -1}},
      {{"usingSwappedConfirm"}, EDeviceType::Pad, "accept", {8, -1}},
      {{"usingSwappedConfirm"}, EDeviceType::Pad, "decline", {7, -1}},
      {{"usingSwappedConfirm"}, EDeviceType::Pad, "cross", {7, -1}},
      {{}, EDeviceType::Pad, "ljoy-xleft", {0, -1}},
      {{}, EDeviceType::Pad, "ljoy-xright", {0, -1}},
      {{}, EDeviceType::Pad, "rjoy-ydown", {4, -1}},
      {{}, EDeviceType::Pad, "dpad-right", {19, -1}},
      {{}, EDeviceType::Pad, "gyroRotW_left", {35, -1}},
      {{}, EDeviceType::Pad, "accZ_right", {24, -1}},
      {{}, EDeviceType::Pad, "escape", kAbsent},
      {{}, EDeviceType::Mouse, "left", {3, -1}},
      {{}, EDeviceType::Mouse, "right", {4, -1}},
      {{}, EDeviceType::Mouse, "button0", {3, -1}},
      {{"leftyMouse"}, EDeviceType::Mouse, "left", {4, -1}},
      {{"leftyMouse"}, EDeviceType::Mouse, "right", {3, -1}},
      {{"leftyMouse"}, EDeviceType::Mouse, "button0", {4, -1}},
      {{}, EDeviceType::Mouse, "scrollwheel", {2, -1}},
      {{}, EDeviceType::Mouse, "ypos0", {1, -1}},
      {{}, EDeviceType::Keyboard, "a", {0, 26}},
      {{}, EDeviceType::Keyboard, "A", {0, 26}},
      {{}, EDeviceType::Keyboard, "Z", {25, 51}},
      {{}, EDeviceType::Keyboard, "1", {52, 191}},
      {{}, EDeviceType::Keyboard, "0", {61, 200}},
      {{}, EDeviceType::Keyboard, "enter", {65, 204}},
      {{}, EDeviceType::Keyboard, "+", {67, 206}},
      {{}, EDeviceType::Keyboard, "accept", {65, -1}},
      {{}, EDeviceType::Keyboard, "decline", {131, -1}},
      {{}, EDeviceType::Keyboard, "numpad_enter", kAbsent},
      {{}, EDeviceType::Keyboard, "shift", {186, 187}},
      {{}, EDeviceType::Keyboard, "control", {184, 185}},
      {{}, EDeviceType::Keyboard, "alt", {188, 189}},
      {{}, EDeviceType::Keyboard, "rjoy-xy-proxy", {212, -1}},
      {{}, EDeviceType::Keyboard, "\xC3\x80", {68, -1}},  // À: a Latin-1 letter keeps its own case
      {{}, EDeviceType::Keyboard, "\xC3\xA0", {100, -1}},  // à
      {{}, EDeviceType::Keyboard, "Escape", kAbsent},      // names are case-sensitive
      {{}, EDeviceType::Keyboard, "cross", kAbsent},
      {{}, EDeviceType::Touch, "xpos", {0, -1}},
      {{}, EDeviceType::Touch, "button3", {0, -1}},
      {{}, EDeviceType::Touch, "button4", kAbsent},
      {{}, EDeviceType::Count, "xpos", kAbsent},
      {{}, EDeviceType::None, "xpos", kAbsent},
  };
  for (const Case& c : cases) {
    InitWith(c.switches);
    EXPECT_TRUE(Gives(c.type, c.name, c.expected)) << (c.switches.size() ? *c.switches.begin() : "no switch");
  }
}

TEST_F(InputDefinitionsTest, EveryTouchNameIsChannelZero) {
  InitWith({});
  for (const char* stem : {"xpos", "ypos", "button"}) {
    for (int pointer = 0; pointer < 4; ++pointer) {
      EXPECT_TRUE(Gives(EDeviceType::Touch, stem + std::to_string(pointer), {0, -1}));
    }
  }
  EXPECT_TRUE(Gives(EDeviceType::Touch, "ypos", {0, -1}));
}

// Each key name from the twinned keys on reads its own channel (and its twin),
// so a name entered twice or a channel slipped by one shows here.
TEST_F(InputDefinitionsTest, EveryKeyNameReadsItsOwnKey) {
  InitWith({});
  for (int32_t channel = 52; channel <= 190; ++channel) {
    const paInputChannelPair expected{channel, channel <= 67 ? channel + 139 : -1};
    EXPECT_TRUE(Gives(EDeviceType::Keyboard, paKeyboardChannelName(channel), expected)) << channel;
  }
}

TEST_F(InputDefinitionsTest, InitReadsTheSwitchAgainOverTheFlag) {
  paInputDefinitions::SetUsingSwappedConfirm(true);
  EXPECT_TRUE(paInputDefinitions::GetUsingSwappedConfirm());
  InitWith({});
  EXPECT_FALSE(paInputDefinitions::GetUsingSwappedConfirm());
  EXPECT_TRUE(Gives(EDeviceType::Pad, "accept", {7, -1}));

  InitWith({"usingSwappedConfirm"});
  EXPECT_TRUE(paInputDefinitions::GetUsingSwappedConfirm());
}

TEST_F(InputDefinitionsTest, InitAgainGivesTheSameTables) {
  InitWith({"leftyMouse"});
  int32_t counts[kDeviceTypeCount];
  for (int32_t type = 0; type < kDeviceTypeCount; ++type) counts[type] = paInputActionTables[type].GetCount();
  // Keyboard: 26 letters twice, 139 other keys, 6 proxies and 5 further names.
  EXPECT_EQ(counts[static_cast<int>(EDeviceType::Keyboard)], 52 + 139 + 6 + 5);
  EXPECT_EQ(counts[static_cast<int>(EDeviceType::Touch)], 14);

  paAddInputAction(EDeviceType::Pad, Intern("stray"), 1);
  InitWith({"leftyMouse"});
  for (int32_t type = 0; type < kDeviceTypeCount; ++type) EXPECT_EQ(paInputActionTables[type].GetCount(), counts[type]);
  EXPECT_TRUE(Gives(EDeviceType::Pad, "stray", kAbsent));
  EXPECT_TRUE(Gives(EDeviceType::Mouse, "left", {4, -1}));
}

TEST_F(InputDefinitionsTest, AnUnknownNameLeavesTheAnswerUntouched) {
  InitWith({});
  paInputChannelPair pair{5, 6};
  EXPECT_FALSE(paInputDefinitions::FindChannels(EDeviceType::Pad, Intern("nothing"), &pair));
  EXPECT_EQ(pair.primary, 5);
  EXPECT_EQ(pair.secondary, 6);
  EXPECT_TRUE(paInputDefinitions::FindChannels(EDeviceType::Pad, Intern("cross"), nullptr));
}

// ---------------------------------------------------------------------------
// Action properties, read from a script table

class InputActionPropertiesTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paInputActionProperties::Clear();
    lua_register(L, "initActionProperties", &paInputActionProperties::ReadTableFunction);
  }
  void TearDown() override {
    paInputActionProperties::Clear();
    LuaTest::TearDown();
  }
  static const paInputActionProperties::Record& At(int32_t id) { return *paInputActionProperties::Get(id); }
};

TEST_F(InputActionPropertiesTest, AnEntryReplacesTheWholeRecordWithDefaultsForWhatItLeavesOut) {
  EXPECT_FALSE(At(3).defined);
  ASSERT_TRUE(Runs("initActionProperties({[3] = {deadzone = 0.3, timeout = 2, hidden = 1}})"));
  EXPECT_TRUE(At(3).defined);
  EXPECT_EQ(At(3).trigger, 0);
  EXPECT_EQ(At(3).timeout, 2.0f);
  EXPECT_EQ(At(3).deadzone, 0.3f);
  EXPECT_TRUE(At(3).hidden);
  EXPECT_FALSE(At(3).userRebindable);

  ASSERT_TRUE(Runs("initActionProperties({[3] = {trigger = 1}, [511] = {stickPattern = 2, touchGesture = 3, "
                   "flingGesture = 4, userRebindable = true}})"));
  EXPECT_TRUE(At(3).defined);
  EXPECT_EQ(At(3).trigger, 1);
  EXPECT_EQ(At(3).deadzone, 0.1f);
  EXPECT_EQ(At(3).timeout, 0.0f);
  EXPECT_FALSE(At(3).hidden);
  EXPECT_EQ(At(511).stickPattern, 2);
  EXPECT_EQ(At(511).touchGesture, 3);
  EXPECT_EQ(At(511).flingGesture, 4);
  EXPECT_TRUE(At(511).userRebindable);
  EXPECT_FALSE(At(0).defined);
  EXPECT_EQ(paInputActionProperties::Get(512), nullptr);
  EXPECT_EQ(paInputActionProperties::Get(-1), nullptr);
}

TEST_F(InputActionPropertiesTest, AWrongEntryIsALuaErrorAndStoresNothingOfIt) {
  ASSERT_TRUE(Runs("initActionProperties({[4] = {deadzone = 0.5}})"));
  ExpectErrors({
      {"initActionProperties({[4] = {timeout = 'soon'}})", "'timeout': number expected, got string"},
      {"initActionProperties({[4] = {deadzone = {}}})", "'deadzone': number expected, got table"},
      {"initActionProperties({[4] = {trigger = -1}})", "'trigger' must be an ETriggerType"},
      {"initActionProperties({[4] = {trigger = 8}})", "integer from 0 to 7), got 8"},
      {"initActionProperties({[4] = {stickPattern = 1.5}})", "'stickPattern' must be an EStickPattern"},
      {"initActionProperties({[4] = {flingGesture = 'x'}})", "'flingGesture' must be an EFlingGesture"},
      {"initActionProperties({[4] = {touchGesture = EFlingGesture.Single}})", "must be an ETouchGestureType"},
      {"initActionProperties({[4] = 7})", "action 4: table expected, got number"},
      {"initActionProperties({[512] = {}})", "action id must be an integer from 0 to 511, got 512"},
      {"initActionProperties({[-1] = {}})", "from 0 to 511, got -1"},
      {"initActionProperties({[2.5] = {}})", "got 2.5"},
      {"initActionProperties({serve = {}})", "got string"},
      {"initActionProperties(5)", "table expected"},
  });
  EXPECT_EQ(At(4).deadzone, 0.5f);
  EXPECT_EQ(At(4).trigger, 0);
  EXPECT_FALSE(At(511).defined);
}

// Scripts may key the table by an enum value, and give each enumeration
// field as its enum's value or entry name.
TEST_F(InputActionPropertiesTest, EnumValuesReadAsTheirIntegers) {
  ASSERT_TRUE(Runs("initActionProperties({[EGamepadChannel.Circle] = {trigger = ETriggerType.Up,"
                   " stickPattern = 'Roll90To0CW', flingGesture = EFlingGesture.DoubleUpwardsFast}})"));
  EXPECT_TRUE(At(8).defined);
  EXPECT_EQ(At(8).trigger, 4);
  EXPECT_EQ(At(8).stickPattern, 3);
  EXPECT_EQ(At(8).flingGesture, 14);
}

TEST_F(InputActionPropertiesTest, APairsMetamethodIsWalked) {
  ASSERT_TRUE(Runs(R"(
    local hidden = {[7] = {timeout = 0.25}}
    local proxy = setmetatable({}, {__pairs = function() return next, hidden, nil end})
    initActionProperties(proxy)
  )"));
  EXPECT_TRUE(At(7).defined);
  EXPECT_EQ(At(7).timeout, 0.25f);
}

}  // namespace
