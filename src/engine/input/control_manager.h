#pragma once

#include <cstdint>

#include "engine/app/engine_services.h"
#include "engine/core/runtime/time.h"
#include "engine/input/controller_info.h"
#include "engine/input/device_type.h"
#include "engine/luabind/lua_stack.h"

class CInputDevice;
struct paInputDeviceList;

// The one place scripts and gameplay ask about controllers: the device
// behind a controller info, the default controller of a kind, the first
// controller on which something was pressed, how many are connected. It also
// owns the kill-input timer: once it runs out, input is cleared for the rest
// of the run.
//
//   CInputControlManager controls;
//   if (!controls.SetDeviceList(&devices.GetDeviceList())) ...  // start-up fails
//   CInputControllerInfo who;
//   if (controls.CheckAllForPress(EDeviceType::Pad, 7, &who)) ...   // "A" on any pad
//   CInputDevice* pad = controls.GetDefaultController(EDeviceType::Pad);
//   controls.KillInputAfter(paTime::FromSecondsDouble(0.5));
//   controls.OnFrame(paFrameCall::ControlUpdate, frame);    // the frame, with focus
//
// Devices are never held by position in the list: an info names a device
// by its kind and its index among devices of that kind. Main thread only;
// the list is read without its mutex, as its set of devices is fixed between
// start-up and shut-down and the values read are the latched copies.
// Scripts see "CIInputControlManager" and "CInputControlManager" (references
// to the engine's object, which scripts never free).
class CIInputControlManager : public paIEngineService {
 public:
  // ControlUpdate: Update with the frame's time step.
  void OnFrame(paFrameCall call, const paFrameContext& frame) final;

  // Takes the list to answer from; false when it cannot (start-up then
  // fails).
  [[nodiscard]] virtual bool SetDeviceList(const paInputDeviceList* list) = 0;
  // Once a frame while the game has input focus: runs the kill timer.
  virtual void Update(paTime timeStep) = 0;
  // Kills input after `delay`, replacing a pending kill; 0 or less cancels
  // a kill that has not happened yet.
  virtual void KillInputAfter(paTime delay) = 0;
  // The first device of info's kind with info's controller index; null for
  // none.
  virtual CInputDevice* GetController(const CInputControllerInfo& info) const = 0;
  virtual CInputDevice* GetDefaultController(EDeviceType type) const = 0;
  virtual CInputControllerInfo GetDefaultControllerInfo(EDeviceType type) const = 0;
  // The first connected, enabled device of the kind whose events of this
  // frame set the channel above 0 (press), to 0 (release), or whose channel
  // is above 0 (down): its info in `out`, true. False (out untouched) for
  // none.
  virtual bool CheckAllForPress(EDeviceType type, int32_t channel, CInputControllerInfo* out) const = 0;
  virtual bool CheckAllForRelease(EDeviceType type, int32_t channel, CInputControllerInfo* out) const = 0;
  virtual bool CheckAllForDown(EDeviceType type, int32_t channel, CInputControllerInfo* out) const = 0;
  // The channel summed over the connected devices of the kind; a disabled
  // device adds 0.
  virtual float GetSumOfChannel(EDeviceType type, int32_t channel) const = 0;
  // Connected devices of any kind.
  virtual int32_t GetControllersConnectedCount() const = 0;
  virtual int32_t GetDeviceCount() const = 0;
  // The info of the device at `index` (0-based); the empty info outside the
  // list.
  virtual CInputControllerInfo GetDeviceByIndex(int32_t index) const = 0;
  // Asks every device for its connection again.
  virtual void RefreshConnectionStatus() = 0;
  // Changes whenever the set of devices changes.
  virtual int32_t GetDeviceChangeIndex() const = 0;
  // Platform dialogs; this platform has none.
  virtual void ShowControllerConnectUI() = 0;
  virtual void ShowControllerStrapGuide() = 0;
};

// The control manager over the real devices.
class CInputControlManager : public CIInputControlManager {
 public:
  [[nodiscard]] bool SetDeviceList(const paInputDeviceList* list) override;
  void Update(paTime timeStep) override;
  void KillInputAfter(paTime delay) override { m_killTime = delay; }
  CInputDevice* GetController(const CInputControllerInfo& info) const override;
  CInputDevice* GetDefaultController(EDeviceType type) const override;
  CInputControllerInfo GetDefaultControllerInfo(EDeviceType type) const override;
  bool CheckAllForPress(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  bool CheckAllForRelease(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  bool CheckAllForDown(EDeviceType type, int32_t channel, CInputControllerInfo* out) const override;
  float GetSumOfChannel(EDeviceType type, int32_t channel) const override;
  int32_t GetControllersConnectedCount() const override;
  int32_t GetDeviceCount() const override;
  CInputControllerInfo GetDeviceByIndex(int32_t index) const override;
  void RefreshConnectionStatus() override;
  int32_t GetDeviceChangeIndex() const override;
  void ShowControllerConnectUI() override {}
  void ShowControllerStrapGuide() override {}

  // Whether this manager's kill timer has run out.
  bool IsKilled() const { return m_killed; }

 private:
  const paInputDeviceList* m_list = nullptr;
  // Counts down while above 0.
  paTime m_killTime;
  bool m_killed = false;
};

paLuaClassRecord* paGetInputControlManagerInterfaceRecord();
paLuaClassRecord* paGetInputControlManagerRecord();
// Classes derived from "CIInputControlManager" register after it and take
// its methods over.
namespace paLua {
void RegisterControlManagerFirst(lua_State* state);
}
template <>
struct paLuaClassOf<CIInputControlManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputControlManagerInterfaceRecord(); }
};
template <>
struct paLuaClassOf<CInputControlManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputControlManagerRecord(); }
};
