#include "engine/input/input_device_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/input/input_killed.h"
#include "fake_polled_device.h"

namespace {

// What the finders below made, for the test to drive.
std::atomic<int32_t> g_destroyed{0};
std::vector<paFakePolledDevice*> g_devices;
paInputEventRing::Wait g_wait;

void AddFakes(paInputDeviceList& list, int32_t count) {
  g_devices.clear();
  for (int32_t i = 0; i < count; ++i) {
    auto* device = new paFakePolledDevice(EDeviceType::Pad, paFakePolledDevice::kChannels,
                                          2 * paFakePolledDevice::kChannels, g_wait, &g_destroyed);
    if (!list.Add(device)) {
      delete device;
      continue;
    }
    g_devices.push_back(device);
  }
}

void FindThree(paInputDeviceList& list, platform::WindowHandle, CSystemEventManager*) { AddFakes(list, 3); }
void FindOne(paInputDeviceList& list, platform::WindowHandle, CSystemEventManager*) { AddFakes(list, 1); }

class InputDeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_destroyed = 0;
    g_wait = paInputEventRing::Wait{};
    paResetInputKilled();
  }
  void TearDown() override { paResetInputKilled(); }

  // Waits (bounded) until `done` holds; false on time-out.
  template <typename F>
  static bool WaitFor(F done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(InputDeviceManagerTest, FrameCallsLatchDropAndRefreshEveryDevice) {
  paInputDeviceManager manager(nullptr, nullptr, &FindThree, false);
  ASSERT_EQ(manager.GetDeviceList().count, 3);
  EXPECT_FALSE(manager.IsThreadRunning());
  for (paFakePolledDevice* device : g_devices) device->Set(7, 1.0f);
  manager.PollAll(5000);

  const paFrameContext frame{};
  manager.OnFrame(paFrameCall::InputLatch, frame);
  for (paFakePolledDevice* device : g_devices) {
    EXPECT_EQ(device->GetChannel(7), 1.0f);
    EXPECT_EQ(device->GetEvents().GetCount(), 1);
  }

  manager.OnFrame(paFrameCall::DropInput, frame);
  for (paFakePolledDevice* device : g_devices) {
    EXPECT_EQ(device->GetChannel(7), 0.0f);
    EXPECT_TRUE(device->GetEvents().IsEmpty());
  }

  manager.OnFrame(paFrameCall::DeviceChange, frame);
  manager.OnFrame(paFrameCall::Update, frame);  // not the manager's: ignored
  for (paFakePolledDevice* device : g_devices) EXPECT_EQ(device->GetRefreshCount(), 1);
}

TEST_F(InputDeviceManagerTest, KilledInputLatchesToNothing) {
  paInputDeviceManager manager(nullptr, nullptr, &FindThree, false);
  for (paFakePolledDevice* device : g_devices) device->Set(2, 1.0f);
  manager.PollAll(5000);
  paSetInputKilled();
  manager.OnFrame(paFrameCall::InputLatch, paFrameContext{});
  for (paFakePolledDevice* device : g_devices) {
    EXPECT_EQ(device->GetChannel(2), 0.0f);
    EXPECT_TRUE(device->GetEvents().IsEmpty());
    EXPECT_EQ(device->GetRingCount(), 0u) << "the ring is drained all the same";
  }
}

TEST_F(InputDeviceManagerTest, DestructionJoinsTheThreadAndDestroysEveryDevice) {
  {
    paInputDeviceManager manager(nullptr, nullptr, &FindThree);
    EXPECT_TRUE(manager.IsThreadRunning());
    ASSERT_TRUE(WaitFor([] {
      for (paFakePolledDevice* device : g_devices) {
        if (device->GetPollCount() < 2) return false;
      }
      return true;
    })) << "InputThread polls every device";
    EXPECT_EQ(g_destroyed.load(), 0);
  }
  EXPECT_EQ(g_destroyed.load(), 3);
}

// Shut-down while "InputThread" waits on a full ring that nobody latches:
// the wait ends with the running flag (an unbounded wait here would hang).
TEST_F(InputDeviceManagerTest, ShutDownEndsTheWaitOnAFullRing) {
  g_wait = paInputEventRing::Wait{INT32_MAX, 1};
  {
    paInputDeviceManager manager(nullptr, nullptr, &FindOne);
    paFakePolledDevice* device = g_devices[0];
    float value = 0.0f;
    ASSERT_TRUE(WaitFor([&] {
      value = value == 0.0f ? 1.0f : 0.0f;
      const int32_t polls = device->GetPollCount();
      for (int32_t channel = 0; channel < paFakePolledDevice::kChannels; ++channel) device->Set(channel, value);
      // Either a poll took the change, or the thread is stuck on the ring.
      while (device->GetPollCount() < polls + 2 && device->GetRingCount() < paInputEventRing::kCapacity) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return device->GetRingCount() == paInputEventRing::kCapacity;
    }));
    // One more change, so the next poll surely waits.
    for (int32_t channel = 0; channel < paFakePolledDevice::kChannels; ++channel) device->Set(channel, 5.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(g_destroyed.load(), 1);
}

// 200 presses and releases on a real "InputThread", each held for at least
// one poll, against a main thread that latches like a frame loop: every
// change arrives, in order, although 200 is more than the ring holds. The
// loop starts only once the ring is full, so the producer's wait is used.
TEST_F(InputDeviceManagerTest, ManyTogglesBetweenLatchesLoseNoEvent) {
  constexpr int32_t kToggles = 200;
  paInputDeviceManager manager(nullptr, nullptr, &FindOne);
  paFakePolledDevice* device = g_devices[0];

  std::atomic<bool> togglerDone{false};
  std::thread toggler([&] {
    for (int32_t i = 0; i < kToggles; ++i) {
      const int32_t polls = device->GetPollCount();
      device->Set(0, i % 2 == 0 ? 1.0f : 0.0f);
      // A poll that began after the change has read it.
      while (device->GetPollCount() < polls + 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    togglerDone = true;
  });

  const bool filled = WaitFor([&] { return device->GetRingCount() == paInputEventRing::kCapacity; });
  std::vector<float> seen;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (static_cast<int32_t>(seen.size()) < kToggles && std::chrono::steady_clock::now() < limit) {
    manager.LatchAll();
    for (const CInputDeviceEvent& event : device->GetEvents()) {
      if (event.channel == 0) seen.push_back(event.value);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  toggler.join();
  EXPECT_TRUE(filled);
  ASSERT_EQ(static_cast<int32_t>(seen.size()), kToggles);
  for (int32_t i = 0; i < kToggles; ++i) ASSERT_EQ(seen[i], i % 2 == 0 ? 1.0f : 0.0f) << "event " << i;
  EXPECT_TRUE(togglerDone.load());
  manager.LatchAll();
  EXPECT_EQ(device->GetChannel(0), 0.0f);
}

}  // namespace
