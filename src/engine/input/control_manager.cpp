#include "engine/input/control_manager.h"

#include <lua.hpp>
#include <optional>

#include "engine/input/input_definitions.h"
#include "engine/input/input_device.h"
#include "engine/input/input_device_list.h"
#include "engine/input/input_killed.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/types/enum_binder.h"

void CIInputControlManager::OnFrame(paFrameCall call, const paFrameContext& frame) {
  if (call == paFrameCall::ControlUpdate) Update(frame.timeStep);
}

namespace {

// The devices of the list, in list order; none without a list.
struct DeviceRange {
  const paInputDeviceList* list;
  CInputDevice* const* begin() const { return list ? list->items : nullptr; }
  CInputDevice* const* end() const { return list ? list->items + list->count : nullptr; }
};

bool IsLive(const CInputDevice& device, EDeviceType type) {
  return device.GetType() == type && device.IsConnected() && device.IsEnabled();
}


}  // namespace

bool CInputControlManager::SetDeviceList(const paInputDeviceList* list) {
  if (!list) return false;
  m_list = list;
  return true;
}

void CInputControlManager::Update(paTime timeStep) {
  if (m_killTime > paTime::Zero()) {
    m_killTime -= timeStep;
    if (m_killTime <= paTime::Zero()) m_killed = true;
  }
  if (m_killed) paSetInputKilled();
}

CInputDevice* CInputControlManager::GetController(const CInputControllerInfo& info) const {
  for (CInputDevice* device : DeviceRange{m_list}) {
    if (device->GetType() == info.type && device->GetControllerIndex() == info.controllerIndex) return device;
  }
  return nullptr;
}

CInputDevice* CInputControlManager::GetDefaultController(EDeviceType type) const {
  return GetController(GetDefaultControllerInfo(type));
}

CInputControllerInfo CInputControlManager::GetDefaultControllerInfo(EDeviceType type) const {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = type;
  // Keyboard and mouse keep index -1, which is what those devices report.
  if (type != EDeviceType::Pad) return info;
  // The first connected pad; with none connected, the first pad; with no
  // pad at all, index 0 (which then names no device).
  bool taken = false;
  int32_t index = 0;
  for (const CInputDevice* device : DeviceRange{m_list}) {
    if (device->GetType() != EDeviceType::Pad) continue;
    if (device->IsConnected()) {
      index = device->GetControllerIndex();
      taken = true;
      break;
    }
    if (!taken) {
      index = device->GetControllerIndex();
      taken = true;
    }
  }
  info.controllerIndex = index;
  return info;
}

bool CInputControlManager::CheckAllForPress(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const CInputDevice* device : DeviceRange{m_list}) {
    if (IsLive(*device, type) && device->HasEvent(channel, [](float value) { return value > 0.0f; })) {
      device->GetControllerInfo(*out);
      return true;
    }
  }
  return false;
}

bool CInputControlManager::CheckAllForRelease(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const CInputDevice* device : DeviceRange{m_list}) {
    if (IsLive(*device, type) && device->HasEvent(channel, [](float value) { return value == 0.0f; })) {
      device->GetControllerInfo(*out);
      return true;
    }
  }
  return false;
}

bool CInputControlManager::CheckAllForDown(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const CInputDevice* device : DeviceRange{m_list}) {
    if (IsLive(*device, type) && device->GetChannel(channel) > 0.0f) {
      device->GetControllerInfo(*out);
      return true;
    }
  }
  return false;
}

float CInputControlManager::GetSumOfChannel(EDeviceType type, int32_t channel) const {
  float sum = 0.0f;
  for (const CInputDevice* device : DeviceRange{m_list}) {
    if (device->GetType() == type && device->IsConnected() && device->IsEnabled()) sum += device->GetChannel(channel);
  }
  return sum;
}

int32_t CInputControlManager::GetControllersConnectedCount() const {
  int32_t count = 0;
  for (const CInputDevice* device : DeviceRange{m_list}) count += device->IsConnected() ? 1 : 0;
  return count;
}

int32_t CInputControlManager::GetDeviceCount() const { return m_list ? m_list->count : 0; }

CInputControllerInfo CInputControlManager::GetDeviceByIndex(int32_t index) const {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  if (m_list && index >= 0 && index < m_list->count) m_list->items[index]->GetControllerInfo(info);
  return info;
}

void CInputControlManager::RefreshConnectionStatus() {
  for (CInputDevice* device : DeviceRange{m_list}) device->RefreshConnectionStatus();
}

int32_t CInputControlManager::GetDeviceChangeIndex() const { return m_list ? m_list->changeIndex : 0; }

// ---------------------------------------------------------------------------
// Lua reference classes "CIInputControlManager" and "CInputControlManager".
// The engine owns the manager for the whole run: the classes are references
// whose collection only forgets the object, never frees it.

namespace {

constinit paLuaClassRecord s_interfaceRecord;
constinit paLuaClassRecord s_managerRecord;

// A device kind argument: an "EDeviceType" value, or its number from 0 to 4
// (4 names no device, so nothing is found for it).
struct DeviceTypeArgument {
  EDeviceType value;
};

}  // namespace

template <>
struct paLuaStack<DeviceTypeArgument> {
  static DeviceTypeArgument Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) {
      return {static_cast<EDeviceType>(
          paLua::CheckIntegerIn(state, index, 0, static_cast<int64_t>(CInputControllerInfo::kNoDevice)))};
    }
    return {static_cast<EDeviceType>(paLua::CheckEnum(state, paGetDeviceTypeRecord(), index))};
  }
};

paLuaClassRecord* paGetInputControlManagerInterfaceRecord() { return &s_interfaceRecord; }
paLuaClassRecord* paGetInputControlManagerRecord() { return &s_managerRecord; }

namespace {

using Manager = CIInputControlManager;

CInputDevice* GetController(const Manager& manager, CInputControllerInfo info) {
  return manager.GetController(info);
}
CInputDevice* GetDefaultController(const Manager& manager, DeviceTypeArgument type) {
  return manager.GetDefaultController(type.value);
}
CInputControllerInfo GetDefaultControllerInfo(const Manager& manager, DeviceTypeArgument type) {
  return manager.GetDefaultControllerInfo(type.value);
}
// A number of seconds (whole and fractional parts rounded apart) or a Time.
void KillInputAfter(Manager& manager, paTime delay) { manager.KillInputAfter(delay); }

// 1-based, as scripts count; the empty info outside the list.
CInputControllerInfo GetDeviceByIndex(const Manager& manager, lua_Integer index) {
  if (index < 1 || index > manager.GetDeviceCount()) return CInputControllerInfo::MakeEmpty();
  return manager.GetDeviceByIndex(static_cast<int32_t>(index - 1));
}

using CheckFunction = bool (Manager::*)(EDeviceType, int32_t, CInputControllerInfo*) const;

// The first device on which the named channel was pressed or released: the
// primary channel, then the secondary; nil when none or the name is unknown.
std::optional<CInputControllerInfo> CheckAllByName(const Manager& manager, EDeviceType type, const paString& name,
                                                   CheckFunction check) {
  paInputChannelPair pair;
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  if (paInputDefinitions::FindChannels(type, name, &pair) &&
      ((manager.*check)(type, pair.primary, &info) ||
       (pair.secondary >= 0 && (manager.*check)(type, pair.secondary, &info)))) {
    return info;
  }
  return std::nullopt;
}
std::optional<CInputControllerInfo> CheckAllForPress(const Manager& manager, DeviceTypeArgument type, paString name) {
  return CheckAllByName(manager, type.value, name, &Manager::CheckAllForPress);
}
std::optional<CInputControllerInfo> CheckAllForRelease(const Manager& manager, DeviceTypeArgument type,
                                                       paString name) {
  return CheckAllByName(manager, type.value, name, &Manager::CheckAllForRelease);
}

// The named channel summed over the devices: primary plus secondary; 0 for
// an unknown name.
float GetSumOfChannel(const Manager& manager, DeviceTypeArgument type, paString name) {
  paInputChannelPair pair;
  if (!paInputDefinitions::FindChannels(type.value, name, &pair)) return 0.0f;
  float sum = manager.GetSumOfChannel(type.value, pair.primary);
  if (pair.secondary >= 0) sum += manager.GetSumOfChannel(type.value, pair.secondary);
  return sum;
}

void RegisterControlManager(lua_State* state) {
  paLua::ReferenceClass<Manager>(state, &s_interfaceRecord, "CIInputControlManager")
      .Method<&GetController>("getController")
      .Method<&KillInputAfter>("killInputAfter")
      .Method<&GetDefaultController>("getDefaultController")
      .Method<&GetDefaultControllerInfo>("getDefaultControllerInfo")
      .Method<&Manager::GetControllersConnectedCount>("getControllersConnectedCount")
      .Method<&Manager::GetDeviceCount>("getDeviceCount")
      .Method<&Manager::GetDeviceChangeIndex>("getDeviceChangeIndex")
      .Method<&Manager::ShowControllerStrapGuide>("showControllerStrapGuide")
      .Method<&Manager::ShowControllerConnectUI>("showControllerConnectUI")
      .Method<&Manager::RefreshConnectionStatus>("refreshConnectionStatus")
      .Method<&GetDeviceByIndex>("getDeviceByIndex")
      .Method<&CheckAllForPress>("checkAllForPress")
      .Method<&CheckAllForRelease>("checkAllForRelease")
      .Method<&GetSumOfChannel>("getSumOfChannel")
      .End();
  // Every method of the interface, through its class table copied at
  // registration.
  paLua::ReferenceClass<CInputControlManager>(state, &s_managerRecord, "CInputControlManager", &s_interfaceRecord)
      .End();
}

paLuaBinder s_controlManagerBinder(&RegisterControlManager);

}  // namespace

void paLua::RegisterControlManagerFirst(lua_State* state) { s_controlManagerBinder.RunFirst(state); }
