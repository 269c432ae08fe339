#pragma once

#include <cstdint>

#include "platform/windows/files.h"  // kErrorSuccess, shared with the file calls

// The XInput pad interface as the engine expects it: four user slots, each
// with or without a pad, read by state packet and driven by two motor
// speeds. This machine has no pads: a test connects one to a slot, gives it
// a state and reads back what the engine sent to its motors.
//
//   platform::XInputGamepad gamepad{};
//   gamepad.buttons = 0x1000;                 // A
//   platform::ConnectXInputPad(0, gamepad);
//   platform::XInputState state;
//   if (platform::XInputGetState(0, &state) == platform::kErrorSuccess) { ... }
//   platform::ResetXInput();                  // every slot empty again
//
// Every call takes one lock: the reads come from "InputThread", the control
// from a test's thread.
namespace platform {

inline constexpr uint32_t kXInputUserCount = 4;
inline constexpr uint32_t kErrorBadArguments = 160;
inline constexpr uint32_t kErrorDeviceNotConnected = 1167;

// Button bits of XInputGamepad::buttons.
inline constexpr uint16_t kXInputDpadUp = 0x0001;
inline constexpr uint16_t kXInputDpadDown = 0x0002;
inline constexpr uint16_t kXInputDpadLeft = 0x0004;
inline constexpr uint16_t kXInputDpadRight = 0x0008;
inline constexpr uint16_t kXInputStart = 0x0010;
inline constexpr uint16_t kXInputBack = 0x0020;
inline constexpr uint16_t kXInputLeftThumb = 0x0040;
inline constexpr uint16_t kXInputRightThumb = 0x0080;
inline constexpr uint16_t kXInputLeftShoulder = 0x0100;
inline constexpr uint16_t kXInputRightShoulder = 0x0200;
inline constexpr uint16_t kXInputA = 0x1000;
inline constexpr uint16_t kXInputB = 0x2000;
inline constexpr uint16_t kXInputX = 0x4000;
inline constexpr uint16_t kXInputY = 0x8000;

// One pad's controls: buttons as bits, triggers 0-255, sticks signed with
// up positive.
struct XInputGamepad {
  uint16_t buttons = 0;
  uint8_t leftTrigger = 0;
  uint8_t rightTrigger = 0;
  int16_t thumbLX = 0;
  int16_t thumbLY = 0;
  int16_t thumbRX = 0;
  int16_t thumbRY = 0;
};
static_assert(sizeof(XInputGamepad) == 12);

// The packet number grows each time the pad's state changes.
struct XInputState {
  uint32_t packetNumber = 0;
  XInputGamepad gamepad;
};
static_assert(sizeof(XInputState) == 16);

struct XInputVibration {
  uint16_t leftMotorSpeed = 0;   // the low-frequency motor
  uint16_t rightMotorSpeed = 0;  // the high-frequency motor
};

// The state of the pad in slot `userIndex`: kErrorSuccess, or
// kErrorDeviceNotConnected when the slot is empty or the index is 4 or more
// (`state` untouched), kErrorBadArguments for a null `state`.
uint32_t XInputGetState(uint32_t userIndex, XInputState* state);

// Sends the two motor speeds to the pad in slot `userIndex`; the same
// results as XInputGetState.
uint32_t XInputSetState(uint32_t userIndex, XInputVibration* vibration);

// Control.
// Puts a pad in the slot (or keeps the one there) with this state and
// advances its packet number. An index of 4 or more is ignored.
void ConnectXInputPad(uint32_t userIndex, const XInputGamepad& state);
// Empties the slot; its state and motor speeds go with the pad.
void DisconnectXInputPad(uint32_t userIndex);
// The motor speeds last sent to the slot; zero for an empty slot.
XInputVibration GetXInputVibration(uint32_t userIndex);
// How many times XInputGetState asked for the slot, answered or not.
uint32_t CountXInputReads(uint32_t userIndex);
// Every slot empty, every count 0.
void ResetXInput();

}  // namespace platform
