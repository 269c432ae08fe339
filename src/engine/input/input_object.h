#pragma once

#include <cstdint>
#include <span>

#include "engine/core/containers/fixed_vector.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"
#include "engine/input/controller_info.h"
#include "engine/input/fling_detector.h"
#include "engine/input/input_action_properties.h"
#include "engine/input/input_event.h"
#include "engine/input/stick_pattern_tracker.h"
#include "engine/input/touch_gesture.h"
#include "engine/input/virtual_pad.h"
#include "engine/luabind/lua_stack.h"

class CIInputControlManager;
class CInputDevice;
struct paInputBinding;

// One player's view of input. Scripts make one per player, bind it to a pad
// or to keyboard and mouse through a control manager, and update it once a
// frame; gameplay then asks about ACTIONS instead of buttons.
//
//   local input = CInput()
//   input:bindToController(controlManager, padInfo)    -- or bindToKeyboardMouse
//   input:addStickMapping({positive = "d", negative = "a"}, "ljoy-x-proxy")
//   ...
//   input:update(dt)                                    -- once a frame
//   if input:isDown("cross") then ... end
//   local x = input:getInputAxis(EInputType.Global_MovePlayerLeft,
//                                EInputType.Global_MovePlayerRight)
//
// Each defined action (paInputActionProperties) has a record; the update
// turns it into a pending event by the action's trigger rule, time-out and
// dead zone, or by its stick pattern, touch gesture or fling, and captures
// the sticks, gesture and fling of that moment. Native consumers read
// records with ReadActionEvent (which applies the read rule: Press/Release
// time out and are consumed, Down/Hold are not). Keyboard players get stick
// axes from keys ("key sticks") on the keyboard proxy channels 207-212.
//
// Every device is reached through the control manager, never held across
// frames except in the cached device list, which is rebuilt whenever the
// manager's device change index moves or the bound controllers change.
// Main thread only.

// The state of one defined action.
struct paInputActionRecord {
  // Left x, left y, right x, right y when the action last triggered.
  float sticks[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  CTouchGestureInfo gesture{};
  CFlingSummary fling{};
  paTime sinceTriggered;
  bool pending = false;
  // The next trigger of the trigger rules is swallowed.
  bool suppressNext = false;
  // Time since the action last became active / stopped being active.
  paTime downTime;
  paTime upTime;
  bool down = false;
  // The edges of the last update: went active / went inactive. Trigger rules
  // fire on these, so an update with a zero time step neither repeats a
  // press nor invents a release.
  bool wentDown = false;
  bool wentUp = false;
  const paInputActionProperties::Record* properties = nullptr;
};

// The keys that drive one keyboard proxy channel: "positive"/"negative"
// for the axes 207-210, "up"/"down"/"left"/"right" for 211-212. -1 where no
// key is mapped.
struct paKeyStickMap {
  enum Direction : int32_t { Positive = 0, Negative = 1, Up = 0, Down = 1, Left = 2, Right = 3, Count = 4 };
  int32_t channels[Count] = {-1, -1, -1, -1};
};

class CInput {
 public:
  static constexpr int32_t kMaxBoundControllers = 4, kMaxDevices = 5, kMaxActions = 512;
  // The first keyboard proxy channel (left stick x) and the count of them.
  static constexpr int32_t kFirstKeyStickChannel = 207, kKeyStickChannelCount = 6;

  CInput();
  CInput(const CInput&) = delete;
  CInput& operator=(const CInput&) = delete;

  // The frame's update; nothing happens while no bound device is connected.
  void Update(paTime dt);

  // Binding. BindToController replaces the bound controllers with `info`;
  // BindToKeyboardMouse adds a keyboard and a mouse (after emptying the list
  // when `clear`) and turns key sticks on.
  void BindToController(CIInputControlManager* manager, const CInputControllerInfo& info);
  void BindToKeyboardMouse(CIInputControlManager* manager, bool clear);
  // Ignored when 4 are bound already.
  void AddBoundController(const CInputControllerInfo& info);
  void RemoveBoundController(const CInputControllerInfo& info);
  // The bound controllers, their flags and the stick source emptied.
  void ClearBoundControllers();
  int32_t GetBoundControllerCount() const { return m_bound.GetCount(); }
  // The device of bound controller `index` (0-based) through the manager;
  // null outside the list or when the manager has none.
  CInputDevice* GetBoundDevice(int32_t index) const;
  CIInputControlManager* GetControlManager() const { return m_manager; }

  // The bound controllers' devices then the virtual pad; empty with no
  // control manager.
  std::span<CInputDevice* const> GetDevices();
  // Whether a slot of the action's binding in some device's input map is
  // active; `device` (optional) gets the device that made it so.
  bool IsActionActive(int32_t action, float deadzone, CInputDevice** device);

  // The consumers' read of a record: false when it gives no event. Press and
  // Release give it within their time-out, Tap and DoubleTap always, and all
  // three are consumed; Down and Hold give it without consuming; any other
  // trigger only with a stick pattern; a touch or fling action gives it and
  // is consumed.
  bool ReadActionEvent(int32_t action, CInputEvent* event);
  // Ignored for ids outside 0-511 or without a record.
  void ForceAction(int32_t action);
  void SuppressNextTrigger(int32_t action);
  // Null for an undefined action.
  const paInputActionRecord* FindRecord(int32_t action) const;
  int32_t GetRecordCount() const { return m_recordCount; }
  // A bound controller whose flag just went to `connected`: its info, true.
  bool GetConnectionChange(bool connected, CInputControllerInfo* info) const;
  // The tracker's rings and the fling detector emptied.
  void ResetGestures();

  // The script-facing questions.
  bool IsConnected() const;
  bool IsConnectedKeyboardAndMouse() const;
  bool IsConnectedPad() const;
  // The controller info of the first bound pad; false when none.
  bool GetPadInfo(CInputControllerInfo* info) const;
  bool IsRemotePlayVita() const;
  // Clamped to 0..1 (NaN as 0), sent to every connected bound device.
  void SetMotorSpeeds(float low, float high);
  float GetChannel(const paString& name);
  float GetChannelRaw(const paString& name);
  bool IsDown(const paString& name);
  bool WasPressed(const paString& name);
  bool WasReleased(const paString& name);
  // The sum of the action's slots over all devices, clamped to -1..1;
  // 0 for an id outside 0-511.
  float GetInputChannel(int32_t action);
  // Positive terms of `positive` minus positive terms of `negative`.
  float GetInputAxis(int32_t negative, int32_t positive);
  // "keyboard", "mouse" or "negative".
  const char* GetInputType(const paString& name) const;
  bool GetIsKeyboard() const;
  bool TouchControlsEnabled() const;
  // Drops every pending event.
  void SetBarrier();

  // Key sticks. The proxy channel is 207-210 for the axes (keys positive,
  // negative) or 211-212 for the two-axis magnitude (keys up, down, left,
  // right); key channels are keyboard channels, -1 for none. False (nothing
  // changed) for any other proxy channel.
  [[nodiscard]] bool AddStickMapping(int32_t proxyChannel, int32_t positive, int32_t negative);
  [[nodiscard]] bool Add2DStickMapping(int32_t proxyChannel, int32_t up, int32_t down, int32_t left, int32_t right);
  // The axis (207-210) or magnitude (211-212) of a proxy channel; 0 for
  // others or when the stick source is no connected keyboard.
  float GetKeyStickValue(int32_t proxyChannel) const;

  bool GetLastInputFromPad() const { return m_lastInputFromPad; }
  bool GetKeyboardStickMode() const { return m_keyboardStickMode; }
  const CInputControllerInfo& GetStickSource() const { return m_stickSource; }
  CInputDevicePadVirtual& GetVirtualController() { return m_virtualController; }
  paStickPatternTracker& GetStickPatternTracker() { return m_tracker; }
  CFlingDetector& GetFlingDetector() { return m_flingDetector; }
  const CTouchGestureInfo& GetCurrentGesture() const { return m_currentGesture; }

 private:
  using Flags = paFixedVector<bool, kMaxBoundControllers>;

  paInputActionRecord* FindRecordMutable(int32_t action);
  // The device that answers a by-name query: the first of GetDevices whose
  // primary channel of the name passes `test`; null for none.
  template <typename Test>
  CInputDevice* FindNamedChannel(const paString& name, int32_t* channel, Test test);
  // A slot's term for the action queries: the device value times the sign,
  // or the key-stick value for a keyboard proxy channel in stick mode.
  float SlotTerm(const CInputDevice& device, uint32_t channelId) const;
  // The binding of `action` in the input map of listed device `index`; null
  // while no map of that name exists.
  const paInputBinding* FindBinding(int32_t index, int32_t action) const;
  CInputDevice* GetStickSourceKeyboard() const;
  bool IsKeyPressed(const CInputDevice& keyboard, int32_t channel) const;
  void UpdateRecord(paInputActionRecord& record, int32_t action, paTime dt, const float (&sticks)[4]);

  bool m_forced[kMaxActions] = {};
  CIInputControlManager* m_manager = nullptr;
  paFixedVector<CInputControllerInfo, kMaxBoundControllers> m_bound;
  Flags m_connectionFlags[2];
  int32_t m_currentFlags = 0;
  CInputDevicePadVirtual m_virtualController;
  CInputControllerInfo m_stickSource = CInputControllerInfo::MakeEmpty();
  paStickPatternTracker m_tracker;
  CTouchGestureInfo m_currentGesture{};
  CFlingDetector m_flingDetector;
  bool m_keyboardStickMode = false;
  bool m_lastInputFromPad = true;
  paFixedVector<CInputDevice*, kMaxDevices> m_devices;
  // The input-map name of each listed device, interned when the list is built.
  paString m_deviceMapKeys[kMaxDevices];
  int32_t m_deviceChangeIndex = -1;
  // Set when the bound controllers change, so the next GetDevices rebuilds.
  bool m_devicesStale = true;
  paKeyStickMap m_keyStickMaps[kKeyStickChannelCount];
  // Action id → index into m_records, -1 for an undefined action.
  int16_t m_recordIndex[kMaxActions];
  int32_t m_recordCount = 0;
  paInputActionRecord m_records[kMaxActions];
};

paLuaClassRecord* paGetInputRecord();
template <>
struct paLuaClassOf<CInput> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputRecord(); }
};
