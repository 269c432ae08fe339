#include "platform/windows/xinput.h"

#include <mutex>

namespace platform {

namespace {

struct Slot {
  bool connected = false;
  XInputState state;
  XInputVibration vibration;
  uint32_t reads = 0;
};

struct Pads {
  std::mutex mutex;
  Slot slots[kXInputUserCount];
};

Pads& GetPads() {
  static Pads pads;
  return pads;
}

}  // namespace

uint32_t XInputGetState(uint32_t userIndex, XInputState* state) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  if (userIndex >= kXInputUserCount) return kErrorDeviceNotConnected;
  Slot& slot = pads.slots[userIndex];
  ++slot.reads;
  if (!slot.connected) return kErrorDeviceNotConnected;
  if (!state) return kErrorBadArguments;
  *state = slot.state;
  return kErrorSuccess;
}

uint32_t XInputSetState(uint32_t userIndex, XInputVibration* vibration) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  if (userIndex >= kXInputUserCount || !pads.slots[userIndex].connected) return kErrorDeviceNotConnected;
  if (!vibration) return kErrorBadArguments;
  pads.slots[userIndex].vibration = *vibration;
  return kErrorSuccess;
}

void ConnectXInputPad(uint32_t userIndex, const XInputGamepad& state) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  if (userIndex >= kXInputUserCount) return;
  Slot& slot = pads.slots[userIndex];
  slot.connected = true;
  slot.state.gamepad = state;
  ++slot.state.packetNumber;
}

void DisconnectXInputPad(uint32_t userIndex) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  if (userIndex >= kXInputUserCount) return;
  Slot& slot = pads.slots[userIndex];
  const uint32_t reads = slot.reads;
  slot = Slot{};
  slot.reads = reads;
}

XInputVibration GetXInputVibration(uint32_t userIndex) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  return userIndex < kXInputUserCount ? pads.slots[userIndex].vibration : XInputVibration{};
}

uint32_t CountXInputReads(uint32_t userIndex) {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  return userIndex < kXInputUserCount ? pads.slots[userIndex].reads : 0;
}

void ResetXInput() {
  Pads& pads = GetPads();
  std::lock_guard lock(pads.mutex);
  for (Slot& slot : pads.slots) slot = Slot{};
}

}  // namespace platform
