#pragma once

#include <cstdint>

class CInputDevice;

// The devices of the run, as the device manager keeps them and the control
// manager reads them. The list is filled at start-up and emptied at
// shut-down only; nothing changes it in between.
struct paInputDeviceList {
  static constexpr int32_t kCapacity = 256;

  int32_t count = 0;
  CInputDevice* items[kCapacity] = {};
  // Increased by one whenever the set of devices changes (at shut-down).
  int32_t changeIndex = 0;

  // Appends the device; false when the list is full (the caller still owns
  // the device and deletes it).
  [[nodiscard]] bool Add(CInputDevice* device) {
    if (device == nullptr || count >= kCapacity) return false;
    items[count++] = device;
    return true;
  }
};
