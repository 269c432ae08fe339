#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/input/input_channels.h"
#include "engine/input/keyboard_channel_names.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

TEST(KeyboardChannelNames, NamesByChannel) {
  struct Case {
    int32_t channel;
    const char* name;
  };
  const Case cases[] = {
      {0, "a"},           {25, "z"},     {26, "A"},       {52, "1"},          {61, "0"},
      {65, "enter"},      {68, "\xC3\x80"} /* À */,       {91, "\xC3\x97"} /* × */,
      {122, "\xC3\xB6"} /* ö */,         {123, "\xC3\xB8"} /* ø */,           {130, "\xC3\xBF"} /* ÿ */,
      {131, "escape"},    {143, "F12"},  {146, " "},      {152, "\\"},        {154, "\""},
      {165, "^"},         {170, "<"},    {173, ","},      {174, "key-left"},  {190, "caps"},
      {191, "1"},         {200, "0"},    {204, "numpad_enter"},               {206, "+"},
      {207, ""},          {212, ""},     {213, ""},       {-1, ""},           {INT32_MIN, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(paKeyboardChannelName(c.channel), c.name) << c.channel;
  for (int32_t channel = 0; channel < static_cast<int32_t>(EKeyboardChannel::KeyCount); ++channel) {
    EXPECT_STRNE(paKeyboardChannelName(channel), "") << channel;
  }
}

TEST(KeyboardChannelNames, VirtualKeyMap) {
  const auto keys = paVirtualKeyChannels();
  ASSERT_EQ(keys.size(), 100u);
  EXPECT_EQ(keys.front().virtualKey, 0x41);
  EXPECT_EQ(keys.front().channel, 0);

  // Channels no key feeds: the upper-case letters, the Latin-1 letters, the
  // number pad's Enter and the punctuation reached only by typing.
  std::set<int32_t> unfed = {63, 67, 150, 151, 153, 154, 155, 156, 171, 172, 204};
  for (int32_t channel = 26; channel <= 51; ++channel) unfed.insert(channel);
  for (int32_t channel = 68; channel <= 130; ++channel) unfed.insert(channel);
  for (int32_t channel = 160; channel <= 169; ++channel) unfed.insert(channel);

  std::set<int> seen;
  for (const paVirtualKeyChannel& key : keys) {
    EXPECT_TRUE(seen.insert(key.virtualKey).second) << "virtual key mapped twice: " << int(key.virtualKey);
    EXPECT_GE(key.channel, 0);
    EXPECT_LT(key.channel, static_cast<int32_t>(EKeyboardChannel::KeyCount));
    EXPECT_EQ(unfed.count(key.channel), 0u) << "channel " << key.channel;
  }

  const auto channelOf = [&keys](int virtualKey) {
    for (const paVirtualKeyChannel& key : keys) {
      if (key.virtualKey == virtualKey) return static_cast<int32_t>(key.channel);
    }
    return -1;
  };
  struct Case {
    int virtualKey;
    int32_t channel;
  };
  const Case cases[] = {
      {0x5A, 25},  {0x31, 52},  {0x30, 61},  {0x7B, 143}, {0x60, 200}, {0x69, 199}, {0x0D, 65},
      {0x10, 186}, {0xA1, 187}, {0x11, 184}, {0xA5, 189}, {0xE2, 170}, {0xC0, 157}, {0x6A, 202},
      {0x20, 146}, {0x2E, 183}, {0xBD, 64},  {0xDE, 159}, {0x07, -1},  {0xFF, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(channelOf(c.virtualKey), c.channel) << std::hex << c.virtualKey;
  EXPECT_STREQ(paKeyboardChannelName(channelOf(0xE2)), "<");
}

// ---------------------------------------------------------------------------
// The script face: enums, "KeyboardChannel.toAscii", "MAX_POINTERS"

class InputEnumsTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(InputEnumsTest, EnumsCountTheirUniqueValuesAndAliasesShareThem) {
  ExpectTexts({
      {"EDeviceType.Count", "4"},
      {"EGamepadChannel.Count", "36"},
      {"EKeyboardChannel.Count", "213"},
      {"EGamepadConfiguration.Count", "6"},
      {"EGamepadChannel.Accept:toInt()", "7"},
      {"EGamepadChannel.Decline:toInt()", "8"},
      {"EGamepadChannel.GyroRotation_W_Left:toInt()", "35"},
      {"EKeyboardChannel.KeyCount:toInt()", "207"},
      {"EKeyboardChannel.MoveProxyCount:toInt()", "211"},
      {"EKeyboardChannel.Key_Additional_F6:toInt()", "122"},
      {"EKeyboardChannel.Key_Additional_F8:toInt()", "123"},
      {"EKeyboardChannel.RightThumb_XY_Proxy:toInt()", "212"},
      {"EGamepadConfiguration.Right:toInt()", "16"},
      {"tostring(EGamepadChannel.Accept)", "FaceDown"},
      {"tostring(EKeyboardChannel.KeyCount)", "LeftThumb_X_Proxy"},
      {"MAX_POINTERS", "4"},
  });
  ExpectTrue({
      "return EGamepadChannel.Accept == EGamepadChannel.Cross",
      "return EGamepadChannel.ZAxis_1 == EGamepadChannel.R1",
      "return EGamepadChannel.Key_a == nil",
      "return EKeyboardChannel:fromInt(207) == EKeyboardChannel.KeyCount",
  });
  EXPECT_TRUE(Returns(R"(
    local n = 0
    for _ in EKeyboardChannel:iter() do n = n + 1 end
    local m = 0
    for _ in EGamepadChannel:iter() do m = m + 1 end
    return n, m)",
                      {213, 36}));
}

TEST_F(InputEnumsTest, ToAsciiNamesKeys) {
  EXPECT_TRUE(Returns("return KeyboardChannel.toAscii(0), KeyboardChannel.toAscii(146), "
                      "KeyboardChannel.toAscii(204), KeyboardChannel.toAscii(207), KeyboardChannel.toAscii(-3), "
                      "KeyboardChannel.toAscii(2^32)",
                      {"a", " ", "numpad_enter", "", "", ""}));
  EXPECT_TRUE(Fails("KeyboardChannel.toAscii('x')", "number expected"));
}

}  // namespace
