#include "engine/luabind/lua_object_lifetime.h"

#include <lua.hpp>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_object.h"

namespace {

// The key, in a member reference's environment table, of its owner.
const char kOwnerKey = 0;
// The key that marks an environment table as one made for lifetime links (a
// userdata's environment is otherwise the globals table, never to be
// written into).
const char kLinksKey = 0;

int AbsoluteIndex(lua_State* state, int index) {
  return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
}

// Pushes the link table of the userdata at `index` (absolute), making it and
// setting it as the userdata's environment when it has none yet.
void PushLinkTable(lua_State* state, int index) {
  lua_getfenv(state, index);
  if (lua_istable(state, -1)) {
    lua_pushlightuserdata(state, const_cast<char*>(&kLinksKey));
    lua_rawget(state, -2);
    const bool ours = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (ours) return;
  }
  lua_pop(state, 1);
  lua_createtable(state, 0, 2);
  lua_pushlightuserdata(state, const_cast<char*>(&kLinksKey));
  lua_pushboolean(state, 1);
  lua_rawset(state, -3);
  lua_pushvalue(state, -1);
  lua_setfenv(state, index);
}

}  // namespace

namespace paLua {

int PushMemberReference(lua_State* state, int ownerIndex, paLuaClassRecord* record, void* member) {
  ownerIndex = AbsoluteIndex(state, ownerIndex);
  PushObject(state, record, member);
  // One object pushed twice gives the same userdata: it has its link already.
  if (lua_type(state, -1) != LUA_TUSERDATA || IsMemberReference(state, -1)) return 1;
  PushLinkTable(state, lua_gettop(state));
  lua_pushlightuserdata(state, const_cast<char*>(&kOwnerKey));
  lua_pushvalue(state, ownerIndex);
  lua_rawset(state, -3);
  lua_pop(state, 1);
  return 1;
}

void KeepAlive(lua_State* state, int holderIndex, int keptIndex) {
  holderIndex = AbsoluteIndex(state, holderIndex);
  keptIndex = AbsoluteIndex(state, keptIndex);
  if (lua_type(state, holderIndex) != LUA_TUSERDATA || lua_isnil(state, keptIndex)) return;
  PushLinkTable(state, holderIndex);
  lua_pushvalue(state, keptIndex);
  lua_pushboolean(state, 1);
  lua_rawset(state, -3);
  lua_pop(state, 1);
}

bool IsMemberReference(lua_State* state, int index) {
  if (lua_type(state, index) != LUA_TUSERDATA) return false;
  lua_getfenv(state, index);
  bool member = false;
  if (lua_istable(state, -1)) {
    lua_pushlightuserdata(state, const_cast<char*>(&kOwnerKey));
    lua_rawget(state, -2);
    member = !lua_isnil(state, -1);
    lua_pop(state, 1);
  }
  lua_pop(state, 1);
  return member;
}

void CheckNotMemberReference(lua_State* state, int index) {
  if (IsMemberReference(state, index)) {
    luaL_error(state, "the object belongs to another object and cannot be disposed of on its own");
  }
}

void MarkObjectDead(lua_State* state, paLuaClassRecord* record, void* object) {
  if (!PushLiveObject(state, record, object)) return;
  const int top = lua_gettop(state);
  auto* header = static_cast<paLuaObjectHeader*>(lua_touserdata(state, top));
  // The collector's own step forgets the live reference of a userdata it is
  // given at position 1 (and destroys nothing Lua does not own).
  lua_pushcfunction(state, &paLuaClassRecord::gc);
  lua_pushvalue(state, top);
  lua_call(state, 1, 0);
  header->m_object = nullptr;
  lua_pop(state, 1);
}

}  // namespace paLua
