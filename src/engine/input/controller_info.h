#pragma once

#include <cstdint>

#include "engine/input/device_type.h"
#include "engine/luabind/lua_stack.h"

// Which controller and platform user a player plays with.
//
//   CInputControllerInfo pad = CInputControllerInfo::MakeEmpty();
//   pad.type = EDeviceType::Pad;
//   pad.controllerIndex = 0;                  // the first pad
//   if (pad == reported) ...                  // same controller, any xbsxId
//
// Players are never held by their position in the device list: a controller
// info names the device (its type and index among devices of that type) and
// the platform's identifiers of the pad and the user. Devices of this
// platform leave the platform identifiers 0. The record is copied byte for
// byte by the layers above (the saved games keep 64-byte copies), so its
// layout is fixed. Lua value class "CInputControllerInfo".
struct CInputControllerInfo {
  // The type of an info that names no device.
  static constexpr EDeviceType kNoDevice = EDeviceType::Count;
  static constexpr int32_t kDeviceIdSize = 32;

  // The platform's local identifier of a pad (all zero here).
  uint8_t deviceId[kDeviceIdSize];
  // The platform's controller identifier, 0 when none.
  uint64_t controllerGuid;
  // The platform's local user identifier, 0 when none. Not part of equality:
  // the same pad keeps its identity when the platform user behind it changes.
  uint64_t xbsxId;
  // The local user the controller belongs to, -1 for none.
  int32_t localUser;
  // The 0-based index of the controller among devices of its type, -1 for
  // none (keyboard and mouse).
  int32_t controllerIndex;
  EDeviceType type;

  // All identifiers 0, no user, no index, no device.
  static constexpr CInputControllerInfo MakeEmpty() {
    return CInputControllerInfo{{}, 0, 0, -1, -1, kNoDevice};
  }

  bool IsValid() const { return type != kNoDevice; }
  // Takes the platform user identifier of another info.
  void CloneXbsxId(const CInputControllerInfo& other) { xbsxId = other.xbsxId; }

  // The same device type, local user, controller index, controller
  // identifier and device identifier bytes; xbsxId is not compared.
  bool operator==(const CInputControllerInfo& other) const;
  bool operator!=(const CInputControllerInfo& other) const { return !(*this == other); }
};

static_assert(sizeof(CInputControllerInfo) == 64, "the controller info is a 64-byte record");
static_assert(alignof(CInputControllerInfo) == 8, "the controller info is 8-byte aligned");

// The size of the buffers the texts below need (a pad's text with the
// largest xbsxId and device id bytes is 130 bytes and its terminator).
inline constexpr int32_t kControllerInfoTextSize = 160;

// The device id bytes as decimal numbers, one after the other without
// separators (96 characters at most).
void paControllerInfoDeviceIdText(const CInputControllerInfo& info, char (&text)[kControllerInfoTextSize]);
// What the info prints as: "'Mouse'", "'Keyboard'", "LocalUser <xbsxId>
// Pad[<device id text>]", or "Invalid deviceType" for any other type.
void paControllerInfoText(const CInputControllerInfo& info, char (&text)[kControllerInfoTextSize]);

// Scripts hold controller infos as copies: the value class
// "CInputControllerInfo".
paLuaClassRecord* paGetControllerInfoRecord();
template <>
struct paLuaClassOf<CInputControllerInfo> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetControllerInfoRecord(); }
};
