#pragma once

#include <atomic>
#include <cstdint>

#include "engine/input/polled_input_device.h"

// A polled device for tests: the test sets the values the next poll reads
// (Set, from any thread), and Poll publishes them as a back end would.
class paFakePolledDevice : public paPolledInputDevice {
 public:
  static constexpr int32_t kChannels = 8;

  explicit paFakePolledDevice(EDeviceType type = EDeviceType::Pad, int32_t channels = kChannels,
                              int32_t eventReserve = 2 * kChannels, paInputEventRing::Wait wait = {},
                              std::atomic<int32_t>* destroyed = nullptr)
      : paPolledInputDevice(channels, eventReserve, wait), m_type(type), m_destroyed(destroyed) {
    for (auto& value : m_next) value.store(0.0f, std::memory_order_relaxed);
  }
  ~paFakePolledDevice() override {
    if (m_destroyed) m_destroyed->fetch_add(1, std::memory_order_relaxed);
  }

  EDeviceType GetType() const override { return m_type; }
  bool IsConnected() const override { return m_connected.load(std::memory_order_relaxed); }
  void RefreshConnectionStatus() override { m_refreshes.fetch_add(1, std::memory_order_relaxed); }

  void Poll(int64_t /*elapsedMicroseconds*/) override {
    const int32_t count = GetChannelCount() < kMaxChannels ? GetChannelCount() : kMaxChannels;
    for (int32_t channel = 0; channel < count; ++channel) {
      Working()[channel] = m_next[channel].load(std::memory_order_acquire);
    }
    Publish();
    m_polls.fetch_add(1, std::memory_order_release);
  }

  // The value the next poll reads for the channel.
  void Set(int32_t channel, float value) { m_next[channel].store(value, std::memory_order_release); }
  void SetConnected(bool connected) { m_connected.store(connected, std::memory_order_relaxed); }
  void SetConfiguration(int32_t configuration) { m_configuration = configuration; }
  int32_t GetPollCount() const { return m_polls.load(std::memory_order_acquire); }
  int32_t GetRefreshCount() const { return m_refreshes.load(std::memory_order_relaxed); }
  uint32_t GetRingCount() const { return m_ring.GetCount(); }

 private:
  static constexpr int32_t kMaxChannels = 16;

  EDeviceType m_type;
  std::atomic<int32_t>* m_destroyed;
  std::atomic<float> m_next[kMaxChannels];
  std::atomic<bool> m_connected{true};
  std::atomic<int32_t> m_polls{0};
  std::atomic<int32_t> m_refreshes{0};
};
