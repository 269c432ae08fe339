#include "engine/input/input_event.h"

#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_stack.h"

paVec2 CInputEvent::GetStickDir(paStringView name) const {
  static constexpr char kLeft[] = "left";
  const bool left = name.GetLength() == sizeof(kLeft) - 1 && memcmp(name.GetText(), kLeft, sizeof(kLeft) - 1) == 0;
  return left ? paVec2{sticks[0], sticks[1]} : paVec2{sticks[2], sticks[3]};
}

CInputActionKey::CInputActionKey() : groupName(paString::GetEmpty()), eventName(paString::GetEmpty()) {
  hash = static_cast<int32_t>(groupName.GetHash() ^ eventName.GetHash());
}

CInputActionKey::CInputActionKey(const paString& group, const paString& event)
    : groupName(group), eventName(event), hash(static_cast<int32_t>(group.GetHash() ^ event.GetHash())) {}

// ---------------------------------------------------------------------------
// Lua value classes "CInputEvent" and "CInputActionKey". An event's input
// pointer stays native: the object it names may be gone by the time a script
// looks at a kept event.

namespace {

constinit paLuaClassRecord s_eventRecord;
constinit paLuaClassRecord s_actionKeyRecord;

paVec2 GetStickDir(const CInputEvent& event, paStringView name) { return event.GetStickDir(name); }
CTouchGestureInfo GetGestureInfo(const CInputEvent& event) { return event.gesture; }
CFlingSummary GetFlingInfo(const CInputEvent& event) { return event.fling; }

void RegisterInputEvent(lua_State* state) {
  paLua::ValueClass<CInputEvent>(state, &s_eventRecord, "CInputEvent")
      .Method<&GetStickDir>("getStickDir")
      .Method<&GetGestureInfo>("getGestureInfo")
      .Method<&GetFlingInfo>("getTriggeredEventFlingInfo")
      .End();
}

paString GetGroupName(const CInputActionKey& key) { return key.groupName; }
paString GetEventName(const CInputActionKey& key) { return key.eventName; }

void RegisterInputActionKey(lua_State* state) {
  paLua::ValueClass<CInputActionKey>(state, &s_actionKeyRecord, "CInputActionKey")
      .Constructor<paString, paString>()
      .Property<&GetGroupName>("groupName")
      .Property<&GetEventName>("eventName")
      .End();
}

paLuaBinder s_eventBinder(&RegisterInputEvent);
paLuaBinder s_actionKeyBinder(&RegisterInputActionKey);

}  // namespace

paLuaClassRecord* paGetInputEventRecord() { return &s_eventRecord; }
paLuaClassRecord* paGetInputActionKeyRecord() { return &s_actionKeyRecord; }
