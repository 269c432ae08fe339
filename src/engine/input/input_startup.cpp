#include "engine/input/input_startup.h"

#include <cstdio>

#include "engine/app/engine_services.h"
#include "engine/app/environment.h"
#include "engine/app/init_thread_context.h"
#include "engine/app/service_map.h"
#include "engine/input/control_manager.h"
#include "engine/input/input_definitions.h"
#include "engine/input/input_device_manager.h"
#include "engine/input/input_map.h"
#include "engine/input/proxy_control_manager.h"
#include "engine/input/vibration.h"

namespace {

// What a run without a switch table reads: no switch is present.
class NoSwitches final : public paSwitchLookup {
 public:
  const char* FindArg(const char*) const override { return nullptr; }
};

}  // namespace

paInputStartup::paInputStartup(paInputDeviceFinder finder, bool startThread)
    : m_finder(finder), m_startThread(startThread) {}

paInputStartup::~paInputStartup() {
  // A run always shuts down first; this covers an owner that did not.
  paEngineServices none;
  Shutdown(none);
}

bool paInputStartup::OnInitThreadPoint(paStartupExtensionPoint point, const paInitThreadContext& context) {
  switch (point) {
    case paStartupExtensionPoint::InputDevices:
      // Rumble is queued through this service; it keeps nothing on this
      // platform.
      m_vibration = std::make_unique<CVibrationManager>();
      // The window has no platform handle yet: the mouse then reads as a
      // cursor outside the window (its buttons release, nothing presses).
      m_devices = std::make_unique<paInputDeviceManager>(nullptr, context.handlers, m_finder, m_startThread);
      return true;
    case paStartupExtensionPoint::ControlManager: {
      m_controls = std::make_unique<CInputControlManager>();
      if (!m_controls->SetDeviceList(m_devices ? &m_devices->GetDeviceList() : nullptr)) return false;
      if (!context.switches || !context.switches->ArgExists(paStringView("proxyinput"))) return true;
      // Scripts then drive six extra controllers; the proxy is started
      // instead of the real manager and stands for it.
      m_proxy = std::make_unique<CProxyControlManager>(*m_controls);
      return m_proxy->SetDeviceList(nullptr);
    }
    case paStartupExtensionPoint::InputDefinitions: {
      const NoSwitches none;
      const paSwitchLookup& switches = context.switches ? context.switches->AsSwitchLookup() : none;
      // Start-up goes on without them: every channel name then finds
      // nothing, which the scripts see as input that is never down.
      if (!paInputDefinitions::Init(switches)) fprintf(stderr, "The input definitions could not be built\n");
      return true;
    }
  }
  return true;
}

void paInputStartup::EnterServices(paServiceMap& map) {
  // The interface's address, the one the Lua class "CIInputControlManager"
  // is handed; the proxy when there is one.
  CIInputControlManager* started = m_proxy ? static_cast<CIInputControlManager*>(m_proxy.get())
                                           : static_cast<CIInputControlManager*>(m_controls.get());
  map.Set("controlManager", started);
  map.Set("proxyControlManager", m_proxy.get());
  map.Set("vibrationManager", m_vibration.get());
}

void paInputStartup::HandOver(paEngineServices& slots) {
  slots.inputDeviceManager = m_devices.get();
  // The frame updates both managers: the proxy does not update the real one.
  slots.controlManager = m_controls.get();
  slots.proxyControlManager = m_proxy.get();
}

void paInputStartup::Shutdown(paEngineServices& slots) {
  const bool started = m_vibration || m_devices || m_controls;
  // Nothing may reach the managers once they start going.
  if (m_proxy && slots.proxyControlManager == m_proxy.get()) slots.proxyControlManager = nullptr;
  if (slots.controlManager == m_controls.get()) slots.controlManager = nullptr;
  if (slots.inputDeviceManager == m_devices.get()) slots.inputDeviceManager = nullptr;
  // The proxy refers to the real manager: it goes first.
  m_proxy.reset();
  m_controls.reset();
  // Stops and joins "InputThread", then destroys the devices.
  m_devices.reset();
  m_vibration.reset();
  // The maps the scripts filled during the run; no script can reach them
  // any more. An object that never started leaves them alone.
  if (started) paInputMap::Destroy(g_paInputMapTable);
}
