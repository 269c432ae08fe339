#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

struct paLuaClassRecord;

// Input devices and their kinds.
//
//   EDeviceType kind = paGetDeviceType(device.GetName());   // by handle
//   int32_t control = paInputMap::FindActionId(kind, actionName);
//   paInputMap* map = paInputMap::FindByName(mapName);
//
// A device kind is named by an interned string; since equal texts share one
// record, a device name is recognised by comparing handles, never texts.
// Lua enum "EDeviceType".
enum class EDeviceType : uint8_t {
  Mouse = 0,
  Keyboard = 1,
  Pad = 2,
  Touch = 3,
  Count = 4,
  // No device (the empty name).
  None = 255,
};

inline constexpr int32_t kDeviceTypeCount = static_cast<int32_t>(EDeviceType::Count);

// The device-kind names, interned at start-up in this order, one static
// initialiser each, and released at exit (each handle then null).
extern paString paDeviceNamePad;
extern paString paDeviceNameMouse;
extern paString paDeviceNameKeyboard;
extern paString paDeviceNameTouch;
extern paString paDeviceNameInvalid;

// What the exit handlers do, all five at once: releases every device-kind
// name, last interned first, and leaves the handles null.
void paReleaseDeviceNames();
// Interns the five names again (as start-up does), for a test that has
// released them.
void paInternDeviceNames();

// The kind of a device by its name's handle: "Pad", "Mouse", "Keyboard" and
// "Touch" give theirs, the empty name (or none) gives None, and any other
// name counts as a pad.
EDeviceType paGetDeviceType(const paString& name);

// The record of the Lua enum "EDeviceType", for the binders that read and
// push device types.
paLuaClassRecord* paGetDeviceTypeRecord();
