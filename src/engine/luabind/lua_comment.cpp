#include "engine/luabind/lua_comment.h"

#include <lua.hpp>
#include <new>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_class_record.h"

namespace {

constinit paLuaClassRecord s_commentRecord;

void* GetComment(lua_State* state, paLuaClassRecord* record, int index, void* copyTo) {
  auto* text = static_cast<paString*>(paLua::CheckObject(state, record, index));
  if (copyTo) static_cast<paString*>(copyTo)->Assign(*text);
  return text;
}

int PushCommentCopy(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!object) {
    lua_pushnil(state);
    return 1;
  }
  void* storage = paLua::NewValueObject(state, record, sizeof(paString), 0);
  new (storage) paString(*static_cast<const paString*>(object));
  return 1;
}

void DestroyComment(paLuaClassRecord*, void* object) { static_cast<paString*>(object)->~paString(); }

// The value collector: the value's storage holds a string reference that the
// collection gives back. Values are not marked as owned, so the generic
// collector would leave it.
int CollectComment(lua_State* state) {
  auto* header = static_cast<paLuaObjectHeader*>(lua_touserdata(state, 1));
  if (!header || !header->m_object) return 0;
  paLuaClassRecord* record = header->GetRecord();
  if (record && record->m_destroy) record->m_destroy(record, header->m_object);
  header->m_object = nullptr;
  return 0;
}

int CommentTextFunction(lua_State* state) {
  const auto* text = static_cast<const paString*>(paLua::CheckObject(state, &s_commentRecord, 1));
  lua_pushlstring(state, text->GetText(), static_cast<size_t>(text->GetLength()));
  return 1;
}

paLuaBinder s_commentBinder(&paLua::RegisterComment);

}  // namespace

namespace paLua {

paLuaClassRecord* GetCommentRecord() { return &s_commentRecord; }

void PushComment(lua_State* state, const paString& text) {
  PushCommentCopy(state, &s_commentRecord, const_cast<paString*>(&text));
}

void CheckComment(lua_State* state, int index, paString& out) { GetComment(state, &s_commentRecord, index, &out); }

void RegisterComment(lua_State* state) {
  paLuaClassRecord* record = &s_commentRecord;
  record->m_alignment = alignof(paString);
  record->m_size = sizeof(paString);
  lua_pushlightuserdata(state, record);
  RegisterClass(state, "CComment", false);
  record->m_kind = kLuaKindValue;
  record->m_getSelf = GetComment;
  record->m_push = PushCommentCopy;
  record->m_destroy = DestroyComment;

  lua_pushstring(state, "__gc");
  lua_pushcfunction(state, CollectComment);
  lua_rawset(state, -3);
  lua_pushstring(state, "__towatch");
  lua_pushcfunction(state, CommentTextFunction);
  lua_rawset(state, -3);
  lua_pushstring(state, "__tostring");
  lua_pushcfunction(state, CommentTextFunction);
  lua_rawset(state, -3);

  lua_pushstring(state, "CComment");
  lua_pushvalue(state, -2);
  lua_rawset(state, -4);
  lua_pop(state, 1);
}

}  // namespace paLua
