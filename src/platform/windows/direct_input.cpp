#include "platform/windows/direct_input.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

// The machine is a table of device records, indexed by id; handles are
// small objects that name a record by id and by the generation of the table
// they were made in, so that a handle outliving ResetDirectInput answers
// "not found" instead of reaching a new machine's device. Live handles are
// kept in sets so that a released or foreign pointer is refused, not
// followed.
namespace platform {

struct DirectInput {
  uint32_t generation = 0;
};

struct DiDevice {
  uint32_t generation = 0;
  int32_t id = 0;
  bool hasFormat = false;
  DiDataFormat format = DiDataFormat::Mouse2;
  bool acquired = false;
  bool lost = false;  // detached while acquired: the next read says so once
};

struct DiEffect {
  uint32_t generation = 0;
  int32_t id = 0;
  bool playing = false;
};

namespace {

constexpr size_t kCallKinds = static_cast<size_t>(DiCall::StopEffect) + 1;

// Object ids of axes: the kind in the low byte (1 relative, 2 absolute),
// the axis's number above it.
constexpr uint32_t kRelativeAxis = 0x01;
constexpr uint32_t kAbsoluteAxis = 0x02;

struct CallRecord {
  std::deque<HResult> queued[kCallKinds];
  uint32_t counts[kCallKinds] = {};
};

struct AxisRange {
  bool set = false;
  int32_t low = 0;
  int32_t high = 0;
};

struct DeviceRecord {
  DirectInputDeviceInstance instance;
  bool attached = true;
  bool forceFeedback = false;
  DiMouseState2 mouse;
  DiJoyState2 joystick;
  CallRecord calls;
  uint32_t cooperativeLevel = 0;
  std::vector<AxisRange> axes;
  int32_t effectMagnitude = 0;
  int32_t effectChanges = 0;
};

uint8_t TypeOf(const DirectInputDeviceInstance& device) { return static_cast<uint8_t>(device.devType & 0xFF); }
bool IsMouse(const DirectInputDeviceInstance& device) { return TypeOf(device) == kDi8DevTypeMouse; }
bool IsKeyboard(const DirectInputDeviceInstance& device) { return TypeOf(device) == kDi8DevTypeKeyboard; }
bool IsPad(const DirectInputDeviceInstance& device) {
  return TypeOf(device) == kDi8DevTypeJoystick || TypeOf(device) == kDi8DevTypeGamepad;
}

size_t AxisCountOf(const DirectInputDeviceInstance& device) {
  if (IsKeyboard(device)) return 0;
  return IsMouse(device) ? 3 : 6;
}

uint32_t AxisObjectId(const DirectInputDeviceInstance& device, size_t axis) {
  return (IsMouse(device) ? kRelativeAxis : kAbsoluteAxis) | static_cast<uint32_t>(axis << 8);
}

Guid SystemGuid(uint32_t number) {
  Guid guid;
  guid.data1 = number;
  guid.data2 = 0x7E57;
  guid.data3 = 0x0002;
  guid.data4[0] = 0x80;
  return guid;
}

DeviceRecord MakeRecord(const DirectInputDeviceInstance& instance) {
  DeviceRecord record;
  record.instance = instance;
  record.forceFeedback = IsPad(instance);
  record.axes.resize(AxisCountOf(instance));
  return record;
}

struct Machine {
  std::mutex mutex;
  uint32_t generation = 1;
  std::vector<DeviceRecord> devices;
  CallRecord createCalls;  // DirectInput8Create, id -1
  std::unordered_set<DirectInput*> inputs;
  std::unordered_set<DiDevice*> deviceHandles;
  std::unordered_set<DiEffect*> effects;

  Machine() { MakeDefault(); }

  void MakeDefault() {
    devices.clear();
    createCalls = CallRecord{};
    devices.push_back(MakeRecord({SystemGuid(0), SystemGuid(0), kDi8DevTypeKeyboard}));
    devices.push_back(MakeRecord({SystemGuid(1), SystemGuid(1), kDi8DevTypeMouse}));
  }

  DeviceRecord* Record(int32_t id) {
    return id >= 0 && static_cast<size_t>(id) < devices.size() ? &devices[static_cast<size_t>(id)] : nullptr;
  }
  CallRecord* Calls(int32_t id) {
    if (id == -1) return &createCalls;
    DeviceRecord* record = Record(id);
    return record ? &record->calls : nullptr;
  }
  // The record behind a live handle of this generation; null otherwise.
  DeviceRecord* RecordOf(DiDevice* device) {
    if (!deviceHandles.contains(device) || device->generation != generation) return nullptr;
    return Record(device->id);
  }
  DeviceRecord* RecordOf(DiEffect* effect) {
    if (!effects.contains(effect) || effect->generation != generation) return nullptr;
    return Record(effect->id);
  }
  // kDiOk for a live interface of this generation.
  HResult Check(DirectInput* input) const {
    if (!inputs.contains(input)) return kEInvalidArg;
    return input->generation == generation ? kDiOk : kDiErrNotFound;
  }
};

Machine& GetMachine() {
  static Machine* machine = new Machine;  // never destroyed: threads may read during exit
  return *machine;
}

// Counts the call and takes its next queued result: kDiOk when none is
// queued. A failure is answered in place of the call.
HResult BeginCall(CallRecord& calls, DiCall call) {
  const size_t kind = static_cast<size_t>(call);
  ++calls.counts[kind];
  if (calls.queued[kind].empty()) return kDiOk;
  const HResult result = calls.queued[kind].front();
  calls.queued[kind].pop_front();
  return result;
}

}  // namespace

Guid MakeProductGuid(uint16_t vendor, uint16_t product) {
  Guid guid;
  guid.data1 = static_cast<uint32_t>(vendor) | static_cast<uint32_t>(product) << 16;
  const uint8_t tail[8] = {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'};
  std::memcpy(guid.data4, tail, sizeof(tail));
  return guid;
}

Guid MakeInstanceGuid(uint32_t number) {
  Guid guid = SystemGuid(number);
  guid.data3 = 0x0001;
  return guid;
}

HResult DirectInput8Create(DirectInputHandle* out) {
  if (!out) return kEInvalidArg;
  *out = nullptr;
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const HResult result = BeginCall(machine.createCalls, DiCall::Create);
  if (Failed(result)) return result;
  *out = new DirectInput{machine.generation};
  machine.inputs.insert(*out);
  return result;
}

HResult EnumDevices(DirectInputHandle input, bool (*visit)(const DirectInputDeviceInstance& device, void* context),
                    void* context) {
  if (!visit) return kEInvalidArg;
  std::vector<DirectInputDeviceInstance> attached;
  {
    Machine& machine = GetMachine();
    std::lock_guard lock(machine.mutex);
    if (const HResult check = machine.Check(input); Failed(check)) return check;
    for (const DeviceRecord& record : machine.devices) {
      if (record.attached) attached.push_back(record.instance);
    }
  }
  // Visited without the lock: the visitor makes devices.
  for (const DirectInputDeviceInstance& device : attached) {
    if (!visit(device, context)) break;
  }
  return kDiOk;
}

HResult CreateDevice(DirectInputHandle input, const Guid& instance, DiDeviceHandle* out) {
  if (!out) return kEInvalidArg;
  *out = nullptr;
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (const HResult check = machine.Check(input); Failed(check)) return check;
  for (size_t i = 0; i < machine.devices.size(); ++i) {
    DeviceRecord& record = machine.devices[i];
    if (!record.attached || !(record.instance.instance == instance)) continue;
    const HResult result = BeginCall(record.calls, DiCall::CreateDevice);
    if (Failed(result)) return result;
    DiDevice* device = new DiDevice;
    device->generation = machine.generation;
    device->id = static_cast<int32_t>(i);
    machine.deviceHandles.insert(device);
    *out = device;
    return result;
  }
  return kDiErrNotFound;
}

HResult SetDataFormat(DiDeviceHandle device, DiDataFormat format) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::SetDataFormat);
  if (Failed(result)) return result;
  const bool fits = format == DiDataFormat::Mouse2 ? IsMouse(record->instance)
                                                   : !IsMouse(record->instance) && !IsKeyboard(record->instance);
  if (!fits || device->acquired) return kEInvalidArg;
  device->hasFormat = true;
  device->format = format;
  return result;
}

HResult SetCooperativeLevel(DiDeviceHandle device, WindowHandle, uint32_t flags) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::SetCooperativeLevel);
  if (Failed(result)) return result;
  // Exactly one of each pair.
  const bool oneAccess = ((flags & kDiSclExclusive) != 0) != ((flags & kDiSclNonExclusive) != 0);
  const bool onePlace = ((flags & kDiSclForeground) != 0) != ((flags & kDiSclBackground) != 0);
  if (!oneAccess || !onePlace) return kEInvalidArg;
  record->cooperativeLevel = flags;
  return result;
}

HResult EnumAxes(DiDeviceHandle device, bool (*visit)(uint32_t objectId, void* context), void* context) {
  if (!visit) return kEInvalidArg;
  std::vector<uint32_t> axes;
  {
    Machine& machine = GetMachine();
    std::lock_guard lock(machine.mutex);
    DeviceRecord* record = machine.RecordOf(device);
    if (!record) return kDiErrNotFound;
    const HResult result = BeginCall(record->calls, DiCall::EnumAxes);
    if (Failed(result)) return result;
    for (size_t axis = 0; axis < record->axes.size(); ++axis) axes.push_back(AxisObjectId(record->instance, axis));
  }
  // Visited without the lock: the visitor sets ranges.
  for (uint32_t axis : axes) {
    if (!visit(axis, context)) break;
  }
  return kDiOk;
}

HResult SetAxisRange(DiDeviceHandle device, uint32_t objectId, int32_t low, int32_t high) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::SetAxisRange);
  if (Failed(result)) return result;
  if (low > high || device->acquired) return kEInvalidArg;
  for (size_t axis = 0; axis < record->axes.size(); ++axis) {
    if (AxisObjectId(record->instance, axis) != objectId) continue;
    record->axes[axis] = {true, low, high};
    return result;
  }
  return kDiErrNotFound;
}

HResult Acquire(DiDeviceHandle device) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::Acquire);
  if (Failed(result)) return result;
  if (!device->hasFormat) return kEInvalidArg;
  if (!record->attached) return kDiErrUnplugged;
  if (device->acquired) return kDiNoEffect;
  device->acquired = true;
  device->lost = false;
  return result;
}

HResult Unacquire(DiDeviceHandle device) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::Unacquire);
  if (Failed(result)) return result;
  if (!device->acquired) return kDiNoEffect;
  device->acquired = false;
  return result;
}

namespace {

// Whether a handle may read: acquired, or why not.
HResult ReadableResult(DiDevice* device) {
  if (device->lost) {
    device->lost = false;
    return kDiErrInputLost;
  }
  return device->acquired ? kDiOk : kDiErrNotAcquired;
}

}  // namespace

HResult Poll(DiDeviceHandle device) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::Poll);
  if (Failed(result)) return result;
  const HResult readable = ReadableResult(device);
  return Failed(readable) ? readable : result;
}

HResult GetDeviceState(DiDeviceHandle device, uint32_t size, void* state) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::GetDeviceState);
  if (Failed(result)) return result;
  if (!state || !device->hasFormat) return kEInvalidArg;
  const bool mouse = device->format == DiDataFormat::Mouse2;
  if (size != (mouse ? sizeof(DiMouseState2) : sizeof(DiJoyState2))) return kEInvalidArg;
  const HResult readable = ReadableResult(device);
  if (Failed(readable)) return readable;
  if (mouse) {
    std::memcpy(state, &record->mouse, sizeof(DiMouseState2));
    // Movement is counted from one read to the next.
    record->mouse.x = 0;
    record->mouse.y = 0;
    record->mouse.z = 0;
  } else {
    std::memcpy(state, &record->joystick, sizeof(DiJoyState2));
  }
  return result;
}

HResult CreateConstantForceEffect(DiDeviceHandle device, DiEffectHandle* out) {
  if (!out) return kEInvalidArg;
  *out = nullptr;
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(device);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::CreateEffect);
  if (Failed(result)) return result;
  if (!record->forceFeedback) return kENotImpl;
  DiEffect* effect = new DiEffect;
  effect->generation = machine.generation;
  effect->id = device->id;
  machine.effects.insert(effect);
  *out = effect;
  return result;
}

HResult SetEffectMagnitudeAndStart(DiEffectHandle effect, int32_t magnitude) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(effect);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, DiCall::SetEffect);
  if (Failed(result)) return result;
  if (magnitude < -10000 || magnitude > 10000) return kEInvalidArg;
  record->effectMagnitude = magnitude;
  ++record->effectChanges;
  effect->playing = true;
  return result;
}

namespace {

// Start and stop: the call's queued answer, then the effect's playing flag.
HResult SetEffectPlaying(DiEffectHandle effect, DiCall call, bool playing) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.RecordOf(effect);
  if (!record) return kDiErrNotFound;
  const HResult result = BeginCall(record->calls, call);
  if (Failed(result)) return result;
  effect->playing = playing;
  return result;
}

}  // namespace

HResult StartEffect(DiEffectHandle effect) { return SetEffectPlaying(effect, DiCall::StartEffect, true); }

HResult StopEffect(DiEffectHandle effect) { return SetEffectPlaying(effect, DiCall::StopEffect, false); }

void Release(DiEffectHandle effect) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (machine.effects.erase(effect)) delete effect;
}

void Release(DiDeviceHandle device) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (machine.deviceHandles.erase(device)) delete device;
}

void Release(DirectInputHandle input) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (machine.inputs.erase(input)) delete input;
}

int32_t AttachDirectInputDevice(const DirectInputDeviceInstance& device) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  machine.devices.push_back(MakeRecord(device));
  return static_cast<int32_t>(machine.devices.size() - 1);
}

void SetDirectInputDeviceAttached(int32_t id, bool attached) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  DeviceRecord* record = machine.Record(id);
  if (!record || record->attached == attached) return;
  record->attached = attached;
  if (attached) return;
  for (DiDevice* device : machine.deviceHandles) {
    if (device->generation != machine.generation || device->id != id || !device->acquired) continue;
    device->acquired = false;
    device->lost = true;
  }
  for (DiEffect* effect : machine.effects) {
    if (effect->generation == machine.generation && effect->id == id) effect->playing = false;
  }
}

void SetMouseState(int32_t id, const DiMouseState2& state) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (DeviceRecord* record = machine.Record(id)) record->mouse = state;
}

void SetJoystickState(int32_t id, const DiJoyState2& state) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (DeviceRecord* record = machine.Record(id)) record->joystick = state;
}

void QueueResult(int32_t id, DiCall call, HResult result) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const size_t kind = static_cast<size_t>(call);
  if (CallRecord* calls = machine.Calls(id); calls && kind < kCallKinds) calls->queued[kind].push_back(result);
}

uint32_t CountCalls(int32_t id, DiCall call) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const size_t kind = static_cast<size_t>(call);
  const CallRecord* calls = machine.Calls(id);
  return calls && kind < kCallKinds ? calls->counts[kind] : 0;
}

void SetEffectSupported(int32_t id, bool supported) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  if (DeviceRecord* record = machine.Record(id)) record->forceFeedback = supported;
}

int32_t GetEffectMagnitude(int32_t id) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const DeviceRecord* record = machine.Record(id);
  return record ? record->effectMagnitude : 0;
}

int32_t CountEffectChanges(int32_t id) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const DeviceRecord* record = machine.Record(id);
  return record ? record->effectChanges : 0;
}

bool IsEffectPlaying(int32_t id) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  for (const DiEffect* effect : machine.effects) {
    if (effect->generation == machine.generation && effect->id == id && effect->playing) return true;
  }
  return false;
}

bool WasAxisRangeSet(int32_t id, int32_t low, int32_t high) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const DeviceRecord* record = machine.Record(id);
  if (!record || record->axes.empty()) return false;
  for (const AxisRange& axis : record->axes) {
    if (!axis.set || axis.low != low || axis.high != high) return false;
  }
  return true;
}

uint32_t GetCooperativeLevel(int32_t id) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  const DeviceRecord* record = machine.Record(id);
  return record ? record->cooperativeLevel : 0;
}

bool IsDeviceAcquired(int32_t id) {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  for (const DiDevice* device : machine.deviceHandles) {
    if (device->generation == machine.generation && device->id == id && device->acquired) return true;
  }
  return false;
}

uint32_t CountOpenDirectInputObjects() {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  return static_cast<uint32_t>(machine.inputs.size() + machine.deviceHandles.size() + machine.effects.size());
}

void ResetDirectInput() {
  Machine& machine = GetMachine();
  std::lock_guard lock(machine.mutex);
  ++machine.generation;
  machine.MakeDefault();
}

}  // namespace platform
