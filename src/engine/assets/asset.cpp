#include "engine/assets/asset.h"

#include <lua.hpp>

#include "engine/assets/asset_notifier.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_assetRecord;

void RegisterIAsset(lua_State* state) {
  paLua::ReferenceClass<CIAsset>(state, &s_assetRecord, "CIAsset")
      .Method<&CIAsset::IsFinishedLoading>("isLoaded")
      .Method<&CIAsset::GetName>("getName")
      // (asset, notifier, function [, cancel]): the asset notifier's script
      // form of AddCallback for this object.
      .Method("addCallback", paLua::IAssetAddCallback)
      .End();
}

paLuaBinder s_assetBinder(&RegisterIAsset);

}  // namespace

namespace paLua {

paLuaClassRecord* GetIAssetRecord() { return &s_assetRecord; }
void RegisterIAssetFirst(lua_State* state) { s_assetBinder.RunFirst(state); }

}  // namespace paLua
