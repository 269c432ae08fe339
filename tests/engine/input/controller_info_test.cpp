#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/input/controller_info.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

CInputControllerInfo Pad(int32_t index) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = EDeviceType::Pad;
  info.controllerIndex = index;
  return info;
}

TEST(ControllerInfo, EmptyInfoNamesNothing) {
  const CInputControllerInfo empty = CInputControllerInfo::MakeEmpty();
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(static_cast<int>(empty.type), 4);
  EXPECT_EQ(empty.localUser, -1);
  EXPECT_EQ(empty.controllerIndex, -1);
  EXPECT_EQ(empty.controllerGuid, 0u);
  EXPECT_EQ(empty.xbsxId, 0u);
  for (uint8_t byte : empty.deviceId) EXPECT_EQ(byte, 0);
  EXPECT_TRUE(Pad(0).IsValid());
}

// Every identifying field counts, the platform user id does not: the saved
// games rely on this to match a signed-out user's pad.
TEST(ControllerInfo, EqualityComparesEveryIdentityFieldButXbsxId) {
  const CInputControllerInfo base = Pad(1);
  CInputControllerInfo other = base;
  other.xbsxId = 77;
  EXPECT_TRUE(base == other);

  struct Case {
    const char* field;
    void (*change)(CInputControllerInfo&);
  };
  const Case cases[] = {
      {"type", [](CInputControllerInfo& i) { i.type = EDeviceType::Keyboard; }},
      {"localUser", [](CInputControllerInfo& i) { i.localUser = 0; }},
      {"controllerIndex", [](CInputControllerInfo& i) { i.controllerIndex = 2; }},
      {"controllerGuid", [](CInputControllerInfo& i) { i.controllerGuid = 1; }},
      {"deviceId first", [](CInputControllerInfo& i) { i.deviceId[0] = 1; }},
      {"deviceId last", [](CInputControllerInfo& i) { i.deviceId[31] = 1; }},
  };
  for (const Case& c : cases) {
    CInputControllerInfo changed = base;
    c.change(changed);
    EXPECT_TRUE(base != changed) << c.field;
  }
}

class ControllerInfoLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

TEST_F(ControllerInfoLuaTest, CreateFillsWhatItIsGivenAndDefaultsTheRest) {
  const std::string zeros(32, '0');
  ASSERT_TRUE(Runs("empty = CInputControllerInfo.Create()"
                   " pad = CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)"
                   " full = CInputControllerInfo.Create(3, 2, EDeviceType.Keyboard, LargeInt.FromNumber(2^53) + 1)"));
  ExpectTexts({
      {"empty.isValid", "false"},
      {"tostring(empty.localUser)", "-1"},
      {"empty.controllerIndex", "0"},
      {"empty.type", "nil"},
      {"tostring(empty.controllerGuid)", "0"},
      {"pad.isValid", "true"},
      {"pad.controllerIndex", "1"},
      {"pad.type == EDeviceType.Pad", "true"},
      {"tostring(full.localUser)", "3"},
      {"full.controllerIndex", "2"},
      {"full.type == EDeviceType.Keyboard", "true"},
      {"tostring(full.controllerGuid)", "9007199254740993"},
      {"full.deviceId", zeros.c_str()},
      // The type may also be given as its number, 4 naming no device.
      {"CInputControllerInfo.Create(nil, nil, 2).type == EDeviceType.Pad", "true"},
      {"CInputControllerInfo.Create(nil, nil, 4).isValid", "false"},
  });
}

// The pad a script names with index 1 is the pad the device reports with
// index 0.
TEST_F(ControllerInfoLuaTest, ScriptInfoEqualsTheReportedInfo) {
  CInputControllerInfo pad = Pad(0);
  pad.xbsxId = 12;
  ASSERT_EQ(paLuaStack<CInputControllerInfo>::Push(L, pad), 1);
  lua_setglobal(L, "reported");
  ExpectTexts({
      {"CInputControllerInfo.Create(nil, 1, EDeviceType.Pad) == reported", "true"},
      {"CInputControllerInfo.Create(nil, 2, EDeviceType.Pad) == reported", "false"},
      {"CInputControllerInfo.Create(0, 1, EDeviceType.Pad) == reported", "false"},
      {"CInputControllerInfo.Create(nil, 1, EDeviceType.Pad, LargeInt.FromNumber(1)) == reported", "false"},
  });
}

TEST_F(ControllerInfoLuaTest, TextsOfEachType) {
  const std::string padText = "LocalUser 0 Pad[" + std::string(32, '0') + "]";
  ExpectTexts({
      {"tostring(CInputControllerInfo.Create(nil, nil, EDeviceType.Mouse))", "'Mouse'"},
      {"tostring(CInputControllerInfo.Create(nil, nil, EDeviceType.Keyboard))", "'Keyboard'"},
      {"tostring(CInputControllerInfo.Create(nil, 1, EDeviceType.Pad))", padText.c_str()},
      {"tostring(CInputControllerInfo.Create(nil, nil, EDeviceType.Touch))", "Invalid deviceType"},
      {"tostring(CInputControllerInfo.Create())", "Invalid deviceType"},
  });

  // The largest text: every identifier at its widest.
  CInputControllerInfo pad = Pad(0);
  pad.xbsxId = UINT64_MAX;
  memset(pad.deviceId, 255, sizeof(pad.deviceId));
  pad.deviceId[1] = 7;
  ASSERT_EQ(paLuaStack<CInputControllerInfo>::Push(L, pad), 1);
  lua_setglobal(L, "wide");
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes += i == 1 ? "7" : "255";
  const std::string wide = "LocalUser 18446744073709551615 Pad[" + bytes + "]";
  ExpectTexts({
      {"tostring(wide)", wide.c_str()},
      {"wide.deviceId", bytes.c_str()},
  });
}

TEST_F(ControllerInfoLuaTest, CloneXbsxIdCopiesOnlyThePlatformUserAndKeepsEquality) {
  CInputControllerInfo source = Pad(0);
  source.xbsxId = 5;
  source.controllerIndex = 3;
  ASSERT_EQ(paLuaStack<CInputControllerInfo>::Push(L, source), 1);
  lua_setglobal(L, "source");
  ASSERT_TRUE(Runs("info = CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)"
                   " copy = info"
                   " info:cloneXbsxId(source)"));
  const std::string text = "LocalUser 5 Pad[" + std::string(32, '0') + "]";
  ExpectTexts({
      {"tostring(info)", text.c_str()},
      {"info.controllerIndex", "1"},
      {"info == CInputControllerInfo.Create(nil, 1, EDeviceType.Pad)", "true"},
  });
  lua_getglobal(L, "info");
  const CInputControllerInfo info = paLuaStack<CInputControllerInfo>::Get(L, -1);
  lua_pop(L, 1);
  EXPECT_EQ(info.xbsxId, 5u);
  EXPECT_EQ(info.controllerIndex, 0);
}

TEST_F(ControllerInfoLuaTest, BadArgumentsAreLuaErrors) {
  ExpectErrors({
      {"CInputControllerInfo.Create('x')", "number expected"},
      {"CInputControllerInfo.Create(nil, {})", "number expected"},
      {"CInputControllerInfo.Create(nil, nil, 'Pad')", "EDeviceType expected"},
      {"CInputControllerInfo.Create(nil, nil, 5)", "#3"},
      {"CInputControllerInfo.Create(nil, nil, nil, 7)", "LargeInt expected"},
      {"CInputControllerInfo.Create(2^31)", "#1"},
      {"CInputControllerInfo.Create():cloneXbsxId(7)", "CInputControllerInfo expected"},
  });
}

}  // namespace
