#include "engine/input/keyboard_layout_detection.h"

#include <gtest/gtest.h>

#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/keyboard_layout.h"

namespace {

TEST(KeyboardLayoutDetection, FamilyOfEachLayoutId) {
  struct Case {
    const char* id;
    EKeyboardLayout family;
  };
  const Case cases[] = {
      {"00000409", EKeyboardLayout::English}, {"00000809", EKeyboardLayout::English},
      {"0000040C", EKeyboardLayout::French},  {"0000100C", EKeyboardLayout::French},
      {"0000080C", EKeyboardLayout::French},  {"0000100c", EKeyboardLayout::French},
      {"00000807", EKeyboardLayout::German},  {"00000407", EKeyboardLayout::German},
      {"00010415", EKeyboardLayout::German},  {"0000041B", EKeyboardLayout::German},
      {"0000040", EKeyboardLayout::English},  {"", EKeyboardLayout::English},
      {nullptr, EKeyboardLayout::English},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paKeyboardLayoutFromId(c.id), c.family) << (c.id ? c.id : "null");
  }
}

class KeyboardLayoutLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
  void TearDown() override {
    platform::ResetKeyboardLayout();
    LuaTest::TearDown();
  }
};

TEST_F(KeyboardLayoutLuaTest, DetectReadsTheActiveLayout) {
  struct Case {
    const char* id;
    const char* family;
  };
  const Case cases[] = {
      {"00000807", "German"}, {"0000100C", "French"}, {"00000809", "English"}, {nullptr, "English"}};
  for (const Case& c : cases) {
    platform::SetKeyboardLayoutName(c.id);
    EXPECT_EQ(Eval("tostring(KeyBoardDetectPC.detectKeyboardLayout())"), c.family) << (c.id ? c.id : "unreadable");
  }
  platform::SetKeyboardLayoutName("00000407");
  EXPECT_EQ(paDetectKeyboardLayout(), EKeyboardLayout::German);
  ExpectTexts({{"EKeyboardLayout.Count", "3"},
               {"tostring(EKeyboardLayout.DefaultValue)", "English"},
               {"EKeyboardLayout.German:toInt()", "2"}});
  EXPECT_EQ(Eval("KeyBoardDetectPC.detectKeyboardLayout() == EKeyboardLayout.German"), "true");
}

}  // namespace
