#pragma once

struct lua_State;
struct paLuaClassRecord;
class paString;

// "CComment": one engine string carried through Lua; the value holds a
// reference to the string for as long as it lives.
namespace paLua {

paLuaClassRecord* GetCommentRecord();
// Pushes a new comment holding `text` (one more reference to it).
void PushComment(lua_State* state, const paString& text);
// The comment at `index` assigned to `out`; the Lua type error naming
// "CComment" otherwise.
void CheckComment(lua_State* state, int index, paString& out);

// Registers "CComment" in the namespace table on the stack top (the binding
// list runs it at start-up).
void RegisterComment(lua_State* state);

}  // namespace paLua
