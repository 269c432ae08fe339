#pragma once

#include <initializer_list>

// The system's list of plug-and-play devices, as the engine queries it to
// tell an XInput pad from a DirectInput one: one device-id text per device
// (such as "HID\VID_045E&PID_028E&IG_00\..."). The machine's devices are the
// stand-in's own, none by default; a test sets the ids or makes the query
// fail.
//
//   platform::SetPnpDeviceIds({"HID\\VID_045E&PID_028E&IG_00\\1"});
//   platform::EnumeratePnpDeviceIds(&Visit, &context);
//
// One lock guards the list: the engine queries it on the init thread, a test
// changes it from its own.
namespace platform {

// Calls `visit` with each device id (UTF-8, zero-terminated, valid during
// the call) until it answers false. False when the query failed (nothing
// visited); true otherwise, also when the visit stopped early.
[[nodiscard]] bool EnumeratePnpDeviceIds(bool (*visit)(const char* deviceId, void* context), void* context);

// Control: the ids the query lists (copied; null entries are skipped),
// whether the query fails, and back to no devices and a query that works.
void SetPnpDeviceIds(std::initializer_list<const char*> deviceIds);
void FailPnpQuery(bool fail);
void ResetPnpDevices();

}  // namespace platform
