#include "engine/input/proxy_control_manager.h"

#include <lua.hpp>

#include "engine/input/input_channels.h"
#include "engine/input/input_definitions.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/lua_state.h"

// ---------------------------------------------------------------------------
// The proxy device.

paProxyInputDevice::paProxyInputDevice(const CInputControllerInfo& info, int32_t channelCount)
    // At most one event per channel and update: the list never grows after
    // this.
    : CInputDevice(channelCount, channelCount), m_info(info) {
  if (!m_previous.Resize(GetChannelCount())) paFatalStop();
  for (float& value : m_previous) value = 0.0f;
}

void paProxyInputDevice::Poll(int64_t /*elapsedMicroseconds*/) { MakeEvents(paTime::CurrentTime()); }

void paProxyInputDevice::ClearChannels() {
  CInputDevice::ClearChannels();
  for (float& value : m_previous) value = 0.0f;
}

void paProxyInputDevice::ApplyValues(const paVector<float>& pending) {
  const int32_t count = GetChannelCount();
  for (int32_t i = 0; i < count; ++i) {
    m_previous[i] = m_channels[i];
    const float* value = pending.At(i);
    m_channels[i] = value ? *value : 0.0f;
  }
}

void paProxyInputDevice::MakeEvents(paTime now) {
  m_events.Clear();
  const int32_t count = GetChannelCount();
  for (int32_t i = 0; i < count; ++i) {
    const float value = IsEnabled() ? m_channels[i] : 0.0f;
    // Room for one event per channel was reserved at construction.
    if (value != m_previous[i]) (void)m_events.PushBack({now, i, value});
  }
}

paProxyController::paProxyController(const CInputControllerInfo& identity, int32_t channelCount)
    : info(identity), device(identity, channelCount) {
  if (!pending.Resize(device.GetChannelCount())) paFatalStop();
  for (float& value : pending) value = 0.0f;
}

// ---------------------------------------------------------------------------
// The manager.

CProxyControlManager::CProxyControlManager(CIInputControlManager& inner) : m_inner(inner) {
  // Without the reservation the first start grows the list instead.
  (void)m_proxies.Reserve(kProxyReserve);
}

CProxyControlManager::~CProxyControlManager() {
  // A script may still hold a proxy device or this manager; from now on
  // using them is a Lua error, not a read of freed memory.
  if (lua_State* state = paLua::GetMainState()) {
    for (paProxyController* proxy : m_proxies) {
      paLua::MarkObjectDead(state, paGetInputDeviceRecord(), static_cast<CInputDevice*>(&proxy->device));
    }
    paLua::MarkObjectDead(state, paGetProxyControlManagerRecord(), this);
    paLua::MarkObjectDead(state, paGetInputControlManagerInterfaceRecord(), static_cast<CIInputControlManager*>(this));
  }
  for (paProxyController* proxy : m_proxies) delete proxy;
}

bool CProxyControlManager::AddProxy(EDeviceType type, int32_t controllerIndex, int32_t channelCount) {
  CInputControllerInfo info = CInputControllerInfo::MakeEmpty();
  info.type = type;
  info.controllerIndex = controllerIndex;
  auto* proxy = new paProxyController(info, channelCount);
  if (m_proxies.PushBack(proxy)) return true;
  delete proxy;
  return false;
}

bool CProxyControlManager::SetDeviceList(const paInputDeviceList* /*list*/) {
  ++m_changeCount;
  if (!AddProxy(EDeviceType::Keyboard, -1, kKeyboardChannelCount)) return false;
  if (!AddProxy(EDeviceType::Mouse, -1, kMouseChannelCount)) return false;
  for (int32_t pad = 0; pad < 4; ++pad) {
    if (!AddProxy(EDeviceType::Pad, pad, kPadChannelCount)) return false;
  }
  return true;
}

void CProxyControlManager::Update(paTime /*timeStep*/) {
  const paTime now = paTime::CurrentTime();
  for (paProxyController* proxy : m_proxies) {
    if (proxy->connected) proxy->device.ApplyValues(proxy->pending);
    proxy->device.MakeEvents(now);
  }
}

paProxyController* CProxyControlManager::GetProxy(int32_t index) const {
  paProxyController* const* proxy = m_proxies.At(index);
  return proxy ? *proxy : nullptr;
}

paProxyController* CProxyControlManager::FindMatch(const CInputControllerInfo& info) const {
  for (paProxyController* proxy : m_proxies) {
    if (proxy->info == info) return proxy;
  }
  return nullptr;
}

paProxyController* CProxyControlManager::FindFirstOfType(EDeviceType type) const {
  for (paProxyController* proxy : m_proxies) {
    if (proxy->info.type == type) return proxy;
  }
  return nullptr;
}

CInputDevice* CProxyControlManager::GetController(const CInputControllerInfo& info) const {
  if (m_proxyOnly) {
    if (paProxyController* proxy = FindMatch(info)) return &proxy->device;
  }
  return m_inner.GetController(info);
}

CInputDevice* CProxyControlManager::GetDefaultController(EDeviceType type) const {
  return GetController(GetDefaultControllerInfo(type));
}

CInputControllerInfo CProxyControlManager::GetDefaultControllerInfo(EDeviceType type) const {
  if (m_proxyOnly) {
    if (const paProxyController* proxy = FindFirstOfType(type)) return proxy->info;
  }
  return m_inner.GetDefaultControllerInfo(type);
}

// The press, release and down checks do not ask whether the proxy is
// connected: one that never was has no events and no values.
bool CProxyControlManager::CheckAllForPress(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const paProxyController* proxy : m_proxies) {
    if (proxy->info.type == type && proxy->device.IsEnabled() &&
        proxy->device.HasEvent(channel, [](float value) { return value > 0.0f; })) {
      *out = proxy->info;
      return true;
    }
  }
  return m_inner.CheckAllForPress(type, channel, out);
}

bool CProxyControlManager::CheckAllForRelease(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const paProxyController* proxy : m_proxies) {
    if (proxy->info.type == type && proxy->device.IsEnabled() &&
        proxy->device.HasEvent(channel, [](float value) { return value == 0.0f; })) {
      *out = proxy->info;
      return true;
    }
  }
  return m_inner.CheckAllForRelease(type, channel, out);
}

bool CProxyControlManager::CheckAllForDown(EDeviceType type, int32_t channel, CInputControllerInfo* out) const {
  for (const paProxyController* proxy : m_proxies) {
    if (proxy->info.type == type && proxy->device.IsEnabled() && proxy->device.GetChannel(channel) > 0.0f) {
      *out = proxy->info;
      return true;
    }
  }
  return m_inner.CheckAllForDown(type, channel, out);
}

float CProxyControlManager::GetSumOfChannel(EDeviceType type, int32_t channel) const {
  float sum = 0.0f;
  for (const paProxyController* proxy : m_proxies) {
    const paProxyInputDevice& device = proxy->device;
    if (proxy->info.type == type && device.IsConnected() && device.IsEnabled()) sum += device.GetChannel(channel);
  }
  return sum + m_inner.GetSumOfChannel(type, channel);
}

int32_t CProxyControlManager::GetControllersConnectedCount() const {
  int32_t count = 0;
  for (const paProxyController* proxy : m_proxies) count += proxy->device.IsConnected() ? 1 : 0;
  return count;
}

int32_t CProxyControlManager::GetDeviceCount() const { return m_inner.GetDeviceCount() + m_proxies.GetCount(); }

CInputControllerInfo CProxyControlManager::GetDeviceByIndex(int32_t index) const {
  if (index < 0) return CInputControllerInfo::MakeEmpty();
  if (const paProxyController* proxy = GetProxy(index)) return proxy->info;
  return m_inner.GetDeviceByIndex(index - m_proxies.GetCount());
}

int32_t CProxyControlManager::GetDeviceChangeIndex() const { return m_inner.GetDeviceChangeIndex() + m_changeCount; }

void CProxyControlManager::ConnectProxyInput(const CInputControllerInfo& info) {
  ++m_changeCount;
  paProxyController* proxy = FindMatch(info);
  if (!proxy || proxy->connected) return;
  proxy->connected = true;
  proxy->device.ClearChannels();
  proxy->device.SetConnected(true);
  for (float& value : proxy->pending) value = 0.0f;
}

void CProxyControlManager::ReplaceProxyInput(const CInputControllerInfo& info) {
  ++m_changeCount;
  if (paProxyController* proxy = FindFirstOfType(info.type)) proxy->info = info;
}

void CProxyControlManager::SetProxyChannel(const CInputControllerInfo& info, const paString& channelName,
                                           float value) {
  paInputChannelPair pair;
  if (!paInputDefinitions::FindChannels(info.type, channelName, &pair)) return;
  paProxyController* proxy = FindMatch(info);
  if (!proxy || !proxy->connected) return;
  // A definition beyond the device's channels is ignored like an unknown
  // name.
  if (float* pending = proxy->pending.At(pair.primary)) *pending = value;
}

// ---------------------------------------------------------------------------
// Lua reference class "CProxyControlManager", derived from
// "CIInputControlManager". The engine owns the manager for the whole run:
// collecting a script's reference only forgets it.

namespace {

constinit paLuaClassRecord s_proxyRecord;

using Proxy = CProxyControlManager;

void SetProxyOnlyInput(Proxy& manager, bool proxyOnly) { manager.SetProxyOnlyInput(proxyOnly); }
void ConnectProxyInput(Proxy& manager, CInputControllerInfo info) { manager.ConnectProxyInput(info); }
void ReplaceProxyInput(Proxy& manager, CInputControllerInfo info) { manager.ReplaceProxyInput(info); }
void SetProxyChannel(Proxy& manager, CInputControllerInfo info, paString name, float value) {
  manager.SetProxyChannel(info, name, value);
}
int32_t GetDeviceChangeIndex(const Proxy& manager) { return manager.GetChangeCount(); }

void RegisterProxyControlManager(lua_State* state) {
  // The base's class table is copied now, so it must be complete.
  paLua::RegisterControlManagerFirst(state);
  paLua::ReferenceClass<Proxy>(state, &s_proxyRecord, "CProxyControlManager",
                               paGetInputControlManagerInterfaceRecord())
      .Method<&SetProxyOnlyInput>("setProxyOnlyInput")
      .Method<&ConnectProxyInput>("connectProxyInput")
      .Method<&ReplaceProxyInput>("replaceProxyInput")
      .Method<&SetProxyChannel>("setProxyChannel")
      .Property<&GetDeviceChangeIndex>("deviceChangeIndex")
      .End();
}

paLuaBinder s_proxyBinder(&RegisterProxyControlManager);

}  // namespace

paLuaClassRecord* paGetProxyControlManagerRecord() { return &s_proxyRecord; }
