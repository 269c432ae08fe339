#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/core/runtime/time.h"
#include "engine/input/controller_info.h"
#include "engine/input/device_type.h"
#include "engine/luabind/lua_stack.h"

// Input devices: every keyboard, mouse and pad is a CInputDevice with a
// fixed number of float channels and the list of this frame's changes.
//
//   paInputDeviceManager devices(window, &handlers, &paFindInputDevices);
//   ...                                        // "InputThread" polls every 5 ms
//   devices.LatchAll();                        // main thread, once a frame
//   const CInputDevice& pad = *devices.GetDeviceList().items[2];
//   float a = pad.GetChannel(7);               // 0 for a channel it lacks
//   for (const CInputDeviceEvent& e : pad.GetEvents()) ...   // oldest first
//
// Devices polled on "InputThread" derive from paPolledInputDevice
// (polled_input_device.h): the poll writes a working block and publishes the
// changes through a lock-free ring, and the latch turns them into this
// frame's events and values. Devices fed by window messages (the keyboard)
// write their events and values on the main thread directly. Scripts see
// the classes "CInputDevice" (a reference: the manager owns every device)
// and "CInputDeviceEvent" (a copy).

// One change of one channel.
struct CInputDeviceEvent {
  // Engine time (paTime::CurrentTime) at which the change was seen.
  paTime eventTime;
  int32_t channel = 0;
  float value = 0.0f;
};

struct CTouchGestureInfo;

class CInputDevice {
 public:
  // `channelCount` channels, all 0; room for `eventReserve` events, so that a
  // normal frame's latch does not allocate.
  CInputDevice(int32_t channelCount, int32_t eventReserve);
  virtual ~CInputDevice();
  CInputDevice(const CInputDevice&) = delete;
  CInputDevice& operator=(const CInputDevice&) = delete;

  virtual EDeviceType GetType() const = 0;
  // Main thread, once a frame: makes this frame's events and values.
  virtual void Latch() = 0;
  // "InputThread", every pass; `elapsedMicroseconds` since the previous pass.
  virtual void Poll(int64_t elapsedMicroseconds) = 0;
  virtual bool IsConnected() const = 0;
  virtual bool IsRemotePlayVita() const { return false; }
  // The pad index for pads, -1 for keyboard and mouse.
  virtual int32_t GetControllerIndex() const { return -1; }
  virtual bool HasTouchGesture() const { return false; }
  virtual const CTouchGestureInfo* GetTouchGesture() const { return nullptr; }
  virtual void RefreshConnectionStatus() {}
  virtual void SetControllerColour(float /*r*/, float /*g*/, float /*b*/) {}
  virtual void ResetControllerColour() {}
  // Rumble speeds from 0 to 1.
  virtual void SetMotorSpeeds(float /*low*/, float /*high*/) {}
  // The type, the controller index, no local user, every identifier empty.
  virtual void GetControllerInfo(CInputControllerInfo& info) const;
  // Every channel value to 0.
  virtual void ClearChannels();
  // Empties this frame's event list.
  virtual void ClearEvents();
  virtual void AllowMouseOutsideScreenBounds(bool /*allow*/) {}

  // The channel's value; 0 for a channel outside [0, count), so that a pad's
  // channel asked of a mouse, or a script's number, reads nothing.
  float GetChannel(int32_t channel) const;
  int32_t GetChannelCount() const { return m_channels.GetCount(); }
  const paVector<CInputDeviceEvent>& GetEvents() const { return m_events; }
  // Whether one of this frame's events set `channel` to a value `accepts`
  // takes. Compares channel numbers only, so a channel the device lacks
  // finds nothing.
  template <typename ValueTest>
  bool HasEvent(int32_t channel, const ValueTest& accepts) const {
    for (const CInputDeviceEvent& event : m_events) {
      if (event.channel == channel && accepts(event.value)) return true;
    }
    return false;
  }
  // Whether the device is enabled and one of this frame's events set the
  // channel to 0.
  bool HasReleaseEvent(int32_t channel) const;
  // The name of the default input map that fits the device: "Vita",
  // "Joycon_SingleLeft", "Joycon_SingleRight", "Mouse", "Keyboard",
  // "Gamepad", or "" for any other type.
  const char* GetInputMapKey() const;
  bool IsEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // An EGamepadConfiguration value; 0 ("Invalid") on this platform.
  int32_t GetConfiguration() const { return m_configuration; }

 protected:
  paVector<CInputDeviceEvent> m_events;
  paVector<float> m_channels;
  int32_t m_configuration = 0;
  bool m_enabled = true;
};

// Scripts reach devices by reference ("CInputDevice") and events by copy
// ("CInputDeviceEvent").
paLuaClassRecord* paGetInputDeviceRecord();
paLuaClassRecord* paGetInputDeviceEventRecord();
namespace paLua {
// Registers "CInputDevice" (once per state) before a binder that extends it.
void RegisterInputDeviceFirst(lua_State* state);
}  // namespace paLua
template <>
struct paLuaClassOf<CInputDevice> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputDeviceRecord(); }
};
template <>
struct paLuaClassOf<CInputDeviceEvent> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetInputDeviceEventRecord(); }
};
