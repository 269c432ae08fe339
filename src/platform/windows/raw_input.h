#pragma once

#include <cstdint>

// The raw-input device list as the engine expects it: how many devices are
// attached and of what type. The machine's devices are the stand-in's own,
// by default one keyboard and one mouse; a test sets others.
//
//   uint32_t types[8];
//   uint32_t count = platform::GetRawInputDeviceTypes(types, 8);
//   if (count != platform::kRawInputListError) { ... }
//
// One lock guards the list: the engine reads it on the main thread, a test
// changes it from its own.
namespace platform {

inline constexpr uint32_t kRimTypeMouse = 0;
inline constexpr uint32_t kRimTypeKeyboard = 1;
inline constexpr uint32_t kRimTypeHid = 2;

// The answer of a list read that failed: no room, or no buffer.
inline constexpr uint32_t kRawInputListError = 0xFFFFFFFFu;

// The number of attached raw-input devices.
uint32_t GetRawInputDeviceCount();

// Writes the type of each attached device into `types` (keyboards first,
// then mice) and answers how many it wrote; kRawInputListError, nothing
// written, when `types` is null or `capacity` is below the count (the list
// may have grown since it was counted).
uint32_t GetRawInputDeviceTypes(uint32_t* types, uint32_t capacity);

// Control: the attached keyboards and mice, and back to one of each.
void SetRawInputDevices(uint32_t keyboards, uint32_t mice);
void ResetRawInput();

}  // namespace platform
