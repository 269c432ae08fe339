#include "engine/panet/wire/message.h"

#include <lua.hpp>

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_state.h"
#include "engine/panet/wire/script_base.h"
#include "engine/panet/wire/serialisable_registry.h"

namespace {

constinit paLuaClassRecord s_messageRecord;

}  // namespace

template <>
struct paLuaClassOf<CMessage> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_messageRecord; }
};

namespace {

// Reads a field of the class of the message's Lua instance (through its
// metatable), leaving it on the stack top above the instance; answers the
// state, or null (nothing pushed) when the message has no Lua value.
lua_State* PushClassField(const CMessage* message, const char* name) {
  if (!message->HasLuaValue()) return nullptr;
  lua_State* state = paLua::GetMainState();
  if (!state) return nullptr;
  const_cast<CMessage*>(message)->Push(state);
  lua_getfield(state, -1, name);
  return state;
}

// A message crosses as its own Lua value (its bound table, or a reference
// userdata made on its first push).
int PushMessage(lua_State* state, paLuaClassRecord*, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  return static_cast<CMessage*>(object)->PushLuaInstance(state);
}

paSerialisable* CreateMessage() { return new CMessage; }

paSerialisable* GetMessageSelf(lua_State* state, int index) {
  return static_cast<CMessage*>(paLua::ToObject(state, &s_messageRecord, index));
}

paLuaInstance* MessageInstance(paSerialisable* object) { return static_cast<CMessage*>(object); }

constexpr paScriptBaseOperations kMessageBase = {&s_messageRecord, &CreateMessage, &GetMessageSelf,
                                                 &MessageInstance, nullptr};

void MarshalScriptMessage(paMarshalContext* context, const paMarshalTypeDescriptor* type) {
  paScriptBase::MarshalScriptTable(kMessageBase, context, type);
}

void SerialiseScriptMessage(paMarshalContext* context, const paMarshalTypeDescriptor* type,
                            paSerialisable** object) {
  paScriptBase::SerialiseObject(kMessageBase, context, type, object);
}

const paSerialisableBinder s_messageTypeBinder(paSerialisableFamily::ScriptBase, "CMessage",
                                               {.m_serialiseObject = &SerialiseScriptMessage,
                                                .m_marshalScriptTable = &MarshalScriptMessage});

void RegisterMessage(lua_State* state) {
  auto message = paLua::ReferenceClass<CMessage>(state, &s_messageRecord, "CMessage");
  // A message that only Lua holds dies with its value.
  paLua::SetGcHandler(state, paLuaInstanceGc<CMessage>, &s_messageRecord);
  s_messageRecord.m_kind = kLuaKindInstance;
  s_messageRecord.m_push = PushMessage;
  message.End();
}

paLuaBinder s_messageBinder(&RegisterMessage);

}  // namespace

int32_t CMessage::GetTypeId() const {
  lua_State* state = PushClassField(this, "__type_id");
  if (!state) return -1;
  const int32_t id = lua_type(state, -1) == LUA_TNUMBER ? static_cast<int32_t>(lua_tointeger(state, -1)) : -1;
  lua_pop(state, 2);
  return id;
}

paString CMessage::GetTypeName() const {
  lua_State* state = PushClassField(this, "__type");
  if (!state) return paString::FromCString("CMessage");
  size_t length = 0;
  const char* text = lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &length) : nullptr;
  paString name = text ? paString::FromText(text, length) : paString::FromCString("CMessage");
  lua_pop(state, 2);
  return name;
}

paLuaClassRecord* paLua::GetMessageRecord() { return &s_messageRecord; }
