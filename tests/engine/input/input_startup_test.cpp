#include "engine/input/input_startup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/app/engine_services.h"
#include "engine/app/environment.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/service_map.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_action_tables.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_device_manager.h"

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

}  // namespace
