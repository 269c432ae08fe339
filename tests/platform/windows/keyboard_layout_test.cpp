#include "platform/windows/keyboard_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeyboardLayoutTest, TheNameReadsAsSetAndFailsWhenThereIsNone) {
  platform::ResetKeyboardLayout();
  char name[9] = "xxxxxxxx";
  ASSERT_TRUE(platform::GetKeyboardLayoutName(name));
  EXPECT_EQ(std::string(name), "00000409");

  platform::SetKeyboardLayoutName("0000100C");
  ASSERT_TRUE(platform::GetKeyboardLayoutName(name));
  EXPECT_EQ(std::string(name), "0000100C");

  platform::SetKeyboardLayoutName("000004070");
  ASSERT_TRUE(platform::GetKeyboardLayoutName(name));
  EXPECT_EQ(std::string(name), "00000407") << "eight characters at most, always terminated";

  platform::SetKeyboardLayoutName(nullptr);
  EXPECT_FALSE(platform::GetKeyboardLayoutName(name));
  EXPECT_EQ(std::string(name), "00000407") << "untouched by a failed read";
  platform::ResetKeyboardLayout();
  ASSERT_TRUE(platform::GetKeyboardLayoutName(name));
  EXPECT_EQ(std::string(name), "00000409");
}

}  // namespace
