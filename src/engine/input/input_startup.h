#pragma once

#include <memory>

#include "engine/app/startup_extension.h"
#include "engine/input/input_device_enumeration.h"

class CInputControlManager;
class CProxyControlManager;
class CVibrationManager;
class paInputDeviceManager;

// How input joins the engine's start-up and shut-down: the input device
// manager with its thread "InputThread", the control manager over its
// devices and the channel definitions, each at its point of "InitThread".
// With the switch "proxyinput" the control manager is wrapped in a proxy
// control manager, which then stands for it: the service map's
// "controlManager" and "proxyControlManager" are both the proxy, while the
// frame's slots hold the real manager and the proxy (the frame updates
// both). The map also gets the (empty) "vibrationManager".
//
//   paInputStartup input;                        // the machine's devices
//   paStartupExtensions extensions;
//   (void)extensions.Add(&input);
//   settings.extensions = &extensions;           // paEntrySettings
//
// The object owns its services from the point that makes them to Shutdown,
// which clears the slots first and then destroys the proxy, the control
// manager and the device manager (which stops and joins "InputThread"), in
// that order, and empties the input maps (the Lua state that filled them
// is closed by then). Shutdown is harmless after a start-up that stopped
// half-way, and when repeated.
class paInputStartup final : public paIStartupExtension {
 public:
  // `finder` fills the device list (tests pass their own);
  // `startThread` false leaves polling to the caller (PollAll).
  explicit paInputStartup(paInputDeviceFinder finder = &paFindInputDevices, bool startThread = true);
  ~paInputStartup() override;
  paInputStartup(const paInputStartup&) = delete;
  paInputStartup& operator=(const paInputStartup&) = delete;

  [[nodiscard]] bool OnInitThreadPoint(paStartupExtensionPoint point, const paInitThreadContext& context) override;
  void EnterServices(paServiceMap& map) override;
  void HandOver(paEngineServices& slots) override;
  void Shutdown(paEngineServices& slots) override;

  // Null before their points and after Shutdown.
  paInputDeviceManager* GetDeviceManager() const { return m_devices.get(); }
  CInputControlManager* GetControlManager() const { return m_controls.get(); }
  // Only with "proxyinput".
  CProxyControlManager* GetProxyControlManager() const { return m_proxy.get(); }
  CVibrationManager* GetVibrationManager() const { return m_vibration.get(); }

 private:
  paInputDeviceFinder m_finder;
  bool m_startThread;
  std::unique_ptr<paInputDeviceManager> m_devices;
  std::unique_ptr<CInputControlManager> m_controls;
  std::unique_ptr<CProxyControlManager> m_proxy;
  std::unique_ptr<CVibrationManager> m_vibration;
};
