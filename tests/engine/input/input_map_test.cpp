#include "engine/input/input_map.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_controller_functions.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// Maps read from scripts through NInputControllerFunctions.initDefaultInputMaps.
class InputMapReadTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    paInputMap::Destroy(g_paInputMapTable);
    ASSERT_TRUE(Runs("init = NInputControllerFunctions.initDefaultInputMaps"));
  }
  void TearDown() override {
    paInputMap::Destroy(g_paInputMapTable);
    LuaTest::TearDown();
  }

  static const paInputBinding& Binding(const char* map, int32_t action) {
    const paInputMap* found = paInputMap::FindByName(paString::FromCString(map));
    EXPECT_NE(found, nullptr) << map;
    static const paInputBinding s_missing = paInputMap::EmptyBinding();
    return found ? found->bindings[action] : s_missing;
  }
  // The binding as "slot0/slot1", each the channel id or "-".
  static std::string Describe(const paInputBinding& binding) {
    std::string text;
    for (const paInputSlot& slot : binding.slots) {
      if (!text.empty()) text += "/";
      text += slot.count ? std::to_string(slot.channelId) : "-";
      EXPECT_EQ(slot.capacity, 1);
    }
    return text;
  }
};

TEST_F(InputMapReadTest, BindingValuesFillTheTwoSlots) {
  ASSERT_TRUE(Runs(R"(init({Gamepad = {
      [17] = 7, [18] = {7, 8}, [19] = {{12}, {13}}, [20] = {7, 8, 9}, [21] = {{7, 8}},
      [22] = 0x80000000, [23] = {}, [24] = {{}, 5}, [511] = 3}}))"));
  struct Case {
    int32_t action;
    const char* slots;
  } cases[] = {
      {17, "7/-"},  {18, "7/8"},          {19, "12/13"}, {20, "7/8"}, {21, "7/-"},
      {22, "2147483648/-"},  // channel 0, inverted: the left stick pushed left
      {23, "-/-"},  {24, "-/5"},          {511, "3/-"},  {16, "-/-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(Binding("Gamepad", c.action)), c.slots) << "action " << c.action;
}

TEST_F(InputMapReadTest, ASecondReadEmptiesTheGameActionsAndKeepsTheRest) {
  ASSERT_TRUE(Runs("init({Keyboard = {[3] = 10, [57] = 11, [58] = 12, [60] = 13}})"));
  ASSERT_TRUE(Runs("init({Keyboard = {[4] = 14}})"));
  EXPECT_EQ(Describe(Binding("Keyboard", 3)), "-/-");
  EXPECT_EQ(Describe(Binding("Keyboard", 57)), "-/-");
  EXPECT_EQ(Describe(Binding("Keyboard", 4)), "14/-");
  EXPECT_EQ(Describe(Binding("Keyboard", 58)), "12/-");
  EXPECT_EQ(Describe(Binding("Keyboard", 60)), "13/-");
  EXPECT_EQ(g_paInputMapTable.GetCount(), 1);
}

TEST_F(InputMapReadTest, PairsMetamethodsAreWalkedAndKeysMayBeActionValues) {
  ASSERT_TRUE(Runs(R"(
    local function proxy(t) return setmetatable({}, {__pairs = function() return next, t, nil end}) end
    init(proxy({Mouse = proxy({[EInputType.Serve_Basic] = proxy({2, proxy({4})})})}))
  )"));
  EXPECT_EQ(Describe(Binding("Mouse", 26)), "2/4");
}

TEST_F(InputMapReadTest, MistakesAreLuaErrorsThatKeepWhatWasStored) {
  // Pairs in a known order: action 3 is stored before action 4 fails.
  const char* ordered = R"(
    local pairsList = {{3, 4}, {4, 'x'}}
    local bindings = setmetatable({}, {__pairs = function()
      local i = 0
      return function() i = i + 1; local p = pairsList[i]; if p then return p[1], p[2] end end
    end})
    init({Gamepad = bindings}))";
  EXPECT_TRUE(Fails(ordered, "channel must be a number, got string"));
  EXPECT_EQ(Describe(Binding("Gamepad", 3)), "4/-");
  EXPECT_EQ(Describe(Binding("Gamepad", 4)), "-/-");

  ExpectErrors({
      {"init({Gamepad = {[512] = 1}})", "action id must be an integer from 0 to 511, got 512"},
      {"init({Gamepad = {[-1] = 1}})", "got -1"},
      {"init({Gamepad = {[1.5] = 1}})", "got 1.5"},
      {"init({Gamepad = {jump = 1}})", "got string"},
      {"init({Gamepad = {[1] = {{true}}}})", "channel must be a number, got boolean"},
      {"init({[1] = {}})", "map name must be a string, got number"},
      {"init({Gamepad = 5})", "table expected, got number"},
      {"init(5)", "table expected"},
  });
}

TEST_F(InputMapReadTest, SevenNamesFitAndAnEighthIsALuaError) {
  ASSERT_TRUE(Runs("for i = 1, 7 do init({['map' .. i] = {[1] = i}}) end"));
  EXPECT_EQ(g_paInputMapTable.GetCount(), 7);
  EXPECT_TRUE(Fails("init({map8 = {[1] = 8}})", "no room for map 'map8': at most 7 maps"));
  EXPECT_TRUE(Runs("init({map7 = {[1] = 70}})"));  // a known name still reads
  EXPECT_EQ(Describe(Binding("map7", 1)), "70/-");
  EXPECT_EQ(paInputMap::FindByName(paString::FromCString("map8")), nullptr);
}

TEST_F(InputMapReadTest, DefaultMapForDeviceIsTheNamedMapOrNil) {
  ASSERT_TRUE(Runs("init({Gamepad = {[26] = 7}})"));
  ExpectTexts({
      {"NInputControllerFunctions.getDefaultInputMapForDevice('Vita')", "nil"},
      {"NInputControllerFunctions.getDefaultInputMapForDevice('Gamepad') =="
       " NInputControllerFunctions.getDefaultInputMapForDevice('Gamepad')",
       "true"},
  });
  // Writes through the returned map land in the table's record.
  ASSERT_TRUE(Runs("local map = NInputControllerFunctions.getDefaultInputMapForDevice('Gamepad')"
                   " map:getInputsForKey('Serve_Basic').inputs:get(1).channels:get(1).channel = 9"));
  EXPECT_EQ(Describe(Binding("Gamepad", 26)), "9/-");
}

}  // namespace
