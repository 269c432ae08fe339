#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/core/text/string.h"
#include "engine/input/control_manager.h"
#include "engine/input/controller_info.h"
#include "engine/input/input_device.h"

// Controllers driven from scripts. With the switch "proxyinput" the engine
// puts a proxy control manager in front of the real one: it adds six
// controllers (a keyboard, a mouse and pads 0-3) whose channel values a
// script writes instead of hardware. To everything else they are ordinary
// controllers: the same manager operations find them, their changes are
// ordinary channel events, and a CInput can be bound to them.
//
//   CProxyControlManager proxies(controls);           // wraps the real manager
//   if (!proxies.SetDeviceList(nullptr)) ...          // makes the six proxies
//   proxies.ConnectProxyInput(padZero);               // once, for good
//   proxies.SetProxyChannel(padZero, paString::FromCString("cross"), 1.0f);
//   proxies.Update(timeStep);                         // the value and its press event
//   proxies.CheckAllForPress(EDeviceType::Pad, 7, &who);   // who == padZero
//
// The proxies are searched in creation order. The press, release and down
// checks and the channel sums look at the proxies first, then ask the real
// manager; in proxy-only mode GetController and GetDefaultControllerInfo
// answer with a proxy of the same identity instead of the real controller.
// The real manager is never updated from here: the frame updates both.
// Main thread only. Scripts see "CProxyControlManager" (derived from
// "CIInputControlManager"), a reference to the engine's object.

// One proxy's device. It is not in the device manager's list, so the input
// thread never polls it: the proxy manager's update writes its values and
// makes its events.
class paProxyInputDevice final : public CInputDevice {
 public:
  // All values 0, not connected. `info`'s type is the device's type.
  paProxyInputDevice(const CInputControllerInfo& info, int32_t channelCount);

  EDeviceType GetType() const override { return m_info.type; }
  void Latch() override {}
  // Makes this frame's events (MakeEvents at the current engine time).
  void Poll(int64_t elapsedMicroseconds) override;
  bool IsConnected() const override { return m_connected; }
  // The info it was created with, whatever the proxy's info became since.
  void GetControllerInfo(CInputControllerInfo& info) const override { info = m_info; }
  // Zeroes the current and the previous values.
  void ClearChannels() override;

  void SetConnected(bool connected) { m_connected = connected; }
  // The values before the last update become `pending`'s, one per channel.
  void ApplyValues(const paVector<float>& pending);
  // Empties the event list, then appends {now, channel, value} for every
  // channel whose value (0 while the device is disabled) differs from its
  // previous value.
  void MakeEvents(paTime now);

 private:
  CInputControllerInfo m_info;
  paVector<float> m_previous;
  bool m_connected = false;
};

// One proxy: the identity under which it is found, its device and the
// values a script wrote for the next update.
struct paProxyController {
  CInputControllerInfo info;
  paProxyInputDevice device;
  paVector<float> pending;
  bool connected = false;

  paProxyController(const CInputControllerInfo& identity, int32_t channelCount);
};

class CProxyControlManager final : public CIInputControlManager {
 public:
  static constexpr int32_t kProxyReserve = 6;

  // `inner` is not owned and must outlive this manager.
  explicit CProxyControlManager(CIInputControlManager& inner);
  // Scripts' references to the proxy devices and to this manager die first.
  ~CProxyControlManager() override;
  CProxyControlManager(const CProxyControlManager&) = delete;
  CProxyControlManager& operator=(const CProxyControlManager&) = delete;

  // The start: the list is not used. Makes the keyboard, mouse and pads 0-3
  // proxies; false when their memory is refused (start-up then fails).
  [[nodiscard]] bool SetDeviceList(const paInputDeviceList* list) override;
  void Update(paTime timeStep) override;
  void KillInputAfter(paTime /*delay*/) override {}
  CInputDevice* GetController(const CInputControllerInfo& info) const override;
  CInputDevice* GetDefaultController(EDeviceType type) const override;
  CInputControllerInfo GetDefaultControllerInfo(EDeviceType type) const override;
  bool CheckAllForPress(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  bool CheckAllForRelease(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  bool CheckAllForDown(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  float GetSumOfChannel(EDeviceType type, int32_t channel) const override;
  // Connected proxies only; the real controllers are not counted.
  int32_t GetControllersConnectedCount() const override;
  int32_t GetDeviceCount() const override;
  // Below the proxy count: a proxy's info; above: the real manager's device
  // at index less the proxy count.
  CInputControllerInfo GetDeviceByIndex(int32_t index) const override;
  void RefreshConnectionStatus() override { m_inner.RefreshConnectionStatus(); }
  int32_t GetDeviceChangeIndex() const override;
  void ShowControllerConnectUI() override {}
  void ShowControllerStrapGuide() override {}

  void SetProxyOnlyInput(bool proxyOnly) { m_proxyOnly = proxyOnly; }
  bool IsProxyOnlyInput() const { return m_proxyOnly; }
  // Connects the proxy with that identity (once; later calls change
  // nothing but the change count): values 0, device connected.
  void ConnectProxyInput(const CInputControllerInfo& info);
  // The first proxy of info's type answers to `info` from now on; its
  // device keeps reporting the info it was created with.
  void ReplaceProxyInput(const CInputControllerInfo& info);
  // The named channel's next value on the connected proxy with that
  // identity; ignored for an unknown name or a proxy not connected.
  void SetProxyChannel(const CInputControllerInfo& info, const paString& channelName, float value);

  // Starts, connects and replacements, without the real manager's index.
  int32_t GetChangeCount() const { return m_changeCount; }
  int32_t GetProxyCount() const { return m_proxies.GetCount(); }
  // The proxy at `index` in creation order; null outside.
  paProxyController* GetProxy(int32_t index) const;

 private:
  // The proxy whose info equals `info` (type, user, index, identifiers).
  paProxyController* FindMatch(const CInputControllerInfo& info) const;
  paProxyController* FindFirstOfType(EDeviceType type) const;
  [[nodiscard]] bool AddProxy(EDeviceType type, int32_t controllerIndex, int32_t channelCount);

  CIInputControlManager& m_inner;
  paVector<paProxyController*> m_proxies;
  int32_t m_changeCount = 0;
  bool m_proxyOnly = false;
};

paLuaClassRecord* paGetProxyControlManagerRecord();
template <>
struct paLuaClassOf<CProxyControlManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetProxyControlManagerRecord(); }
};
