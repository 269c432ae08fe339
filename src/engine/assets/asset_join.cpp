#include "engine/assets/asset_join.h"

#include <lua.hpp>

#include "engine/assets/asset_notifier.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_table.h"

namespace {

constinit paLuaClassRecord s_joinRecord;
constinit paLuaClassRecord s_holdRecord;

}  // namespace

bool CJoin::ReleaseHold(CHold& hold) {
  CJoin* join = hold.m_join;
  if (!join) return false;
  // The hold lets go of everything before the holders go: either object may
  // be destroyed by its last holder.
  hold.m_join = nullptr;
  hold.m_identifier = paString();
  --join->m_holdsWaiting;
  join->RemoveHolder();
  hold.RemoveHolder();
  return true;
}

bool CJoin::CancelHold(CHold& hold) {
  if (!hold.m_join) return false;
  m_cancelled = true;
  return ReleaseHold(hold);
}

paLuaClassRecord* CJoin::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_joinRecord, state);
  return &s_joinRecord;
}

CHold::CHold(CJoin& join, const char* text) : paLuaSharedInstance(this), m_join(&join) {
  paFixedString identifier;
  identifier.Format("%s->%s", join.m_identifier.GetText(), text);
  m_identifier = identifier.ToString();
  ++join.m_holdsWaiting;
  join.AddHolder();
  AddHolder();
}

paLuaClassRecord* CHold::PushClassTable(lua_State* state) {
  paLua::PushClassTable(&s_holdRecord, state);
  return &s_holdRecord;
}

// ---------------------------------------------------------------------------
// Script face

namespace paLua {
paLuaClassRecord* GetJoinRecord() { return &s_joinRecord; }
paLuaClassRecord* GetHoldRecord() { return &s_holdRecord; }
}  // namespace paLua

namespace {

// CJoin(notifier, identifier) (the class table is argument 1).
int NewJoin(lua_State* state) {
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 2);
  const paString identifier = paLuaStack<paString>::Get(state, 3);
  CJoin* join = new CJoin(notifier, identifier);
  join->Push(state);
  return 1;
}

// CHold(join, text).
int NewHold(lua_State* state) {
  CJoin* join = paLuaStack<CJoin*>::Get(state, 2);
  const char* text = luaL_checkstring(state, 3);
  CHold* hold = new CHold(*join, text);
  hold->Push(state);
  return 1;
}

void ReleaseHold(lua_State* state, CJoin&, CHold& hold) {
  if (!CJoin::ReleaseHold(hold)) luaL_error(state, "releaseHold: the hold was released already");
}

void CancelHold(lua_State* state, CJoin& join, CHold& hold) {
  if (!join.CancelHold(hold)) luaL_error(state, "cancelHold: the hold was released already");
}

// Makes the class table on the stack top callable through `constructor`,
// with the instance collector as its "__gc".
template <typename T>
void MakeInstanceClass(lua_State* state, paLuaClassRecord* record, lua_CFunction constructor) {
  const int classTable = lua_gettop(state);
  paLua::SetGcHandler(state, paLuaInstanceGc<T>, record);
  if (!lua_getmetatable(state, classTable)) {
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setmetatable(state, classTable);
  }
  lua_pushcfunction(state, constructor);
  paLua::RawSetField(state, -2, "__call");
  lua_settop(state, classTable);
}

void RegisterJoinAndHold(lua_State* state) {
  auto join = paLua::ReferenceClass<CJoin>(state, &s_joinRecord, "CJoin");
  MakeInstanceClass<CJoin>(state, &s_joinRecord, NewJoin);
  join.FieldReadOnly<&CJoin::m_identifier>("identifier")
      .FieldReadOnly<&CJoin::m_notifier>("assetNotifier")
      .FieldReadOnly<&CJoin::m_holdsWaiting>("holdsWaiting")
      .Field<&CJoin::m_cancelled>("cancelled")
      .Method<&ReleaseHold>("releaseHold")
      .Method<&CancelHold>("cancelHold")
      .Method<&CJoin::HasHoldsWaiting>("hasHoldsWaiting")
      .End();

  auto hold = paLua::ReferenceClass<CHold>(state, &s_holdRecord, "CHold");
  MakeInstanceClass<CHold>(state, &s_holdRecord, NewHold);
  hold.FieldReadOnly<&CHold::m_identifier>("identifier").End();
}

paLuaBinder s_joinBinder(&RegisterJoinAndHold);

}  // namespace
