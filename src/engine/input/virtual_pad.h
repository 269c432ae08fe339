#pragma once

#include <cstdint>

#include "engine/input/input_device.h"
#include "engine/luabind/lua_stack.h"

// A pad whose channels scripts set: every input object carries one, so that
// code reading a pad can be driven from Lua (an on-screen stick, a replayed
// sequence).
//
//   CInputDevicePadVirtual pad;                      // pad index 5
//   (void)pad.SetInputChannelValue(7, 1.0f);         // "FaceDown" held
//   pad.GetChannel(7);                               // 1, and no event
//
// It is always connected, has the 36 pad channels, polls nothing and never
// makes events: its values are what was last set, until ClearChannels.
// Scripts see "CInputDevicePadVirtual", derived from "CInputDevice", with
// "setInputChannelValue".
class CInputDevicePadVirtual final : public CInputDevice {
 public:
  // The pad index an input object gives its own virtual pad.
  static constexpr int32_t kDefaultPadIndex = 5;

  explicit CInputDevicePadVirtual(int32_t padIndex = kDefaultPadIndex);

  EDeviceType GetType() const override { return EDeviceType::Pad; }
  void Latch() override {}
  void Poll(int64_t /*elapsedMicroseconds*/) override {}
  bool IsConnected() const override { return true; }
  int32_t GetControllerIndex() const override { return -1; }
  // Type pad, controller index = the pad index, no user, identifiers empty.
  void GetControllerInfo(CInputControllerInfo& info) const override;

  // Sets one channel's value without an event; false (nothing set) for a
  // channel outside 0-35.
  [[nodiscard]] bool SetInputChannelValue(int32_t channel, float value);
  void SetPadIndex(int32_t padIndex) { m_padIndex = padIndex; }
  int32_t GetPadIndex() const { return m_padIndex; }

 private:
  int32_t m_padIndex;
};

paLuaClassRecord* paGetInputDevicePadVirtualRecord();
template <>
struct paLuaClassOf<CInputDevicePadVirtual> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputDevicePadVirtualRecord(); }
};
