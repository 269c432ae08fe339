#pragma once

#include <cstdint>

#include "platform/windows/direct_input.h"

// Whether a DirectInput device is really an XInput pad. XInput pads also
// appear to DirectInput; the system's plug-and-play list names them with
// "IG_" in their device id, beside their USB vendor and product ids:
//
//   "HID\VID_045E&PID_028E&IG_00\..."   ->  vendor 0x045E, product 0x028E
//
// A device is an XInput pad when one such id has the vendor and product of
// its product GUID (first word: vendor | product << 16). Runs the whole
// query each call (once per enumerated device, at start-up only). False when
// the query fails.
bool paIsXInputDevice(const platform::Guid& productGuid);

// The vendor and product of one device id as the query reads them: false
// when the id has no "IG_"; otherwise true with `productWord` = product x
// 65536 + vendor, each read as up to four hexadecimal digits after "VID_"
// and "PID_" (a missing or unreadable number counts as 0).
bool paReadXInputDeviceId(const char* deviceId, uint32_t& productWord);
