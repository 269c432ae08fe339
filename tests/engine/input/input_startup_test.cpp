#include "engine/input/input_startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/app/engine_services.h"
#include "engine/app/environment.h"
#include "engine/app/game_engine_object.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/service_getters.h"
#include "engine/app/service_map.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_device_manager.h"
#include "engine/input/input_map.h"
#include "engine/input/proxy_control_manager.h"
#include "engine/input/vibration.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// Polled on "InputThread", read by the test.
std::atomic<int32_t> g_polls{0};
int32_t g_destroyed = 0;

// A connected pad that counts its polls and its destruction.
class CountingPad final : public CInputDevice {
 public:
  explicit CountingPad(int32_t index) : CInputDevice(kPadChannelCount, 4), m_index(index) {}
  ~CountingPad() override { ++g_destroyed; }
  EDeviceType GetType() const override { return EDeviceType::Pad; }
  void Latch() override {}
  void Poll(int64_t) override { ++g_polls; }
  bool IsConnected() const override { return true; }
  int32_t GetControllerIndex() const override { return m_index; }

 private:
  int32_t m_index;
};

void FindTwoPads(paInputDeviceList& list, platform::WindowHandle window, CSystemEventManager*) {
  EXPECT_EQ(window, nullptr) << "start-up has no window handle to give";
  for (int32_t index = 0; index < 2; ++index) {
    auto* pad = new CountingPad(index);
    if (!list.Add(pad)) delete pad;
  }
}

class InputStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_polls = 0;
    g_destroyed = 0;
    m_switches.SetArgView("usingSwappedConfirm", "");
    m_context.switches = &m_switches;
  }
  void TearDown() override {
    paInputDefinitions::SetUsingSwappedConfirm(false);
    paClearInputActionTables();
    m_switches.Destroy();
  }

  paEnvironment m_switches;
  paInitThreadContext m_context;
  paEngineServices m_slots;
};

TEST_F(InputStartupTest, MakesEachServiceAtItsPointAndHandsThemOverToTheFrame) {
  paInputStartup input(&FindTwoPads, /*startThread=*/false);
  ASSERT_TRUE(input.OnInitThreadPoint(paStartupExtensionPoint::InputDevices, m_context));
  ASSERT_NE(input.GetDeviceManager(), nullptr);
  EXPECT_EQ(input.GetDeviceManager()->GetDeviceList().count, 2);
  EXPECT_EQ(input.GetControlManager(), nullptr);

  ASSERT_TRUE(input.OnInitThreadPoint(paStartupExtensionPoint::ControlManager, m_context));
  CInputControlManager* controls = input.GetControlManager();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->GetDeviceCount(), 2);

  // The definitions follow the switches: swapped confirm puts "accept" on
  // circle (8).
  ASSERT_TRUE(input.OnInitThreadPoint(paStartupExtensionPoint::InputDefinitions, m_context));
  paInputChannelPair accept;
  ASSERT_TRUE(paInputDefinitions::FindChannels(EDeviceType::Pad, paString::FromCString("accept"), &accept));
  EXPECT_EQ(accept.primary, 8);

  paServiceMap map;
  input.EnterServices(map);
  EXPECT_EQ(map.Find("controlManager"), static_cast<CIInputControlManager*>(controls));

  EXPECT_EQ(m_slots.controlManager, nullptr) << "nothing reaches the frame before the hand-over";
  input.HandOver(m_slots);
  EXPECT_EQ(m_slots.controlManager, controls);
  EXPECT_EQ(m_slots.inputDeviceManager, input.GetDeviceManager());

  // The frame's calls reach the managers through their slots.
  paFrameContext frame;
  m_slots.inputDeviceManager->OnFrame(paFrameCall::InputLatch, frame);
  m_slots.controlManager->OnFrame(paFrameCall::ControlUpdate, frame);

  input.Shutdown(m_slots);
  EXPECT_EQ(m_slots.controlManager, nullptr);
  EXPECT_EQ(m_slots.inputDeviceManager, nullptr);
  EXPECT_EQ(input.GetControlManager(), nullptr);
  EXPECT_EQ(input.GetDeviceManager(), nullptr);
  EXPECT_EQ(g_destroyed, 2);
  input.Shutdown(m_slots);  // a second shut-down finds nothing
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(InputStartupTest, TheThreadPollsFromTheFirstPointUntilShutdownJoinsIt) {
  paInputStartup input(&FindTwoPads);
  ASSERT_TRUE(input.OnInitThreadPoint(paStartupExtensionPoint::InputDevices, m_context));
  EXPECT_TRUE(input.GetDeviceManager()->IsThreadRunning());
  for (int i = 0; i < 2000 && g_polls.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_GE(g_polls.load(), 2) << "\"InputThread\" polls every device";
  // Shut down after a start-up that stopped at the first point: the thread
  // is joined before the devices go.
  input.Shutdown(m_slots);
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(InputStartupTest, AControlManagerWithoutDevicesFailsStartUp) {
  paInputStartup input(&FindTwoPads, false);
  EXPECT_FALSE(input.OnInitThreadPoint(paStartupExtensionPoint::ControlManager, m_context));
  paServiceMap map;
  input.EnterServices(map);
  input.Shutdown(m_slots);
  EXPECT_EQ(input.GetControlManager(), nullptr);
}

// Runs the three points and enters the services.
void StartAll(paInputStartup& input, const paInitThreadContext& context, paServiceMap& map) {
  for (paStartupExtensionPoint point : {paStartupExtensionPoint::InputDevices, paStartupExtensionPoint::ControlManager,
                                        paStartupExtensionPoint::InputDefinitions}) {
    ASSERT_TRUE(input.OnInitThreadPoint(point, context));
  }
  input.EnterServices(map);
}

TEST_F(InputStartupTest, ProxyInputPutsTheProxyInFrontOfTheControlManager) {
  m_switches.SetArgView("proxyinput", "");
  paInputStartup input(&FindTwoPads, false);
  paServiceMap map;
  StartAll(input, m_context, map);
  CProxyControlManager* proxy = input.GetProxyControlManager();
  ASSERT_NE(proxy, nullptr);
  EXPECT_EQ(proxy->GetDeviceCount(), 2 + 6) << "started: the real pads and the six proxies";
  EXPECT_EQ(proxy->GetChangeCount(), 1);

  // Scripts reach the proxy under both names; the frame updates both
  // managers.
  EXPECT_EQ(map.Find("controlManager"), static_cast<CIInputControlManager*>(proxy));
  EXPECT_EQ(map.Find("proxyControlManager"), proxy);
  EXPECT_NE(map.Find("vibrationManager"), nullptr);
  EXPECT_EQ(map.Find("vibrationManager"), input.GetVibrationManager());
  input.HandOver(m_slots);
  EXPECT_EQ(m_slots.controlManager, input.GetControlManager());
  EXPECT_EQ(m_slots.proxyControlManager, proxy);

  input.Shutdown(m_slots);
  EXPECT_EQ(m_slots.controlManager, nullptr);
  EXPECT_EQ(m_slots.proxyControlManager, nullptr);
  EXPECT_EQ(input.GetProxyControlManager(), nullptr);
  EXPECT_EQ(input.GetControlManager(), nullptr);
  EXPECT_EQ(input.GetVibrationManager(), nullptr);
  EXPECT_EQ(g_destroyed, 2);
}

TEST_F(InputStartupTest, WithoutTheSwitchThereIsNoProxyAndShutdownEmptiesTheInputMaps) {
  paInputStartup input(&FindTwoPads, false);
  paServiceMap map;
  StartAll(input, m_context, map);
  EXPECT_EQ(input.GetProxyControlManager(), nullptr);
  EXPECT_TRUE(map.Contains("proxyControlManager"));
  EXPECT_EQ(map.Find("proxyControlManager"), nullptr);
  EXPECT_EQ(map.Find("controlManager"), static_cast<CIInputControlManager*>(input.GetControlManager()));
  input.HandOver(m_slots);
  EXPECT_EQ(m_slots.proxyControlManager, nullptr);

  // A map the scripts made during the run is gone after shut-down.
  const paString name = paString::FromCString("Gamepad");
  (void)paInputMap::FindOrAdd(name);
  ASSERT_NE(paInputMap::FindByName(name), nullptr);
  input.Shutdown(m_slots);
  EXPECT_EQ(paInputMap::FindByName(name), nullptr);
  EXPECT_EQ(g_paInputMapTable.GetCount(), 0);
}

// The services as scripts see them through the engine object's getters.
class InputStartupLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("engine", *paLua::GetGameEngineRecord(), &m_engine);
  }
  void TearDown() override {
    paInputDefinitions::SetUsingSwappedConfirm(false);
    paClearInputActionTables();
    m_switches.Destroy();
    LuaTest::TearDown();
  }

  // Starts input with or without "proxyinput" and builds the getters.
  void Start(paInputStartup& input, bool proxyInput) {
    if (proxyInput) m_switches.SetArgView("proxyinput", "");
    paInitThreadContext context;
    context.switches = &m_switches;
    StartAll(input, context, m_map);
    // Other subsystems' classes are not all linked in here: their getters
    // answer nil, which the build reports; input's are bound.
    (void)paBuildServiceMap(L, m_map, paServiceMapRoots{nullptr, nullptr, &m_switches}, nullptr);
  }

  CGameEngine m_engine;
  paEnvironment m_switches;
  paServiceMap m_map;
  paEngineServices m_slots;
};

TEST_F(InputStartupLuaTest, WithProxyInputBothGettersAnswerTheProxy) {
  paInputStartup input(&FindTwoPads, false);
  Start(input, /*proxyInput=*/true);
  ExpectTexts({{"engine:getProxyControlManager():getDeviceCount()", "8"},
               {"engine:getControlManager():getDeviceCount()", "8"},
               {"engine:getProxyControlManager().deviceChangeIndex", "1"},
               {"engine:getVibrationManager() ~= nil", "true"}});
  input.Shutdown(m_slots);
}

TEST_F(InputStartupLuaTest, WithoutProxyInputTheProxyGetterAnswersNil) {
  paInputStartup input(&FindTwoPads, false);
  Start(input, /*proxyInput=*/false);
  ExpectTexts({{"engine:getProxyControlManager()", "nil"},
               {"engine:getControlManager():getDeviceCount()", "2"},
               {"engine:getVibrationManager() ~= nil", "true"}});
  input.Shutdown(m_slots);
}

}  // namespace
