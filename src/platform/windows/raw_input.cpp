#include "platform/windows/raw_input.h"

#include <mutex>

namespace platform {

namespace {

struct RawInputDevices {
  std::mutex mutex;
  uint32_t keyboards = 1;
  uint32_t mice = 1;
};

RawInputDevices& GetDevices() {
  static RawInputDevices devices;
  return devices;
}

}  // namespace

uint32_t GetRawInputDeviceCount() {
  RawInputDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  return devices.keyboards + devices.mice;
}

uint32_t GetRawInputDeviceTypes(uint32_t* types, uint32_t capacity) {
  RawInputDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  const uint32_t count = devices.keyboards + devices.mice;
  if (!types || capacity < count) return kRawInputListError;
  for (uint32_t i = 0; i < count; ++i) types[i] = i < devices.keyboards ? kRimTypeKeyboard : kRimTypeMouse;
  return count;
}

void SetRawInputDevices(uint32_t keyboards, uint32_t mice) {
  RawInputDevices& devices = GetDevices();
  std::lock_guard lock(devices.mutex);
  devices.keyboards = keyboards;
  devices.mice = mice;
}

void ResetRawInput() { SetRawInputDevices(1, 1); }

}  // namespace platform
