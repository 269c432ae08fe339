#include "engine/app/announcer_manager.h"

#include <lua.hpp>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

bool CAnnouncerManager::CanLoad(const char* name) {
  paBlobManager* blobs = GetBlobManager();
  return name && blobs && blobs->GetIndex().Contains(name);
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_announcerRecord;

int Load(lua_State* state) {
  CAnnouncerManager& manager = *paLuaStack<CAnnouncerManager*>::Get(state, 1);
  const char* name = luaL_checkstring(state, 2);
  if (!manager.CanLoad(name)) return luaL_error(state, "no dialogue data named '%s'", name);
  paLuaStack<CIAsset*>::Push(state, manager.Load(name));
  return 1;
}

int Unload(lua_State* state) {
  return paLua::detail::ResourceUnload(state, *paLuaStack<CAnnouncerManager*>::Get(state, 1));
}

// The manager belongs to the engine: its Lua value never owns it.
void RegisterAnnouncerManager(lua_State* state) {
  paLua::ReferenceClass<CAnnouncerManager>(state, &s_announcerRecord, "CAnnouncerManager")
      .Method("load", Load)
      .Method("unload", Unload)
      .End();
}

paLuaBinder s_announcerBinder(&RegisterAnnouncerManager);

}  // namespace

paLuaClassRecord* paLua::GetAnnouncerManagerRecord() { return &s_announcerRecord; }
