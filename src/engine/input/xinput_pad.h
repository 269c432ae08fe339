#pragma once

#include <atomic>
#include <cstdint>

#include "engine/input/pad_device.h"

// A pad in one of XInput's four user slots; its pad index is the slot.
//
//   CInputDevicePadXInput pad(0);
//   pad.Poll(elapsed);                          // "InputThread": reads slot 0
//   pad.Latch();                                // main thread
//
// A slot with no pad is not read again on every pass: once a read fails the
// pad waits for RefreshConnectionStatus (a device change) and then reads
// once more. It starts with a read requested, so a pad present at start-up
// is found by the first poll.
class CInputDevicePadXInput final : public CInputDevicePad {
 public:
  explicit CInputDevicePadXInput(uint32_t userIndex);

  void Poll(int64_t elapsedMicroseconds) override;
  // Asks the next poll to read the slot even while disconnected.
  void RefreshConnectionStatus() override { m_refreshRequested.store(true, std::memory_order_relaxed); }
  bool IsXInput() const override { return true; }

  // Dead zones (stick magnitudes in XInput units) and the factors that make
  // full deflection read 1.
  static constexpr float kLeftDeadZone = 7849.0f;
  static constexpr float kRightDeadZone = 8689.0f;
  static constexpr float kLeftScale = 4.0131632e-5f;   // 1 / (32767 - 7849)
  static constexpr float kRightScale = 4.153169e-5f;   // 1 / (32767 - 8689)
  static constexpr int32_t kTriggerThreshold = 30;
  static constexpr float kTriggerScale = 0.0044444446f;  // 1 / (255 - 30)

 private:
  uint32_t m_userIndex;
  // Set on the main thread (device changes), cleared by the poll.
  std::atomic<bool> m_refreshRequested{true};
};
