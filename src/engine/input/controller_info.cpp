#include "engine/input/controller_info.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_stack.h"
#include "engine/luabind/types/enum_binder.h"

bool CInputControllerInfo::operator==(const CInputControllerInfo& other) const {
  return type == other.type && localUser == other.localUser && controllerIndex == other.controllerIndex &&
         controllerGuid == other.controllerGuid && memcmp(deviceId, other.deviceId, sizeof(deviceId)) == 0;
}

namespace {

// Appends the device id bytes as decimal numbers at `length` and answers the
// new length; the buffer is sized for the longest text.
int32_t AppendDeviceId(const CInputControllerInfo& info, char (&text)[kControllerInfoTextSize], int32_t length) {
  for (uint8_t byte : info.deviceId) {
    length += snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "%u", static_cast<unsigned>(byte));
  }
  return length;
}

}  // namespace

void paControllerInfoDeviceIdText(const CInputControllerInfo& info, char (&text)[kControllerInfoTextSize]) {
  text[0] = '\0';
  AppendDeviceId(info, text, 0);
}

void paControllerInfoText(const CInputControllerInfo& info, char (&text)[kControllerInfoTextSize]) {
  switch (info.type) {
    case EDeviceType::Mouse:
      snprintf(text, sizeof(text), "'Mouse'");
      return;
    case EDeviceType::Keyboard:
      snprintf(text, sizeof(text), "'Keyboard'");
      return;
    case EDeviceType::Pad: {
      int32_t length = snprintf(text, sizeof(text), "LocalUser %" PRIu64 " Pad[", info.xbsxId);
      length = AppendDeviceId(info, text, length);
      snprintf(text + length, sizeof(text) - static_cast<size_t>(length), "]");
      return;
    }
    default:
      snprintf(text, sizeof(text), "Invalid deviceType");
      return;
  }
}

// ---------------------------------------------------------------------------
// Lua value class "CInputControllerInfo"

namespace {

constinit paLuaClassRecord s_controllerInfoRecord;

}  // namespace

paLuaClassRecord* paGetControllerInfoRecord() { return &s_controllerInfoRecord; }

namespace {

constexpr int64_t kInt32Low = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32High = std::numeric_limits<int32_t>::max();

// A device type argument: an "EDeviceType" value, or its number from 0 to
// 4, where 4 names no device.
EDeviceType CheckDeviceType(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TNUMBER) {
    return static_cast<EDeviceType>(
        paLua::CheckIntegerIn(state, index, 0, static_cast<int64_t>(CInputControllerInfo::kNoDevice)));
  }
  return static_cast<EDeviceType>(paLua::CheckEnum(state, paGetDeviceTypeRecord(), index));
}

// CInputControllerInfo.Create([localUser [, controllerIndex [, type [,
// controllerGuid]]]]): every argument may be nil or left out. The
// controller index is 1-based here, as everywhere in scripts. Hand-written:
// the type is either an enum value or a number, which no bound reader takes.
int Create(lua_State* state) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  if (!lua_isnoneornil(state, 1)) {
    info.localUser = static_cast<int32_t>(paLua::CheckIntegerIn(state, 1, kInt32Low, kInt32High));
  }
  if (!lua_isnoneornil(state, 2)) {
    info.controllerIndex = static_cast<int32_t>(paLua::CheckIntegerIn(state, 2, kInt32Low + 1, kInt32High) - 1);
  }
  if (!lua_isnoneornil(state, 3)) info.type = CheckDeviceType(state, 3);
  if (!lua_isnoneornil(state, 4)) info.controllerGuid = static_cast<uint64_t>(paLua::CheckLargeInt(state, 4));
  return paLuaStack<CInputControllerInfo>::Push(state, info);
}

paString ToText(const CInputControllerInfo& info) {
  char text[kControllerInfoTextSize];
  paControllerInfoText(info, text);
  return paString::FromCString(text);
}

paString GetDeviceId(const CInputControllerInfo& info) {
  char text[kControllerInfoTextSize];
  paControllerInfoDeviceIdText(info, text);
  return paString::FromCString(text);
}

// Nil for the type of an info that names no device (no entry has it);
// hand-written, as the enum's push takes the value by its record.
int GetType(lua_State* state) {
  const CInputControllerInfo& info = paLuaStack<CInputControllerInfo&>::Get(state, 1);
  int32_t value = static_cast<int32_t>(info.type);
  return paLua::EnumPush(state, paGetDeviceTypeRecord(), &value);
}

bool IsEqual(const CInputControllerInfo& a, const CInputControllerInfo& b) { return a == b; }
bool IsValid(const CInputControllerInfo& info) { return info.IsValid(); }
paLuaLargeInt GetControllerGuid(const CInputControllerInfo& info) {
  return {static_cast<int64_t>(info.controllerGuid)};
}
paLuaLargeInt GetLocalUser(const CInputControllerInfo& info) { return {info.localUser}; }
// 1-based; 0 when the info names no controller.
int64_t GetControllerIndex(const CInputControllerInfo& info) { return static_cast<int64_t>(info.controllerIndex) + 1; }

void RegisterControllerInfo(lua_State* state) {
  paLua::ValueClass<CInputControllerInfo>(state, &s_controllerInfoRecord, "CInputControllerInfo")
      .Function("Create", &Create)
      .Metamethod<&ToText>("__tostring")
      .Metamethod<&IsEqual>("__eq")
      .Method<&CInputControllerInfo::CloneXbsxId>("cloneXbsxId")
      .Property<&IsValid>("isValid")
      .Property<&GetDeviceId>("deviceId")
      .Property<&GetControllerGuid>("controllerGuid")
      .Property<&GetLocalUser>("localUser")
      .Property<&GetControllerIndex>("controllerIndex")
      .Property("type", &GetType)
      .End();
}

paLuaBinder s_controllerInfoBinder(&RegisterControllerInfo);

}  // namespace
