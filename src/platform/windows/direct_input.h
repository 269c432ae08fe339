#pragma once

#include <cstdint>

#include "platform/windows/window_messages.h"  // WindowHandle

// DirectInput 8 as the engine expects it, as plain calls on handles: an
// interface that lists the attached devices, devices made from an instance
// that are given a data format and a cooperative level, acquired, polled and
// read, and a constant-force effect on a pad. Every call answers an HResult
// with the system's values.
//
// The machine's devices are the stand-in's own: by default one keyboard and
// one mouse; a test attaches pads (or more), sets what each device reads,
// queues the failures it wants and reads back what the engine did.
//
//   platform::DirectInputDeviceInstance pad{platform::MakeInstanceGuid(7),
//       platform::MakeProductGuid(0x054C, 0x05C4), platform::kDi8DevTypeGamepad};
//   int32_t id = platform::AttachDirectInputDevice(pad);
//   platform::DiJoyState2 state{};
//   state.buttons[1] = 0x80;
//   platform::SetJoystickState(id, state);
//   platform::QueueResult(id, platform::DiCall::Poll, platform::kDiErrInputLost);
//   ...                                       // the engine polls the pad
//   platform::ResetDirectInput();             // back to keyboard and mouse
//
// Acquisition is kept: a device reads only while acquired; a detached device
// loses it and answers "input lost" until attached and acquired again. The
// stand-in does not follow the window's focus (a foreground device is not
// unacquired when its window goes to the back): a test queues that failure.
//
// One lock guards everything: the reads come from "InputThread", the
// control from a test's thread.
namespace platform {

using HResult = int32_t;

inline constexpr HResult kDiOk = 0;
// Successes that changed nothing: the device is not attached; the call had
// nothing to do (acquiring an acquired device, unacquiring one not acquired).
inline constexpr HResult kDiNotAttached = 1;
inline constexpr HResult kDiNoEffect = 1;
inline constexpr HResult kDiErrInputLost = static_cast<HResult>(0x8007001Eu);
inline constexpr HResult kDiErrNotAcquired = static_cast<HResult>(0x8007000Cu);
inline constexpr HResult kDiErrUnplugged = static_cast<HResult>(0x80040209u);
inline constexpr HResult kDiErrNotFound = static_cast<HResult>(0x80070002u);
inline constexpr HResult kEInvalidArg = static_cast<HResult>(0x80070057u);
inline constexpr HResult kENotImpl = static_cast<HResult>(0x80004001u);
inline constexpr HResult kEAccessDenied = static_cast<HResult>(0x80070005u);
inline constexpr HResult kEFail = static_cast<HResult>(0x80004005u);

// Failure codes have the top bit set.
constexpr bool Failed(HResult result) { return result < 0; }

struct Guid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};
  friend bool operator==(const Guid&, const Guid&) = default;
};
static_assert(sizeof(Guid) == 16);

// The product GUID of a USB device: the first word holds the vendor id in
// its low half and the product id in its high half, the last eight bytes are
// two zeros and the letters "PIDVID".
Guid MakeProductGuid(uint16_t vendor, uint16_t product);
// An instance GUID for a test's device, distinct for each number and from
// the default keyboard's and mouse's.
Guid MakeInstanceGuid(uint32_t number);

// Device types, in the low byte of DirectInputDeviceInstance::devType.
inline constexpr uint8_t kDi8DevTypeMouse = 0x12;
inline constexpr uint8_t kDi8DevTypeKeyboard = 0x13;
inline constexpr uint8_t kDi8DevTypeJoystick = 0x14;
inline constexpr uint8_t kDi8DevTypeGamepad = 0x15;

struct DirectInputDeviceInstance {
  Guid instance;
  Guid product;
  uint32_t devType = 0;
};

// A mouse read: movement since the previous read (x, y, wheel) and eight
// buttons, down when the high bit is set.
struct DiMouseState2 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  uint8_t buttons[8] = {};
};
static_assert(sizeof(DiMouseState2) == 20);

// A joystick read: six axes (y grows downwards), two sliders, four
// point-of-view hats (hundredths of a degree clockwise from up, low 16 bits
// 0xFFFF when centred), 128 buttons (down when the high bit is set), and the
// velocity, acceleration and force axes, which no device here reports.
struct DiJoyState2 {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  int32_t rx = 0;
  int32_t ry = 0;
  int32_t rz = 0;
  int32_t sliders[2] = {};
  uint32_t pov[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  uint8_t buttons[128] = {};
  int32_t rest[24] = {};
};
static_assert(sizeof(DiJoyState2) == 272);

// The data formats, by the state they read.
enum class DiDataFormat : uint8_t { Mouse2, Joystick2 };

// Cooperative-level flags.
inline constexpr uint32_t kDiSclExclusive = 0x01;
inline constexpr uint32_t kDiSclNonExclusive = 0x02;
inline constexpr uint32_t kDiSclForeground = 0x04;
inline constexpr uint32_t kDiSclBackground = 0x08;

using DirectInputHandle = struct DirectInput*;
using DiDeviceHandle = struct DiDevice*;
using DiEffectHandle = struct DiEffect*;

// A new interface in `*out` (null on failure).
HResult DirectInput8Create(DirectInputHandle* out);

// Calls `visit` for each attached device, in the order attached, until it
// answers false.
HResult EnumDevices(DirectInputHandle input, bool (*visit)(const DirectInputDeviceInstance& device, void* context),
                    void* context);

// A new device for the attached device with this instance GUID in `*out`
// (null on failure: kDiErrNotFound when none is attached).
HResult CreateDevice(DirectInputHandle input, const Guid& instance, DiDeviceHandle* out);

// The state the device's reads give; kEInvalidArg when the format does not
// fit the device (a mouse format for a pad and the reverse), or while
// acquired.
HResult SetDataFormat(DiDeviceHandle device, DiDataFormat format);

// Exclusive or non-exclusive, foreground or background.
HResult SetCooperativeLevel(DiDeviceHandle device, WindowHandle window, uint32_t flags);

// Calls `visit` with the object id of each of the device's axes (a mouse
// has 3, a pad 6, a keyboard none) until it answers false.
HResult EnumAxes(DiDeviceHandle device, bool (*visit)(uint32_t objectId, void* context), void* context);

// The range an axis reports, by its object id; kDiErrNotFound for an id
// the device does not have, kEInvalidArg for low > high or while acquired.
HResult SetAxisRange(DiDeviceHandle device, uint32_t objectId, int32_t low, int32_t high);

// Acquire: kEInvalidArg before a data format is set, kDiErrUnplugged while
// the device is detached, kDiNoEffect when already acquired. Unacquire
// answers kDiNoEffect when not acquired.
HResult Acquire(DiDeviceHandle device);
HResult Unacquire(DiDeviceHandle device);

// Poll and GetDeviceState: kDiErrNotAcquired when not acquired,
// kDiErrInputLost (and acquisition lost) when the device was detached.
HResult Poll(DiDeviceHandle device);
// Copies the device's state into `state`; `size` must be that of the data
// format's state (20 or 272). A mouse's movement restarts from 0 after each
// read.
HResult GetDeviceState(DiDeviceHandle device, uint32_t size, void* state);

// A constant-force effect on the device, magnitude 0 and stopped, in
// `*out`; kENotImpl for a device without force feedback.
HResult CreateConstantForceEffect(DiDeviceHandle device, DiEffectHandle* out);
// Sets the magnitude (-10000 to 10000) and starts the effect, in one call.
HResult SetEffectMagnitudeAndStart(DiEffectHandle effect, int32_t magnitude);
HResult StartEffect(DiEffectHandle effect);
HResult StopEffect(DiEffectHandle effect);

// Release frees the object; null is ignored. A device's effects and an
// interface's devices are independent objects, each released on its own.
void Release(DiEffectHandle effect);
void Release(DiDeviceHandle device);
void Release(DirectInputHandle input);

// Control.
// The ids of the default machine's devices.
inline constexpr int32_t kDefaultKeyboardId = 0;
inline constexpr int32_t kDefaultMouseId = 1;

// Attaches a device and answers its id (ids are never reused until
// ResetDirectInput). A joystick or gamepad has force feedback.
int32_t AttachDirectInputDevice(const DirectInputDeviceInstance& device);
// Detaches the device (left out of EnumDevices, reads lose acquisition) or
// attaches it again under the same instance.
void SetDirectInputDeviceAttached(int32_t id, bool attached);

// What the device reads next, as given (an axis range the engine set is
// recorded, not applied: a test gives values in that range). A mouse's
// movement and wheel are the movement since the previous read.
void SetMouseState(int32_t id, const DiMouseState2& state);
void SetJoystickState(int32_t id, const DiJoyState2& state);

// The calls whose results can be queued and whose calls are counted.
enum class DiCall : uint8_t {
  Create,
  CreateDevice,
  SetDataFormat,
  SetCooperativeLevel,
  EnumAxes,
  Acquire,
  Poll,
  GetDeviceState,
  CreateEffect,
  SetAxisRange,
  Unacquire,
  SetEffect,
  StartEffect,
  StopEffect,
};

// The next call of that kind on the device answers `result`, each queued
// result once, in order (id -1 for DirectInput8Create). A queued failure
// answers in place of the call, which then changes nothing; a queued success
// code lets the call go on and answers that code when it succeeds.
void QueueResult(int32_t id, DiCall call, HResult result);
// How many calls of that kind the device had (id -1 for DirectInput8Create).
uint32_t CountCalls(int32_t id, DiCall call);

// Whether the device has force feedback (default: joysticks and gamepads).
void SetEffectSupported(int32_t id, bool supported);
// The magnitude last set on the device's effect (0 for none), and how many
// times SetEffectMagnitudeAndStart changed it.
int32_t GetEffectMagnitude(int32_t id);
int32_t CountEffectChanges(int32_t id);
// Whether an effect of the device is playing (started and not stopped or
// released).
bool IsEffectPlaying(int32_t id);

// Whether every axis of the device was given this range.
bool WasAxisRangeSet(int32_t id, int32_t low, int32_t high);
// The flags of the device's last accepted cooperative level (0 for none).
uint32_t GetCooperativeLevel(int32_t id);
// Whether a handle of the device holds it acquired.
bool IsDeviceAcquired(int32_t id);
// Interfaces, devices and effects not yet released.
uint32_t CountOpenDirectInputObjects();

// Back to the default machine: the keyboard and the mouse, nothing queued,
// every count 0. Handles made before stay to be released (and are counted
// by CountOpenDirectInputObjects until then) but answer kDiErrNotFound.
void ResetDirectInput();

}  // namespace platform
