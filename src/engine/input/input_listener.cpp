#include "engine/input/input_listener.h"

#include <cstring>
#include <lua.hpp>
#include <new>

#include "engine/assets/platform/event_stream.h"
#include "engine/assets/platform/system_event_manager.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object.h"
#include "platform/windows/window_messages.h"

namespace {

// One UTF-16 unit as UTF-8 into `out` (at least 4 bytes and a terminator).
void EncodeUnit(uint16_t unit, char* out) {
  uint32_t code = unit;
  if (code >= 0xD800 && code <= 0xDFFF) code = 0xFFFD;
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    out[1] = '\0';
  } else if (code < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code >> 6));
    out[1] = static_cast<char>(0x80 | (code & 0x3F));
    out[2] = '\0';
  } else {
    out[0] = static_cast<char>(0xE0 | (code >> 12));
    out[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code & 0x3F));
    out[3] = '\0';
  }
}

}  // namespace

paInputListener::paInputListener(CSystemEventManager* handlers) : m_handlers(handlers) {
  if (m_handlers != nullptr) m_slot = m_handlers->RegisterHandler(&OnEvent, this);
}

paInputListener::~paInputListener() {
  if (m_handlers != nullptr) m_handlers->UnregisterHandler(m_slot);
}

uint16_t paInputListener::PopCharacter() {
  if (m_count == 0) return 0;
  const uint16_t unit = m_units[0];
  memmove(m_units, m_units + 1, static_cast<size_t>(m_count - 1) * sizeof(m_units[0]));
  --m_count;
  return unit;
}

const char* paInputListener::PopCharacterUtf8() {
  if (m_count == 0) return nullptr;
  EncodeUnit(PopCharacter(), m_utf8);
  return m_utf8;
}

void paInputListener::OnEvent(uint64_t /*category*/, uint32_t /*code*/, void* self, paMemorySerialiser& event) {
  auto* listener = static_cast<paInputListener*>(self);
  if (listener->m_disabled) return;
  platform::WindowMessage message;
  if (!paEventStream::SerialiseMessage(event, message)) return;
  switch (message.message) {
    case platform::kWmSetFocus:
      listener->m_focused = true;
      break;
    case platform::kWmKillFocus:
      listener->m_focused = false;
      break;
    case platform::kWmChar:
      // A full queue drops the newest unit: what was kept stays in order.
      if (listener->m_focused && listener->m_count < kQueueCapacity) {
        listener->m_units[listener->m_count++] = static_cast<uint16_t>(message.wParam & 0xFFFF);
      }
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Lua class "CInputCharacterStreamKeyboardPC": listeners scripts make and
// own; collection frees the handler entry.

namespace {

constinit paLuaClassRecord s_characterStreamRecord;

// CInputCharacterStreamKeyboardPC.new(systemEventManager). A full handler
// table is the script's mistake here, so it is a Lua error, not the
// native constructor's fatal stop.
int NewCharacterStream(lua_State* state) {
  CSystemEventManager& handlers = paLuaStack<CSystemEventManager&>::Get(state, 1);
  bool hasFreeSlot = false;
  for (int32_t slot = 0; slot < CSystemEventManager::kSlotCount && !hasFreeSlot; ++slot) {
    hasFreeSlot = handlers.GetSlot(slot).callback == nullptr;
  }
  if (!hasFreeSlot) return luaL_error(state, "no free system event handler for a character stream");
  void* storage = paLua::NewOwnedObject(state, &s_characterStreamRecord, static_cast<int>(sizeof(CInputCharacterStreamKeyboardPC)), 0);
  ::new (storage) CInputCharacterStreamKeyboardPC(&handlers);
  return 1;
}

// The oldest typed character as UTF-8 text, or nil.
const char* GetNextCharacter(CInputCharacterStreamKeyboardPC& listener) { return listener.PopCharacterUtf8(); }

void Begin(CInputCharacterStreamKeyboardPC& listener) { listener.Enable(); }
void Disable(CInputCharacterStreamKeyboardPC& listener) { listener.Disable(); }

void RegisterCharacterStream(lua_State* state) {
  paLua::OwnedClass<CInputCharacterStreamKeyboardPC>(state, &s_characterStreamRecord, "CInputCharacterStreamKeyboardPC")
      .Function("new", &NewCharacterStream)
      .Method<&Begin>("begin")
      .Method<&Disable>("disable")
      .Method<&GetNextCharacter>("getNextCharacter")
      .End();
}

paLuaBinder s_characterStreamBinder(&RegisterCharacterStream);

}  // namespace

paLuaClassRecord* paGetInputCharacterStreamRecord() { return &s_characterStreamRecord; }
