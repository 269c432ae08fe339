#include "engine/input/device_type.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/types/enum_binder.h"

// Null until their initialisers below run, so a read before start-up sees
// no name rather than a stale one.
constinit paString paDeviceNamePad(nullptr);
constinit paString paDeviceNameMouse(nullptr);
constinit paString paDeviceNameKeyboard(nullptr);
constinit paString paDeviceNameTouch(nullptr);
constinit paString paDeviceNameInvalid(nullptr);

namespace {

// Interns one name at start-up and releases it at exit: its destructor is the
// exit handler its initialiser registers.
class DeviceNameHolder {
 public:
  DeviceNameHolder(paString& name, const char* text) : m_name(name) { m_name = paString::FromCString(text); }
  ~DeviceNameHolder() { m_name.Reset(); }
  DeviceNameHolder(const DeviceNameHolder&) = delete;
  DeviceNameHolder& operator=(const DeviceNameHolder&) = delete;

 private:
  paString& m_name;
};

DeviceNameHolder s_padName(paDeviceNamePad, "Pad");
DeviceNameHolder s_mouseName(paDeviceNameMouse, "Mouse");
DeviceNameHolder s_keyboardName(paDeviceNameKeyboard, "Keyboard");
DeviceNameHolder s_touchName(paDeviceNameTouch, "Touch");
DeviceNameHolder s_invalidName(paDeviceNameInvalid, "Invalid");

}  // namespace

void paReleaseDeviceNames() {
  paDeviceNameInvalid.Reset();
  paDeviceNameTouch.Reset();
  paDeviceNameKeyboard.Reset();
  paDeviceNameMouse.Reset();
  paDeviceNamePad.Reset();
}

void paInternDeviceNames() {
  paDeviceNamePad = paString::FromCString("Pad");
  paDeviceNameMouse = paString::FromCString("Mouse");
  paDeviceNameKeyboard = paString::FromCString("Keyboard");
  paDeviceNameTouch = paString::FromCString("Touch");
  paDeviceNameInvalid = paString::FromCString("Invalid");
}

EDeviceType paGetDeviceType(const paString& name) {
  if (name == paDeviceNamePad) return EDeviceType::Pad;
  if (name == paDeviceNameMouse) return EDeviceType::Mouse;
  if (name == paDeviceNameKeyboard) return EDeviceType::Keyboard;
  if (name == paDeviceNameTouch) return EDeviceType::Touch;
  if (name.IsEmpty()) return EDeviceType::None;
  return EDeviceType::Pad;
}

// ---------------------------------------------------------------------------
// Lua enum "EDeviceType"

namespace {

constinit paLuaClassRecord s_deviceTypeRecord;

void RegisterDeviceType(lua_State* state) {
  paLua::EnumClass(state, &s_deviceTypeRecord, "EDeviceType", static_cast<int32_t>(sizeof(EDeviceType)))
      .Add(EDeviceType::Mouse, "Mouse")
      .Add(EDeviceType::Keyboard, "Keyboard")
      .Add(EDeviceType::Pad, "Pad")
      .Add(EDeviceType::Touch, "Touch")
      .End(EDeviceType::Count);
}

paLuaBinder s_deviceTypeBinder(&RegisterDeviceType);

}  // namespace

paLuaClassRecord* paGetDeviceTypeRecord() { return &s_deviceTypeRecord; }
