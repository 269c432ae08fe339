#pragma once

#include <cstdint>

#include "engine/luabind/lua_stack.h"

class CSystemEventManager;
class paMemorySerialiser;

// Collects the characters typed into the window, from its WM_CHAR messages.
//
//   paInputListener listener(&handlers);   // registered, disabled
//   listener.Enable();
//   paWindowMessagePump(handlers);          // WM_CHAR 'h', 'i'
//   const char* c = listener.PopCharacterUtf8();   // "h", then "i", then null
//
// Characters are queued only while enabled and while the window has focus
// (WM_SETFOCUS / WM_KILLFOCUS, seen while enabled). The queue holds 64
// UTF-16 units; one typed while it is full is dropped, so what is kept stays
// in typed order. Main thread only. Scripts make listeners as the class
// "CInputCharacterStreamKeyboardPC".
class paInputListener {
 public:
  static constexpr int32_t kQueueCapacity = 64;

  // Registers the handler in the first free entry of the table; a full
  // table stops the program (the engine's own listeners are few and fixed).
  explicit paInputListener(CSystemEventManager* handlers);
  // Frees the handler entry.
  virtual ~paInputListener();
  paInputListener(const paInputListener&) = delete;
  paInputListener& operator=(const paInputListener&) = delete;

  // Removes the oldest unit and answers its UTF-8 form, in a buffer valid
  // until the next pop; null when the queue is empty. Each unit is converted
  // on its own: the halves of a surrogate pair come out as two texts (each
  // the replacement character, as a lone half has no UTF-8 form).
  virtual const char* PopCharacterUtf8();
  // Removes and answers the oldest unit; 0 when the queue is empty.
  virtual uint16_t PopCharacter();
  virtual void Disable() { m_disabled = true; }
  virtual void Enable() { m_disabled = false; }

  bool IsDisabled() const { return m_disabled; }
  bool IsFocused() const { return m_focused; }
  int32_t GetQueuedCount() const { return m_count; }
  int32_t GetSlot() const { return m_slot; }

 private:
  static void OnEvent(uint64_t category, uint32_t code, void* self, paMemorySerialiser& event);

  bool m_disabled = true;
  CSystemEventManager* m_handlers;
  int32_t m_slot = -1;
  int32_t m_count = 0;
  uint16_t m_units[kQueueCapacity] = {};
  char m_utf8[8] = {};
  bool m_focused = true;
};

// The listener scripts make and own (Lua "CInputCharacterStreamKeyboardPC":
// new, begin, disable, getNextCharacter).
class CInputCharacterStreamKeyboardPC final : public paInputListener {
 public:
  using paInputListener::paInputListener;
};

paLuaClassRecord* paGetInputCharacterStreamRecord();
template <>
struct paLuaClassOf<CInputCharacterStreamKeyboardPC> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetInputCharacterStreamRecord(); }
};
