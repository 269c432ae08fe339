#include "engine/input/input_object.h"

#include <cmath>
#include <lua.hpp>
#include <optional>

#include "engine/input/control_manager.h"
#include "engine/input/input_action_types.h"
#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_enum_argument.h"
#include "engine/input/input_map.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"

namespace {

constexpr int32_t kStickChannels[4] = {
    static_cast<int32_t>(EGamepadChannel::LeftThumb_X), static_cast<int32_t>(EGamepadChannel::LeftThumb_Y),
    static_cast<int32_t>(EGamepadChannel::RightThumb_X), static_cast<int32_t>(EGamepadChannel::RightThumb_Y)};

// The keyboard proxy channels: 207-210 are axes, 211-212 two-axis magnitudes.
constexpr int32_t kFirstAxisProxy = 207, kLastAxisProxy = 210, kFirstMagnitudeProxy = 211, kLastMagnitudeProxy = 212;

float ValueOf(const CInputDevice& device, int32_t channel) {
  return device.IsEnabled() ? device.GetChannel(channel) : 0.0f;
}

bool IsPad(const CInputDevice* device) { return device != nullptr && device->GetType() == EDeviceType::Pad; }

// NaN fails every comparison, so it lands on 0 rather than passing through.
float ClampUnit(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

CInputControllerInfo MakeInfo(EDeviceType type) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = type;
  return info;
}

bool ValidAction(int32_t action) { return action >= 0 && action < CInput::kMaxActions; }

}  // namespace

CInput::CInput() : m_virtualController(CInputDevicePadVirtual::kDefaultPadIndex) {
  for (int32_t action = 0; action < kMaxActions; ++action) {
    m_recordIndex[action] = -1;
    const paInputActionProperties::Record* properties = paInputActionProperties::Get(action);
    if (properties == nullptr || !properties->defined) continue;
    m_recordIndex[action] = static_cast<int16_t>(m_recordCount);
    m_records[m_recordCount++].properties = properties;
  }
}

// ---------------------------------------------------------------------------
// Binding

void CInput::BindToController(CIInputControlManager* manager, const CInputControllerInfo& info) {
  m_manager = manager;
  m_bound.Clear();
  m_connectionFlags[0].Clear();
  m_connectionFlags[1].Clear();
  AddBoundController(info);
  m_stickSource = info;
  m_devicesStale = true;
}

void CInput::BindToKeyboardMouse(CIInputControlManager* manager, bool clear) {
  m_manager = manager;
  if (clear) {
    m_bound.Clear();
    m_connectionFlags[0].Clear();
    m_connectionFlags[1].Clear();
  }
  const CInputControllerInfo keyboard = MakeInfo(EDeviceType::Keyboard);
  AddBoundController(keyboard);
  m_stickSource = keyboard;
  m_keyboardStickMode = true;
  AddBoundController(MakeInfo(EDeviceType::Mouse));
  m_devicesStale = true;
}

void CInput::AddBoundController(const CInputControllerInfo& info) {
  if (!m_bound.PushBack(info)) return;
  for (Flags& flags : m_connectionFlags) {
    if (flags.GetCount() >= kMaxBoundControllers) (void)flags.RemoveAt(0);
    (void)flags.PushBack(true);
  }
  m_devicesStale = true;
}

void CInput::RemoveBoundController(const CInputControllerInfo& info) {
  if (m_stickSource == info) m_stickSource = CInputControllerInfo::MakeEmpty();
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    if (*m_bound.At(i) != info) continue;
    (void)m_bound.RemoveAt(i);
    (void)m_connectionFlags[0].RemoveAt(i);
    (void)m_connectionFlags[1].RemoveAt(i);
    m_devicesStale = true;
    return;
  }
}

void CInput::ClearBoundControllers() {
  m_bound.Clear();
  m_connectionFlags[0].Clear();
  m_connectionFlags[1].Clear();
  m_stickSource = CInputControllerInfo::MakeEmpty();
  m_devicesStale = true;
}

CInputDevice* CInput::GetBoundDevice(int32_t index) const {
  const CInputControllerInfo* info = m_bound.At(index);
  return info != nullptr && m_manager != nullptr ? m_manager->GetController(*info) : nullptr;
}

std::span<CInputDevice* const> CInput::GetDevices() {
  if (m_manager == nullptr) return {};
  const int32_t changeIndex = m_manager->GetDeviceChangeIndex();
  if (m_devicesStale || changeIndex != m_deviceChangeIndex) {
    m_devices.Clear();
    for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
      if (CInputDevice* device = GetBoundDevice(i)) (void)m_devices.PushBack(device);
    }
    (void)m_devices.PushBack(&m_virtualController);
    for (int32_t i = 0; i < m_devices.GetCount(); ++i) {
      m_deviceMapKeys[i] = paString::FromCString((*m_devices.At(i))->GetInputMapKey());
    }
    m_deviceChangeIndex = changeIndex;
    m_devicesStale = false;
  }
  return {m_devices.begin(), static_cast<size_t>(m_devices.GetCount())};
}

// ---------------------------------------------------------------------------
// Connection

bool CInput::IsConnected() const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (device != nullptr && device->IsConnected()) return true;
  }
  return false;
}

bool CInput::IsConnectedKeyboardAndMouse() const {
  bool keyboard = false, mouse = false;
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (device == nullptr || !device->IsConnected()) continue;
    keyboard |= device->GetType() == EDeviceType::Keyboard;
    mouse |= device->GetType() == EDeviceType::Mouse;
  }
  return keyboard && mouse;
}

bool CInput::IsConnectedPad() const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (device != nullptr && device->IsConnected() && device->GetType() == EDeviceType::Pad) return true;
  }
  return false;
}

bool CInput::GetPadInfo(CInputControllerInfo* info) const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (!IsPad(device)) continue;
    device->GetControllerInfo(*info);
    return true;
  }
  return false;
}

bool CInput::IsRemotePlayVita() const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (device != nullptr && device->IsRemotePlayVita()) return true;
  }
  return false;
}

void CInput::SetMotorSpeeds(float low, float high) {
  low = ClampUnit(low);
  high = ClampUnit(high);
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    CInputDevice* device = GetBoundDevice(i);
    if (device != nullptr && device->IsConnected()) device->SetMotorSpeeds(low, high);
  }
}

bool CInput::GetConnectionChange(bool connected, CInputControllerInfo* info) const {
  const Flags& current = m_connectionFlags[m_currentFlags];
  const Flags& previous = m_connectionFlags[m_currentFlags ^ 1];
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const bool* now = current.At(i);
    const bool* before = previous.At(i);
    if (now == nullptr || before == nullptr) continue;
    if (*now == connected && *before != connected) {
      *info = *m_bound.At(i);
      return true;
    }
  }
  return false;
}

bool CInput::GetIsKeyboard() const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    if (m_bound.At(i)->type == EDeviceType::Keyboard) return true;
  }
  return false;
}

bool CInput::TouchControlsEnabled() const {
  bool touch = false;
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    if (m_bound.At(i)->type == EDeviceType::Pad) return false;
    touch |= m_bound.At(i)->type == EDeviceType::Touch;
  }
  return touch;
}

// ---------------------------------------------------------------------------
// Key sticks

bool CInput::AddStickMapping(int32_t proxyChannel, int32_t positive, int32_t negative) {
  if (proxyChannel < kFirstAxisProxy || proxyChannel > kLastAxisProxy) return false;
  paKeyStickMap& map = m_keyStickMaps[proxyChannel - kFirstKeyStickChannel];
  map.channels[paKeyStickMap::Positive] = positive;
  map.channels[paKeyStickMap::Negative] = negative;
  return true;
}

bool CInput::Add2DStickMapping(int32_t proxyChannel, int32_t up, int32_t down, int32_t left, int32_t right) {
  if (proxyChannel < kFirstMagnitudeProxy || proxyChannel > kLastMagnitudeProxy) return false;
  paKeyStickMap& map = m_keyStickMaps[proxyChannel - kFirstKeyStickChannel];
  map.channels[paKeyStickMap::Up] = up;
  map.channels[paKeyStickMap::Down] = down;
  map.channels[paKeyStickMap::Left] = left;
  map.channels[paKeyStickMap::Right] = right;
  return true;
}

CInputDevice* CInput::GetStickSourceKeyboard() const {
  if (m_manager == nullptr || m_stickSource.type != EDeviceType::Keyboard) return nullptr;
  CInputDevice* device = m_manager->GetController(m_stickSource);
  if (device == nullptr || !device->IsConnected() || device->GetType() != EDeviceType::Keyboard) return nullptr;
  return device;
}

bool CInput::IsKeyPressed(const CInputDevice& keyboard, int32_t channel) const {
  return channel >= 0 && ValueOf(keyboard, channel) > 0.0f;
}

float CInput::GetKeyStickValue(int32_t proxyChannel) const {
  if (proxyChannel < kFirstAxisProxy || proxyChannel > kLastMagnitudeProxy) return 0.0f;
  const CInputDevice* keyboard = GetStickSourceKeyboard();
  if (keyboard == nullptr) return 0.0f;
  const paKeyStickMap& map = m_keyStickMaps[proxyChannel - kFirstKeyStickChannel];
  auto pressed = [&](int32_t direction) { return IsKeyPressed(*keyboard, map.channels[direction]); };
  if (proxyChannel <= kLastAxisProxy) {
    const bool positive = pressed(paKeyStickMap::Positive), negative = pressed(paKeyStickMap::Negative);
    return positive == negative ? 0.0f : (positive ? 1.0f : -1.0f);
  }
  const int32_t h = pressed(paKeyStickMap::Left) != pressed(paKeyStickMap::Right) ? 1 : 0;
  const int32_t v = pressed(paKeyStickMap::Up) != pressed(paKeyStickMap::Down) ? 1 : 0;
  return std::sqrt(static_cast<float>(h + v));
}

// ---------------------------------------------------------------------------
// Actions

namespace {

float SignOf(uint32_t channelId) { return (channelId & kInputChannelInverted) != 0 ? -1.0f : 1.0f; }
int32_t ChannelOf(uint32_t channelId) { return static_cast<int32_t>(channelId & kInputChannelNumberMask); }

}  // namespace

const paInputBinding* CInput::FindBinding(int32_t index, int32_t action) const {
  const paInputMap* map = paInputMap::FindByName(m_deviceMapKeys[index]);
  return map != nullptr ? &map->bindings[action] : nullptr;
}

bool CInput::IsActionActive(int32_t action, float deadzone, CInputDevice** device) {
  if (!ValidAction(action)) return false;
  const std::span<CInputDevice* const> devices = GetDevices();
  for (size_t index = 0; index < devices.size(); ++index) {
    CInputDevice* candidate = devices[index];
    const paInputBinding* binding = FindBinding(static_cast<int32_t>(index), action);
    if (binding == nullptr) continue;
    for (const paInputSlot& slot : binding->slots) {
      if (slot.count <= 0) continue;
      const int32_t channel = ChannelOf(slot.channelId);
      bool active;
      if (candidate->GetType() == EDeviceType::Keyboard && channel >= kFirstKeyStickChannel) {
        // Keyboard proxies read the key sticks, without the direction bit;
        // channels past the keyboard's are never active.
        active = channel <= kLastMagnitudeProxy && GetKeyStickValue(channel) != 0.0f;
      } else {
        active = deadzone <= ValueOf(*candidate, channel) * SignOf(slot.channelId);
      }
      if (active) {
        if (device != nullptr) *device = candidate;
        return true;
      }
    }
  }
  return false;
}

float CInput::SlotTerm(const CInputDevice& device, uint32_t channelId) const {
  const int32_t channel = ChannelOf(channelId);
  if (m_keyboardStickMode && channel >= kFirstKeyStickChannel) return GetKeyStickValue(channel);
  return ValueOf(device, channel) * SignOf(channelId);
}

float CInput::GetInputChannel(int32_t action) {
  if (!ValidAction(action)) return 0.0f;
  float sum = 0.0f;
  const std::span<CInputDevice* const> devices = GetDevices();
  for (size_t index = 0; index < devices.size(); ++index) {
    const CInputDevice* device = devices[index];
    const paInputBinding* binding = FindBinding(static_cast<int32_t>(index), action);
    if (binding == nullptr) continue;
    for (const paInputSlot& slot : binding->slots) {
      if (slot.count <= 0) continue;
      const float term = SlotTerm(*device, slot.channelId);
      if (term != 0.0f) m_lastInputFromPad = IsPad(device);
      sum += term;
    }
  }
  return sum < -1.0f ? -1.0f : (sum > 1.0f ? 1.0f : sum);
}

float CInput::GetInputAxis(int32_t negative, int32_t positive) {
  if (!ValidAction(negative) || !ValidAction(positive)) return 0.0f;
  float sum = 0.0f;
  const std::span<CInputDevice* const> devices = GetDevices();
  for (size_t index = 0; index < devices.size(); ++index) {
    const CInputDevice* device = devices[index];
    const struct {
      int32_t action;
      float sign;
    } sides[2] = {{negative, -1.0f}, {positive, 1.0f}};
    for (const auto& side : sides) {
      const paInputBinding* binding = FindBinding(static_cast<int32_t>(index), side.action);
      if (binding == nullptr) continue;
      for (const paInputSlot& slot : binding->slots) {
        if (slot.count <= 0) continue;
        const float term = SlotTerm(*device, slot.channelId);
        if (!(term > 0.0f)) continue;
        m_lastInputFromPad = IsPad(device);
        sum += side.sign * term;
      }
    }
  }
  return sum;
}

// ---------------------------------------------------------------------------
// By-name queries: the primary channel of the name in each device's own
// definitions.

template <typename Test>
CInputDevice* CInput::FindNamedChannel(const paString& name, int32_t* channel, Test test) {
  for (CInputDevice* device : GetDevices()) {
    paInputChannelPair pair;
    if (!paInputDefinitions::FindChannels(device->GetType(), name, &pair) || pair.primary < 0) continue;
    if (!test(*device, pair.primary)) continue;
    m_lastInputFromPad = IsPad(device);
    if (channel != nullptr) *channel = pair.primary;
    return device;
  }
  return nullptr;
}

float CInput::GetChannel(const paString& name) {
  float value = 0.0f;
  (void)FindNamedChannel(name, nullptr, [&](const CInputDevice& device, int32_t channel) {
    value = m_keyboardStickMode && channel >= kFirstKeyStickChannel ? GetKeyStickValue(channel)
                                                                     : ValueOf(device, channel);
    return value != 0.0f;
  });
  return value;
}

float CInput::GetChannelRaw(const paString& name) {
  float value = 0.0f;
  (void)FindNamedChannel(name, nullptr, [&](const CInputDevice& device, int32_t channel) {
    value = ValueOf(device, channel);
    return value != 0.0f;
  });
  return value;
}

bool CInput::IsDown(const paString& name) {
  return FindNamedChannel(name, nullptr, [](const CInputDevice& device, int32_t channel) {
           return ValueOf(device, channel) > 0.0f;
         }) != nullptr;
}

bool CInput::WasPressed(const paString& name) {
  return FindNamedChannel(name, nullptr, [](const CInputDevice& device, int32_t channel) {
           if (!device.IsEnabled()) return false;
           for (const CInputDeviceEvent& event : device.GetEvents()) {
             if (event.channel == channel && event.value > 0.0f) return true;
           }
           return false;
         }) != nullptr;
}

bool CInput::WasReleased(const paString& name) {
  return FindNamedChannel(name, nullptr, [](const CInputDevice& device, int32_t channel) {
           if (!device.IsEnabled()) return false;
           for (const CInputDeviceEvent& event : device.GetEvents()) {
             if (event.channel == channel && event.value == 0.0f) return true;
           }
           return false;
         }) != nullptr;
}

const char* CInput::GetInputType(const paString& name) const {
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const EDeviceType type = m_bound.At(i)->type;
    if (type != EDeviceType::Keyboard && type != EDeviceType::Mouse) continue;
    paInputChannelPair pair;
    if (!paInputDefinitions::FindChannels(type, name, &pair) || pair.primary < 0) continue;
    return type == EDeviceType::Keyboard ? "keyboard" : "mouse";
  }
  return "negative";
}

// ---------------------------------------------------------------------------
// Records

paInputActionRecord* CInput::FindRecordMutable(int32_t action) {
  if (!ValidAction(action) || m_recordIndex[action] < 0) return nullptr;
  return &m_records[m_recordIndex[action]];
}

const paInputActionRecord* CInput::FindRecord(int32_t action) const {
  if (!ValidAction(action) || m_recordIndex[action] < 0) return nullptr;
  return &m_records[m_recordIndex[action]];
}

void CInput::ForceAction(int32_t action) {
  if (FindRecord(action) != nullptr) m_forced[action] = true;
}

void CInput::SuppressNextTrigger(int32_t action) {
  if (paInputActionRecord* record = FindRecordMutable(action)) record->suppressNext = true;
}

void CInput::SetBarrier() {
  for (int32_t i = 0; i < m_recordCount; ++i) m_records[i].pending = false;
}

void CInput::ResetGestures() {
  m_tracker.Reset();
  m_flingDetector.Reset();
}

bool CInput::ReadActionEvent(int32_t action, CInputEvent* event) {
  paInputActionRecord* record = FindRecordMutable(action);
  if (record == nullptr || !record->pending) return false;
  const paInputActionProperties::Record& properties = *record->properties;
  bool consume = true;
  if (properties.touchGesture == 0 && properties.flingGesture == 0) {
    switch (static_cast<ETriggerType>(properties.trigger)) {
      case ETriggerType::Press:
      case ETriggerType::Release:
        if (record->sinceTriggered > paTime::FromSeconds(properties.timeout)) return false;
        break;
      case ETriggerType::Tap:
      case ETriggerType::DoubleTap:
        break;
      case ETriggerType::Down:
      case ETriggerType::Hold:
        // The update recomputes these every frame.
        consume = false;
        break;
      default:
        if (properties.stickPattern == 0) return false;
        break;
    }
  }
  if (consume) record->pending = false;
  if (event != nullptr) {
    for (int32_t i = 0; i < 4; ++i) event->sticks[i] = record->sticks[i];
    event->gesture = record->gesture;
    event->fling = record->fling;
    event->input = this;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The update

void CInput::Update(paTime dt) {
  if (!IsConnected()) return;

  m_currentFlags ^= 1;
  Flags& flags = m_connectionFlags[m_currentFlags];
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    const bool connected = device != nullptr && device->IsConnected();
    if (bool* flag = flags.At(i)) {
      *flag = connected;
    } else {
      (void)flags.PushBack(connected);
    }
  }

  // The stick device: the stick source while it is enabled and its sticks
  // are off centre, otherwise the virtual pad.
  const CInputDevice* stickDevice = &m_virtualController;
  if (m_manager != nullptr && m_stickSource.IsValid()) {
    const CInputDevice* source = m_manager->GetController(m_stickSource);
    if (source != nullptr && source->IsEnabled()) {
      for (const int32_t channel : kStickChannels) {
        if (source->GetChannel(channel) != 0.0f) {
          stickDevice = source;
          break;
        }
      }
    }
  }
  m_tracker.Update(*stickDevice);

  float sticks[4];
  for (int32_t i = 0; i < 4; ++i) {
    sticks[i] = m_keyboardStickMode ? GetKeyStickValue(kFirstAxisProxy + i) : ValueOf(*stickDevice, kStickChannels[i]);
  }

  bool gestureTaken = false;
  for (int32_t i = 0; i < m_bound.GetCount(); ++i) {
    const CInputDevice* device = GetBoundDevice(i);
    if (device == nullptr) continue;
    if (!gestureTaken && device->HasTouchGesture()) {
      if (const CTouchGestureInfo* gesture = device->GetTouchGesture()) m_currentGesture = *gesture;
      gestureTaken = true;
    }
    m_flingDetector.Update(*device, dt);
  }

  for (int32_t action = 0; action < kMaxActions; ++action) {
    if (m_recordIndex[action] >= 0) UpdateRecord(m_records[m_recordIndex[action]], action, dt, sticks);
  }
}

void CInput::UpdateRecord(paInputActionRecord& record, int32_t action, paTime dt, const float (&sticks)[4]) {
  const paInputActionProperties::Record& properties = *record.properties;
  const paTime timeout = paTime::FromSeconds(properties.timeout);

  CInputDevice* activeDevice = nullptr;
  const bool active = IsActionActive(action, properties.deadzone, &activeDevice);
  if (active) m_lastInputFromPad = IsPad(activeDevice);

  record.downTime += dt;
  record.upTime += dt;
  record.wentDown = record.wentUp = false;
  if (!active && record.down) {
    record.upTime = paTime();
    record.down = false;
    record.wentUp = true;
  } else if (active && !record.down) {
    record.downTime = paTime();
    record.down = true;
    record.wentDown = true;
  }

  auto capture = [&] {
    for (int32_t i = 0; i < 4; ++i) record.sticks[i] = sticks[i];
    record.gesture = m_currentGesture;
    record.fling = CFlingSummary{};
  };
  // A suppressed trigger is swallowed once.
  auto suppress = [&](bool fire) {
    if (fire && record.suppressNext) {
      record.suppressNext = false;
      return false;
    }
    return fire;
  };
  // Press, Release and DoubleTap latch pending until it is read.
  auto latch = [&](bool fire) {
    if (suppress(fire)) {
      capture();
      record.pending = true;
      record.sinceTriggered = paTime();
    } else {
      record.sinceTriggered += dt;
    }
  };

  switch (static_cast<ETriggerType>(properties.trigger)) {
    case ETriggerType::Press:
      latch(record.down && record.wentDown);
      break;
    case ETriggerType::Release:
      latch(!record.down && record.wentUp);
      break;
    case ETriggerType::DoubleTap:
      latch(record.down && record.wentDown && record.upTime <= timeout);
      break;
    case ETriggerType::Down: {
      const bool fire = suppress(record.down);
      record.pending = fire;
      if (fire) {
        capture();
        record.sinceTriggered = paTime();
      } else {
        record.sinceTriggered += dt;
      }
      break;
    }
    case ETriggerType::Hold: {
      const bool fire = suppress(record.down && record.downTime >= timeout);
      record.pending = fire;
      if (record.wentDown) capture();
      if (fire) {
        record.sinceTriggered = paTime();
      } else {
        record.sinceTriggered += dt;
      }
      break;
    }
    case ETriggerType::Up:
    case ETriggerType::Tap:
      record.sinceTriggered += dt;
      break;
    default:
      break;
  }

  if (properties.stickPattern != 0) {
    record.pending = m_tracker.Detect(paStickPatternTracker::kRightStick, properties.stickPattern, timeout,
                                      paTime::CurrentTime());
  }
  if (properties.touchGesture != 0) {
    if (m_currentGesture.type == 0) {
      record.pending = false;
    } else {
      record.pending = m_currentGesture.type == properties.touchGesture;
      for (int32_t i = 0; i < 4; ++i) record.sticks[i] = sticks[i];
      record.gesture = m_currentGesture;
    }
  }
  if (properties.flingGesture != 0) {
    CFlingSummary summary;
    record.pending = m_flingDetector.Match(properties.flingGesture, &summary);
    if (record.pending) record.fling = summary;
  }
  if (m_forced[action]) {
    record.pending = true;
    record.sinceTriggered = paTime();
    m_forced[action] = false;
  }
}

// ---------------------------------------------------------------------------
// Lua owned class "CInput": scripts make it with CInput() and it is freed
// when collected. Action ids are "EInputType" values, their names or
// numbers within 0-511.

namespace {

constinit paLuaClassRecord s_inputRecord;

using ActionArgument = paInputEnumArgument<&paLua::GetInputTypeRecord, CInput::kMaxActions>;

void Update(CInput& input, paTime dt) { input.Update(dt); }
int32_t GetNumDevices(const CInput& input) { return input.GetBoundControllerCount(); }

// input:getInputDevice(i), i from 1 to getNumDevices(). The index is
// argument 2 (after self); its range is the bound count, checked once the
// adaptor has read it as a number.
CInputDevice* GetInputDevice(lua_State* state, CInput& input, double /*index*/) {
  constexpr int kIndexPosition = 2;
  const int32_t count = input.GetBoundControllerCount();
  if (count == 0) luaL_argerror(state, kIndexPosition, "no controller is bound");
  const int32_t index = static_cast<int32_t>(paLua::CheckIntegerIn(state, kIndexPosition, 1, count));
  return input.GetBoundDevice(index - 1);
}

void BindToController(CInput& input, CIInputControlManager* manager, CInputControllerInfo info) {
  input.BindToController(manager, info);
}
void BindToKeyboardMouse(CInput& input, CIInputControlManager* manager, paLuaOptional<bool> clear) {
  input.BindToKeyboardMouse(manager, clear.m_present && clear.m_value);
}

std::optional<CInputControllerInfo> GetPadInfo(const CInput& input) {
  CInputControllerInfo info;
  if (!input.GetPadInfo(&info)) return std::nullopt;
  return info;
}

void SetMotorSpeeds(CInput& input, float low, float high) { input.SetMotorSpeeds(low, high); }

float GetInputChannel(CInput& input, ActionArgument action) { return input.GetInputChannel(action.value); }

float GetInputAxis(CInput& input, ActionArgument negative, ActionArgument positive) {
  return input.GetInputAxis(negative.value, positive.value);
}

float GetChannel(CInput& input, paString name) { return input.GetChannel(name); }
float GetChannelRaw(CInput& input, paString name) { return input.GetChannelRaw(name); }
bool IsDown(CInput& input, paString name) { return input.IsDown(name); }
bool WasPressed(CInput& input, paString name) { return input.WasPressed(name); }
bool WasReleased(CInput& input, paString name) { return input.WasReleased(name); }
const char* GetInputType(const CInput& input, paString name) { return input.GetInputType(name); }

// The primary keyboard channel of the key name in field `field` of the table
// at `index`; -1 for an absent field or a name the keyboard does not define.
int32_t ReadKeyChannel(lua_State* state, int index, const char* field) {
  lua_getfield(state, index, field);
  int32_t channel = -1;
  if (!lua_isnil(state, -1)) {
    if (lua_type(state, -1) != LUA_TSTRING) {
      luaL_error(state, "stick mapping field '%s': key name expected, got %s", field, luaL_typename(state, -1));
    }
    paInputChannelPair pair;
    if (paInputDefinitions::FindChannels(EDeviceType::Keyboard, paString::FromCString(lua_tostring(state, -1)),
                                         &pair)) {
      channel = pair.primary;
    }
  }
  lua_pop(state, 1);
  return channel;
}

// The keyboard channel of a proxy channel name; -1 for a name the keyboard
// does not define.
int32_t ReadProxyChannel(lua_State* state, int index) {
  const char* name = luaL_checkstring(state, index);
  paInputChannelPair pair;
  if (!paInputDefinitions::FindChannels(EDeviceType::Keyboard, paString::FromCString(name), &pair)) return -1;
  return pair.primary;
}

// input:addStickMapping({positive = key, negative = key}, proxy name); a name
// other than the four axis proxies changes nothing.
int AddStickMappingFunction(lua_State* state) {
  CInput& input = paLuaStack<CInput&>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  const int32_t proxy = ReadProxyChannel(state, 3);
  const int32_t positive = ReadKeyChannel(state, 2, "positive");
  const int32_t negative = ReadKeyChannel(state, 2, "negative");
  (void)input.AddStickMapping(proxy, positive, negative);
  return 0;
}

// input:add2DStickMapping({up, down, left, right = keys}, proxy name).
int Add2DStickMappingFunction(lua_State* state) {
  CInput& input = paLuaStack<CInput&>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  const int32_t proxy = ReadProxyChannel(state, 3);
  const int32_t up = ReadKeyChannel(state, 2, "up");
  const int32_t down = ReadKeyChannel(state, 2, "down");
  const int32_t left = ReadKeyChannel(state, 2, "left");
  const int32_t right = ReadKeyChannel(state, 2, "right");
  (void)input.Add2DStickMapping(proxy, up, down, left, right);
  return 0;
}

// A required number field of the settings table at `index`.
double ReadRequiredNumber(lua_State* state, int index, const char* field) {
  lua_getfield(state, index, field);
  if (lua_type(state, -1) != LUA_TNUMBER) {
    luaL_error(state, "settings field '%s': number expected, got %s", field, luaL_typename(state, -1));
  }
  const double value = lua_tonumber(state, -1);
  lua_pop(state, 1);
  return value;
}

// input:setStickPatternRules(rules, settings): the settings are read whole
// before anything is stored, so a script mistake leaves the tracker as it was.
int SetStickPatternRulesFunction(lua_State* state) {
  CInput& input = paLuaStack<CInput&>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  luaL_checktype(state, 3, LUA_TTABLE);
  lua_getfield(state, 3, "maxSampleInterval");
  if (lua_isnil(state, -1)) luaL_error(state, "settings field 'maxSampleInterval' is required");
  const paTime interval = paLuaStack<paTime>::Get(state, lua_gettop(state));
  lua_pop(state, 1);
  const float threshold = static_cast<float>(ReadRequiredNumber(state, 3, "inputDistanceThreshold"));
  input.GetStickPatternTracker().SetRules(state, 2);
  input.GetStickPatternTracker().SetMaxSampleInterval(interval);
  input.GetStickPatternTracker().SetInputDistanceThreshold(threshold);
  return 0;
}

int SetFlingGestureRulesFunction(lua_State* state) {
  CInput& input = paLuaStack<CInput&>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  luaL_checktype(state, 3, LUA_TTABLE);
  input.GetFlingDetector().ReadRules(state, 2);
  input.GetFlingDetector().ReadSettings(state, 3);
  return 0;
}

bool GetLastInputFromPad(const CInput& input) { return input.GetLastInputFromPad(); }

// The virtual pad lives inside the input object: a member reference keeps
// the object alive while a script holds the pad.
int GetVirtualControllerFunction(lua_State* state) {
  CInput& input = paLuaStack<CInput&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, paGetInputDevicePadVirtualRecord(), &input.GetVirtualController());
}
// Assigning the property is taken and ignored.
void IgnoreVirtualController() {}

void RegisterInput(lua_State* state) {
  paLua::RegisterInputActionEnumsFirst(state);
  paLua::OwnedClass<CInput>(state, &s_inputRecord, "CInput")
      .Method<&Update>("update")
      .Method<&GetNumDevices>("getNumDevices")
      .Method<&GetInputDevice>("getInputDevice")
      .Method<&BindToController>("bindToController")
      .Method<&BindToKeyboardMouse>("bindToKeyboardMouse")
      .Method<&CInput::IsConnected>("connected")
      .Method<&CInput::IsConnectedKeyboardAndMouse>("connectedKeyboardAndMouse")
      .Method<&CInput::IsConnectedPad>("connectedPad")
      .Method<&GetPadInfo>("getPadInfo")
      .Method<&CInput::IsRemotePlayVita>("isRemotePlayVita")
      .Method<&SetMotorSpeeds>("setMotorSpeeds")
      .Method<&GetChannel>("getChannel")
      .Method<&GetChannelRaw>("getChannelRaw")
      .Method<&GetInputChannel>("getInputChannel")
      .Method<&GetInputAxis>("getInputAxis")
      .Method<&IsDown>("isDown")
      .Method<&WasPressed>("wasPressed")
      .Method<&WasReleased>("wasReleased")
      .Method<&GetInputType>("getInputType")
      .Method<&CInput::GetIsKeyboard>("getIsKeyboard")
      .Method<&CInput::SetBarrier>("setBarrier")
      .Method("addStickMapping", AddStickMappingFunction)
      .Method("add2DStickMapping", Add2DStickMappingFunction)
      .Method("setStickPatternRules", SetStickPatternRulesFunction)
      .Method("setFlingGestureRules", SetFlingGestureRulesFunction)
      .Method<&CInput::TouchControlsEnabled>("touchControlsEnabled")
      .Property<&GetLastInputFromPad>("lastInputFromPad")
      .Property("virtualController", GetVirtualControllerFunction, &paLua::Bind<&IgnoreVirtualController>)
      .End();
}

paLuaBinder s_inputBinder(&RegisterInput);

}  // namespace

paLuaClassRecord* paGetInputRecord() { return &s_inputRecord; }
