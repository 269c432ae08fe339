#include "platform/windows/direct_input.h"

// First cut: every call fails until the device table lands.
namespace platform {

Guid MakeProductGuid(uint16_t, uint16_t) { return {}; }
Guid MakeInstanceGuid(uint32_t) { return {}; }
HResult DirectInput8Create(DirectInputHandle* out) { if (out) *out = nullptr; return kEFail; }
HResult EnumDevices(DirectInputHandle, bool (*)(const DirectInputDeviceInstance&, void*), void*) { return kEFail; }
HResult CreateDevice(DirectInputHandle, const Guid&, DiDeviceHandle* out) { if (out) *out = nullptr; return kEFail; }
HResult SetDataFormat(DiDeviceHandle, DiDataFormat) { return kEFail; }
HResult SetCooperativeLevel(DiDeviceHandle, WindowHandle, uint32_t) { return kEFail; }
HResult EnumAxes(DiDeviceHandle, bool (*)(uint32_t, void*), void*) { return kEFail; }
HResult SetAxisRange(DiDeviceHandle, uint32_t, int32_t, int32_t) { return kEFail; }
HResult Acquire(DiDeviceHandle) { return kEFail; }
HResult Unacquire(DiDeviceHandle) { return kEFail; }
HResult Poll(DiDeviceHandle) { return kEFail; }
HResult GetDeviceState(DiDeviceHandle, uint32_t, void*) { return kEFail; }
HResult CreateConstantForceEffect(DiDeviceHandle, DiEffectHandle* out) { if (out) *out = nullptr; return kEFail; }
HResult SetEffectMagnitudeAndStart(DiEffectHandle, int32_t) { return kEFail; }
HResult StartEffect(DiEffectHandle) { return kEFail; }
HResult StopEffect(DiEffectHandle) { return kEFail; }
void Release(DiEffectHandle) {}
void Release(DiDeviceHandle) {}
void Release(DirectInputHandle) {}
int32_t AttachDirectInputDevice(const DirectInputDeviceInstance&) { return -1; }
void SetDirectInputDeviceAttached(int32_t, bool) {}
void SetMouseState(int32_t, const DiMouseState2&) {}
void SetJoystickState(int32_t, const DiJoyState2&) {}
void QueueResult(int32_t, DiCall, HResult) {}
uint32_t CountCalls(int32_t, DiCall) { return 0; }
void SetEffectSupported(int32_t, bool) {}
int32_t GetEffectMagnitude(int32_t) { return 0; }
int32_t CountEffectChanges(int32_t) { return 0; }
bool IsEffectPlaying(int32_t) { return false; }
bool WasAxisRangeSet(int32_t, int32_t, int32_t) { return false; }
uint32_t GetCooperativeLevel(int32_t) { return 0; }
bool IsDeviceAcquired(int32_t) { return false; }
uint32_t CountOpenDirectInputObjects() { return 0; }
void ResetDirectInput() {}

}  // namespace platform
