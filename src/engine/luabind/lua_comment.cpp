#include "engine/luabind/lua_comment.h"

#include <lua.hpp>
#include <new>

#include "engine/core/text/string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

namespace {

constinit paLuaClassRecord s_commentRecord;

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
  detail::PushValue<paString>(state, &s_commentRecord, const_cast<paString*>(&text));
}

void CheckComment(lua_State* state, int index, paString& out) {
  detail::GetValue<paString>(state, &s_commentRecord, index, &out);
}

// The value holds a string reference: its collection gives it back.
void RegisterComment(lua_State* state) {
  ValueClass<paString>(state, &s_commentRecord, "CComment")
      .Metamethod("__towatch", CommentTextFunction)
      .Metamethod("__tostring", CommentTextFunction)
      .End();
}

}  // namespace paLua
