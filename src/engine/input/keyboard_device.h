#pragma once

#include <cstdint>

#include "engine/input/input_channels.h"
#include "engine/input/input_device.h"

class CSystemEventManager;
class paMemorySerialiser;

// The keyboard, fed by the window's key and focus messages on the main
// thread: 213 channels (EKeyboardChannel), of which the keys set 0-206.
//
//   CInputDeviceKeyboardPC keyboard(handlers);   // registers its handler
//   paWindowMessagePump(handlers);               // key messages -> events, values
//   ...                                          // the scripts read the frame's events
//   keyboard.Latch();                            // next frame: empties the events
//
// A key press is one event; the system's auto-repeat messages are ignored.
// Losing the focus releases every held key with an event (when enabled), and
// no key is taken until the focus returns. A disabled keyboard keeps its
// held keys through a focus loss. Connected follows the number of keyboards
// attached, checked at device changes.
class CInputDeviceKeyboardPC final : public CInputDevice {
 public:
  static constexpr int32_t kEventReserve = 512;
  // The virtual-key codes the map covers; a message with a larger code maps
  // to no key.
  static constexpr int32_t kVirtualKeyCount = 256;

  // Takes the first free slot of the handler table (a full table stops the
  // program), builds the key map and counts the keyboards attached.
  explicit CInputDeviceKeyboardPC(CSystemEventManager& handlers);
  // Frees the handler slot.
  ~CInputDeviceKeyboardPC() override;

  EDeviceType GetType() const override { return EDeviceType::Keyboard; }
  // The events of one frame's message pump are read by the next frame, so
  // the latch only makes room for the next pump's.
  void Latch() override { ClearEvents(); }
  // Nothing to poll: the window messages bring every change.
  void Poll(int64_t /*elapsedMicroseconds*/) override {}
  bool IsConnected() const override { return m_connected; }
  // Connected while at least as many keyboards are attached as at start.
  void RefreshConnectionStatus() override;
  // Releases every held key, with an event each; a disabled keyboard keeps
  // its keys.
  void ClearChannels() override;

  bool IsFocused() const { return m_focused; }
  int32_t GetHandlerSlot() const { return m_handlerSlot; }
  // The channel a virtual key feeds, -1 for none (also outside 0-255).
  int32_t GetKeyChannel(uint64_t virtualKey) const;

 private:
  static void OnSystemEvent(uint64_t category, uint32_t code, void* self, paMemorySerialiser& event);
  void OnKeyMessage(uint32_t code, uint64_t virtualKey, int64_t flags);
  void SetKey(int32_t channel, float value);

  CSystemEventManager& m_handlers;
  int32_t m_handlerSlot = -1;
  int16_t m_keyChannels[kVirtualKeyCount];
  bool m_focused = true;
  bool m_connected = true;
  int32_t m_keyboardsAtStart = 0;
};

// The number of keyboards in the system's raw-input device list; 0 when the
// list cannot be read.
int32_t paCountRawKeyboards();
