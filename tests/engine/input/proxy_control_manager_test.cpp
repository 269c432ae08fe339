#include "engine/input/proxy_control_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/app/environment.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device_list.h"
#include "engine/luabind/lua_test_fixture.h"
#include "scripted_input_device.h"

namespace {

constexpr int32_t kCross = static_cast<int32_t>(EGamepadChannel::Cross);

CInputControllerInfo Info(EDeviceType type, int32_t index) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = type;
  info.controllerIndex = index;
  return info;
}
const CInputControllerInfo kPad0 = Info(EDeviceType::Pad, 0);

// The real manager over one real pad 0 and a keyboard, wrapped by a started
// proxy manager; the channel definitions built as start-up builds them.
class ProxyControlManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const paEnvironment switches;
    ASSERT_TRUE(paInputDefinitions::Init(switches.AsSwitchLookup()));
    ASSERT_TRUE(m_list.Add(&m_realKeyboard));
    ASSERT_TRUE(m_list.Add(&m_realPad));
    ASSERT_TRUE(m_inner.SetDeviceList(&m_list));
    ASSERT_TRUE(m_proxies.SetDeviceList(nullptr));
  }
  void TearDown() override { paClearInputActionTables(); }

  void Cross(float value) { m_proxies.SetProxyChannel(kPad0, paString::FromCString("cross"), value); }

  paScriptedInputDevice m_realKeyboard{EDeviceType::Keyboard, kKeyboardChannelCount};
  paScriptedInputDevice m_realPad{EDeviceType::Pad, kPadChannelCount, 0};
  paInputDeviceList m_list;
  CInputControlManager m_inner;
  CProxyControlManager m_proxies{m_inner};
};

TEST_F(ProxyControlManagerTest, TheStartAddsSixUnconnectedProxiesInFrontOfTheRealDevices) {
  EXPECT_EQ(m_proxies.GetDeviceCount(), 2 + 6);
  EXPECT_EQ(m_proxies.GetControllersConnectedCount(), 0) << "the real devices are not counted";
  EXPECT_EQ(m_proxies.GetDeviceChangeIndex(), m_inner.GetDeviceChangeIndex() + 1);

  // By index: the proxies in creation order, then the real devices.
  struct Row {
    int32_t index;
    EDeviceType type;
    int32_t controllerIndex;
  };
  const Row rows[] = {
      {-1, CInputControllerInfo::kNoDevice, -1}, {0, EDeviceType::Keyboard, -1}, {1, EDeviceType::Mouse, -1},
      {2, EDeviceType::Pad, 0},  {5, EDeviceType::Pad, 3}, {6, EDeviceType::Keyboard, -1},
      {7, EDeviceType::Pad, 0},  {8, CInputControllerInfo::kNoDevice, -1},
  };
  for (const Row& row : rows) {
    const CInputControllerInfo info = m_proxies.GetDeviceByIndex(row.index);
    EXPECT_EQ(info.type, row.type) << "index " << row.index;
    EXPECT_EQ(info.controllerIndex, row.controllerIndex) << "index " << row.index;
  }
  const paProxyController* keyboard = m_proxies.GetProxy(0);
  ASSERT_NE(keyboard, nullptr);
  EXPECT_EQ(keyboard->device.GetChannelCount(), kKeyboardChannelCount);
  EXPECT_EQ(m_proxies.GetProxy(1)->device.GetChannelCount(), kMouseChannelCount);
  EXPECT_EQ(m_proxies.GetProxy(5)->device.GetChannelCount(), kPadChannelCount);
  EXPECT_EQ(keyboard->info.localUser, -1);
  EXPECT_FALSE(keyboard->device.IsConnected());
  EXPECT_EQ(m_proxies.GetProxy(6), nullptr);
}

TEST_F(ProxyControlManagerTest, AWrittenValueShowsAtTheNextUpdateAsOnePressThenDownThenARelease) {
  m_proxies.ConnectProxyInput(kPad0);
  EXPECT_EQ(m_proxies.GetControllersConnectedCount(), 1);
  CInputControllerInfo who = CInputControllerInfo::MakeEmpty();

  Cross(1.0f);
  EXPECT_FALSE(m_proxies.CheckAllForDown(EDeviceType::Pad, kCross, &who)) << "nothing shows before the update";
  m_proxies.Update(paTime::FromSeconds(0.016f));
  ASSERT_TRUE(m_proxies.CheckAllForPress(EDeviceType::Pad, kCross, &who));
  EXPECT_EQ(who, kPad0);
  const CInputDevice& device = m_proxies.GetProxy(2)->device;
  ASSERT_EQ(device.GetEvents().GetCount(), 1);
  EXPECT_EQ(device.GetEvents()[0].channel, kCross);
  EXPECT_EQ(device.GetEvents()[0].value, 1.0f);

  // Held: no change, so no event; still down.
  m_proxies.Update(paTime::FromSeconds(0.016f));
  EXPECT_FALSE(m_proxies.CheckAllForPress(EDeviceType::Pad, kCross, &who));
  EXPECT_EQ(device.GetEvents().GetCount(), 0);
  who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_proxies.CheckAllForDown(EDeviceType::Pad, kCross, &who));
  EXPECT_EQ(who, kPad0);

  Cross(0.0f);
  m_proxies.Update(paTime::FromSeconds(0.016f));
  EXPECT_TRUE(m_proxies.CheckAllForRelease(EDeviceType::Pad, kCross, &who));
  EXPECT_FALSE(m_proxies.CheckAllForDown(EDeviceType::Pad, kCross, &who));

  // Through to the real manager when no proxy answers.
  m_realPad.Change(kCross, 1.0f);
  who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_proxies.CheckAllForPress(EDeviceType::Pad, kCross, &who));
  EXPECT_EQ(who.controllerIndex, 0);
  EXPECT_FLOAT_EQ(m_proxies.GetSumOfChannel(EDeviceType::Pad, kCross), 1.0f);
}

TEST_F(ProxyControlManagerTest, WritesThatMatchNoConnectedProxyOrNoChannelAreIgnored) {
  Cross(1.0f);  // before the connect
  m_proxies.ConnectProxyInput(kPad0);
  m_proxies.SetProxyChannel(kPad0, paString::FromCString("no such channel"), 1.0f);
  m_proxies.SetProxyChannel(Info(EDeviceType::Pad, 1), paString::FromCString("cross"), 1.0f);  // not connected
  m_proxies.SetProxyChannel(Info(EDeviceType::Pad, 9), paString::FromCString("cross"), 1.0f);  // no such proxy
  m_proxies.Update(paTime::Zero());
  for (int32_t i = 0; i < m_proxies.GetProxyCount(); ++i) {
    EXPECT_EQ(m_proxies.GetProxy(i)->device.GetEvents().GetCount(), 0) << "proxy " << i;
  }

  // A second connect leaves the written values alone.
  Cross(1.0f);
  m_proxies.ConnectProxyInput(kPad0);
  m_proxies.Update(paTime::Zero());
  EXPECT_EQ(m_proxies.GetProxy(2)->device.GetChannel(kCross), 1.0f);
  EXPECT_EQ(m_proxies.GetControllersConnectedCount(), 1);
}

TEST_F(ProxyControlManagerTest, ADisabledProxyReadsAsZeroToChecksAndSums) {
  m_proxies.ConnectProxyInput(kPad0);
  m_proxies.ConnectProxyInput(Info(EDeviceType::Pad, 1));
  m_proxies.SetProxyChannel(Info(EDeviceType::Pad, 1), paString::FromCString("cross"), 0.5f);
  Cross(1.0f);
  m_proxies.GetProxy(2)->device.SetEnabled(false);
  m_proxies.Update(paTime::Zero());

  CInputControllerInfo who = CInputControllerInfo::MakeEmpty();
  ASSERT_TRUE(m_proxies.CheckAllForPress(EDeviceType::Pad, kCross, &who));
  EXPECT_EQ(who.controllerIndex, 1) << "the disabled pad-0 proxy is passed over";
  EXPECT_FLOAT_EQ(m_proxies.GetSumOfChannel(EDeviceType::Pad, kCross), 0.5f);
}

TEST_F(ProxyControlManagerTest, EveryConnectOrReplaceMovesTheChangeIndex) {
  int32_t index = m_proxies.GetDeviceChangeIndex();
  const auto moved = [&] {
    const int32_t now = m_proxies.GetDeviceChangeIndex();
    const bool changed = now != index;
    index = now;
    return changed;
  };
  m_proxies.ConnectProxyInput(kPad0);
  EXPECT_TRUE(moved());
  m_proxies.ConnectProxyInput(kPad0);
  EXPECT_TRUE(moved()) << "a proxy already connected";
  m_proxies.ConnectProxyInput(Info(EDeviceType::Pad, 7));
  EXPECT_TRUE(moved()) << "no proxy matches";
  m_proxies.ReplaceProxyInput(Info(EDeviceType::Pad, 2));
  EXPECT_TRUE(moved());
  m_proxies.ReplaceProxyInput(CInputControllerInfo::MakeEmpty());
  EXPECT_TRUE(moved()) << "no proxy of the type";
  EXPECT_EQ(m_proxies.GetChangeCount(), 6);
}

TEST_F(ProxyControlManagerTest, ProxyOnlyModeAnswersWithTheProxyOfTheSameIdentity) {
  CInputDevice* proxyPad = &m_proxies.GetProxy(2)->device;
  EXPECT_EQ(m_proxies.GetController(kPad0), &m_realPad);
  EXPECT_EQ(m_proxies.GetDefaultController(EDeviceType::Pad), &m_realPad);

  m_proxies.SetProxyOnlyInput(true);
  EXPECT_EQ(m_proxies.GetController(kPad0), proxyPad);
  EXPECT_EQ(m_proxies.GetDefaultController(EDeviceType::Pad), proxyPad);
  EXPECT_EQ(m_proxies.GetController(Info(EDeviceType::Keyboard, -1)), &m_proxies.GetProxy(0)->device);
  // No proxy with that identity: the real manager's answer (none here).
  EXPECT_EQ(m_proxies.GetController(Info(EDeviceType::Pad, 8)), nullptr);

  // Replaced: the first pad proxy answers to index 2, its device still
  // reports the identity it was made with.
  const CInputControllerInfo pad2 = Info(EDeviceType::Pad, 2);
  m_proxies.ReplaceProxyInput(pad2);
  EXPECT_EQ(m_proxies.GetController(pad2), proxyPad);
  EXPECT_EQ(m_proxies.GetDefaultControllerInfo(EDeviceType::Pad), pad2);
  EXPECT_EQ(m_proxies.GetDeviceByIndex(2), pad2);
  CInputControllerInfo reported = CInputControllerInfo::MakeEmpty();
  proxyPad->GetControllerInfo(reported);
  EXPECT_EQ(reported, kPad0);
  EXPECT_EQ(proxyPad->GetControllerIndex(), -1);
  // Index 2 now has two proxies; the first found wins.
  EXPECT_EQ(m_proxies.GetController(pad2), proxyPad);
  EXPECT_EQ(m_proxies.GetController(kPad0), &m_realPad) << "no proxy has pad 0's identity now";
}

// ---------------------------------------------------------------------------
// From scripts.

class ProxyControlManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
  void SetUp() override {
    LuaTest::SetUp();
    const paEnvironment switches;
    ASSERT_TRUE(paInputDefinitions::Init(switches.AsSwitchLookup()));
    ASSERT_TRUE(m_list.Add(&m_realPad));
    ASSERT_TRUE(m_inner.SetDeviceList(&m_list));
    m_proxies = std::make_unique<CProxyControlManager>(m_inner);
    ASSERT_TRUE(m_proxies->SetDeviceList(nullptr));
    // As the service map's getter hands it over.
    SetGlobalObject("proxies", *paGetProxyControlManagerRecord(), m_proxies.get());
    // Scripts count controllers from 1.
    ASSERT_TRUE(Runs("pad0 = CInputControllerInfo.Create(-1, 1, EDeviceType.Pad)"));
  }
  void TearDown() override {
    m_proxies.reset();
    paClearInputActionTables();
    LuaTest::TearDown();
  }

  paScriptedInputDevice m_realPad{EDeviceType::Pad, kPadChannelCount, 0};
  paInputDeviceList m_list;
  CInputControlManager m_inner;
  std::unique_ptr<CProxyControlManager> m_proxies;
};

TEST_F(ProxyControlManagerLuaTest, ScriptsDriveAProxyThroughTheManagersMethods) {
  ExpectTexts({{"proxies:getDeviceCount()", "7"},
               {"proxies:getControllersConnectedCount()", "0"},
               {"proxies.deviceChangeIndex", "1"}});
  ASSERT_TRUE(Runs("proxies:connectProxyInput(pad0); proxies:setProxyChannel(pad0, 'cross', 1)"));
  EXPECT_EQ(Eval("proxies.deviceChangeIndex"), "2");
  m_proxies->Update(paTime::Zero());
  ExpectTexts({{"proxies:checkAllForPress(EDeviceType.Pad, 'cross') == pad0", "true"},
               {"proxies:getSumOfChannel(EDeviceType.Pad, 'cross')", "1"},
               {"proxies:getControllersConnectedCount()", "1"}});
  // Proxy-only follows Lua truth.
  ASSERT_TRUE(Runs("proxies:setProxyOnlyInput(1)"));
  EXPECT_TRUE(m_proxies->IsProxyOnlyInput());
  ASSERT_TRUE(Runs("proxies:setProxyOnlyInput(nil)"));
  EXPECT_FALSE(m_proxies->IsProxyOnlyInput());
  ExpectErrors({{"proxies:connectProxyInput(5)", "CInputControllerInfo"},
                {"proxies:setProxyChannel(pad0, {}, 1)", "string"}});
}

TEST_F(ProxyControlManagerLuaTest, AProxyDeviceKeptByAScriptDiesWithTheManager) {
  ASSERT_TRUE(Runs("proxies:setProxyOnlyInput(true); device = proxies:getController(pad0)"));
  EXPECT_EQ(Eval("device:connected()"), "false");
  m_proxies.reset();
  // A Lua error, not a read of freed memory.
  EXPECT_TRUE(Fails("return device:connected()", "CInputDevice expected"));
  EXPECT_TRUE(Fails("return proxies:getDeviceCount()", "CIInputControlManager expected"));
}

}  // namespace
