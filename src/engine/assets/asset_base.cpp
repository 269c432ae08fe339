#include "engine/assets/asset_base.h"

#include <lua.hpp>
#include <string.h>

#include "engine/assets/asset_manager.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/lua_state.h"

CAssetBase::~CAssetBase() { Unlink(); }

void CAssetBase::Unlink() {
  if (!m_linkPrevious) return;
  *m_linkPrevious = m_linkNext;
  if (m_linkNext) m_linkNext->m_linkPrevious = m_linkPrevious;
  m_linkNext = nullptr;
  m_linkPrevious = nullptr;
}

void CAssetBase::LinkAtHead(CAssetBase** head) {
  m_linkNext = *head;
  if (m_linkNext) m_linkNext->m_linkPrevious = &m_linkNext;
  m_linkPrevious = head;
  *head = this;
}

paString CAssetBase::GetShortName() const {
  const paFixedStringOf<paAssetManager::kKeyCapacity> name(m_fileName);
  const char* text = name.GetText();
  const char* slash = strrchr(text, '/');
  if (!slash) return name.ToString();
  if (slash[1] != '\0') return paString::FromCString(slash + 1);
  return paString::FromText(text, static_cast<size_t>(slash - text));
}

bool CAssetBase::Release() { return m_manager ? m_manager->ReleaseAsset(this) : false; }

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_assetBaseRecord;

const char* GetFileNameText(CAssetBase& asset) { return asset.GetFileName().GetText(); }
const char* GetKeyText(CAssetBase& asset) { return asset.GetKey().GetText(); }

// A script that releases more often than it referenced would take the
// count below 0 (or another owner's reference): refused while none is left.
bool UnloadFromScript(lua_State* state, CAssetBase& asset) {
  if (asset.GetReferenceCount() <= 0) luaL_error(state, "asset %s has no references left", asset.GetName());
  return asset.Release();
}

void RegisterAssetBase(lua_State* state) {
  paLua::RegisterIAssetFirst(state);
  paLua::ReferenceClass<CAssetBase>(state, &s_assetBaseRecord, "CAssetBase", paLua::GetIAssetRecord())
      .Method<&GetFileNameText>("getFilename")
      .Method<&GetKeyText>("getAssetName")
      .Method<&CAssetBase::GetShortName>("getShortName")
      .Method<&CAssetBase::AddReference>("addReference")
      .Method<&UnloadFromScript>("unload")
      .Method<&CAssetBase::IsReadyForUse>("isReadyForUse")
      .Method<&CAssetBase::IsFinishedLoading>("isFinishedLoading")
      .End();
}

paLuaBinder s_assetBaseBinder(&RegisterAssetBase);

}  // namespace

paLuaClassRecord* CAssetBase::GetLuaClassRecord() const { return &s_assetBaseRecord; }

namespace paLua {

paLuaClassRecord* GetAssetBaseRecord() { return &s_assetBaseRecord; }
void RegisterAssetBaseFirst(lua_State* state) { s_assetBaseBinder.RunFirst(state); }

void MarkAssetDead(CAssetBase* asset) {
  lua_State* state = GetMainState();
  if (!state) return;
  paLuaClassRecord* own = asset->GetLuaClassRecord();
  MarkObjectDead(state, own, asset);
  if (own != &s_assetBaseRecord) MarkObjectDead(state, &s_assetBaseRecord, asset);
  MarkObjectDead(state, GetIAssetRecord(), static_cast<CIAsset*>(asset));
}

}  // namespace paLua
