#pragma once

#include <cstdint>

#include "engine/luabind/lua_stack.h"

class paMemorySerialiser;

// System events: the window messages of the program's thread, each offered
// as a typed event to a fixed table of 64 handlers. The program's entry owns
// the one manager for the whole run; the engine and the input listeners
// register their handlers in it, and the message pump (window_message_pump.h)
// is what feeds them.
//
//   CSystemEventManager events;                              // all slots free
//   const int32_t slot = events.RegisterHandler(&OnEvent, this);
//   ...
//   paWindowMessagePump(events);                             // once a frame
//   ...
//   events.UnregisterHandler(slot);
//
//   void OnEvent(uint64_t category, uint32_t code, void* self, paMemorySerialiser& event) {
//     platform::WindowMessage message;
//     event.SerialiseBytes(&message, sizeof(message));       // the 48-byte record
//   }
//
// Main thread only: handlers run inside the pump, in slot order, and the
// table has no lock. Scripts see the class "CSystemEventManager", which has
// no methods of its own.

// A handler: (category, event code, the slot's user data, the event's data
// as a stream in read mode). The stream and its bytes last for the call only.
using paSystemEventHandler = void (*)(uint64_t category, uint32_t code, void* userData, paMemorySerialiser& event);

class CSystemEventManager {
 public:
  static constexpr int32_t kSlotCount = 64;
  // The category of handlers of window-message events; a free slot has 0.
  static constexpr uint64_t kWindowMessageCategory = 1;

  struct Slot {
    uint64_t category = 0;
    paSystemEventHandler callback = nullptr;
    void* userData = nullptr;
  };

  CSystemEventManager() = default;
  CSystemEventManager(const CSystemEventManager&) = delete;
  CSystemEventManager& operator=(const CSystemEventManager&) = delete;

  // Puts the handler in the first free slot (the first without a callback)
  // with category 1 and answers that slot's index. A full table stops the
  // program: the handlers are the engine's own, fixed in number.
  int32_t RegisterHandler(paSystemEventHandler callback, void* userData);

  // Zeroes the slot's three fields. An index outside the table does nothing.
  void UnregisterHandler(int32_t slot);

  // Offers an event to every slot from 0 to 63 that has a callback and
  // category 1, each handler getting a fresh stream in read mode over the
  // `size` bytes at `data`.
  void OfferEvent(uint32_t code, void* data, uint64_t size) const;

  const Slot& GetSlot(int32_t slot) const { return m_slots[slot]; }

 private:
  Slot m_slots[kSlotCount];
};

namespace paLua {

// The class record of "CSystemEventManager".
paLuaClassRecord* GetSystemEventManagerRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CSystemEventManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetSystemEventManagerRecord(); }
};
