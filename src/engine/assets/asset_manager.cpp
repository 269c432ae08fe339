#include "engine/assets/asset_manager.h"

#include <lua.hpp>
#include <optional>
#include <string.h>

#include "engine/assets/blobs/blob_asset.h"
#include "engine/core/fatal_error.h"
#include "engine/core/text/fixed_string.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "platform/windows/thread.h"

namespace {

constexpr int32_t kTableReserve = 1024;
constexpr int32_t kTableGrowStep = 256;
constexpr int32_t kDeferredStep = 64;

}  // namespace

paAssetManager::paAssetManager(const char* name, void* renderContext, paTextureManager* textureManager,
                               paMemFileSystem* memFileSystem, paBlobManager* blobManager,
                               paAssetListener* listener)
    : m_ownerThreadId(platform::GetCurrentThreadId()),
      m_renderContext(renderContext),
      m_name(paString::FromCString(name)),
      m_table(kTableGrowStep),
      m_deferred(kDeferredStep),
      m_textureManager(textureManager),
      m_memFileSystem(memFileSystem),
      m_blobManager(blobManager),
      m_listener(listener) {
  if (!m_table.Reserve(kTableReserve)) paFatalStop();
  m_deferred.SetGrowStep(kDeferredStep);
}

paAssetManager::~paAssetManager() { m_deferred.Release(); }

paString paAssetManager::MakeKey(const paStringView& name, const paString& suffix) {
  paFixedStringOf<kKeyCapacity> key;
  key.AssignView(name);
  key.Append(suffix.GetText());
  return key.ToString();
}

bool paAssetManager::IsOwnerThread() const { return platform::GetCurrentThreadId() == m_ownerThreadId; }

// ---------------------------------------------------------------------------
// Registration and owners

CAssetBase* paAssetManager::FindAndReference(const paString& key) {
  if (m_parent) {
    if (CAssetBase* found = m_parent->FindAndReference(key)) return found;
  }
  // Keys are interned, so equal keys are the same record: the table's own
  // probe compares records by identity and finds the entry a walk over
  // every entry would, without visiting the whole table.
  Entry* entry = m_table.Find(key);
  if (!entry) return nullptr;
  entry->asset->AddReference();
  return entry->asset;
}

CAssetBase* paAssetManager::AddAsset(const paString& key, CAssetBase* asset) {
  if (!asset) paFatalStop();
  asset->AddReference();  // the registrant's
  asset->SetState(CAssetBase::kNew);
  asset->m_manager = this;
  asset->m_key = key;
  const int32_t hash = key.Find(0, "#");
  asset->m_fileName = hash < 0 ? key : paString::FromText(key.GetText(), static_cast<size_t>(hash));
  m_table.FindOrAdd(key)->asset = asset;
  asset->AddReference();  // the queue's
  if (asset->BeginLoad() == 1) {
    asset->SetState(CAssetBase::kLoading);
    m_finalize.Enqueue(asset, true);
  } else {
    asset->SetState(CAssetBase::kFailed);
    ReleaseAsset(asset);
  }
  return asset;
}

bool paAssetManager::ReleaseAsset(CAssetBase* asset) {
  if (asset->DropReference() != 1) return false;
  if (m_listener) m_listener->OnAssetReleased(asset);
  if (asset->Unload() != 1) return false;
  // The key may have been registered again for a newer asset (AddAsset
  // overwrites, UnloadAll forgets): only this asset's own entry goes.
  Entry* entry = m_table.Find(asset->GetKey());
  if (entry && entry->asset == asset) m_table.RemoveEntry(entry);
  DestroyAsset(asset);
  return true;
}

void paAssetManager::DestroyAsset(CAssetBase* asset) {
  paLua::MarkAssetDead(asset);
  delete asset;
}

// ---------------------------------------------------------------------------
// The two phases

int32_t paAssetManager::PollLoadStep(paAssetManager* manager, CAssetBase* asset, const paAssetBudget&) {
  switch (asset->GetState()) {
    case CAssetBase::kFailed:
      manager->ReleaseAsset(asset);
      return 2;
    case CAssetBase::kLoading: {
      const int32_t result = asset->PollLoad();
      if (result != 0 && result != 1 && result != 3) {
        // The asset leaves the queue: so does the queue's reference, as on
        // a failed binding, or the asset could never be destroyed.
        asset->SetState(CAssetBase::kFailed);
        manager->ReleaseAsset(asset);
      }
      return result;
    }
    default:
      return 0;
  }
}

int32_t paAssetManager::ContinueLoadStep(paAssetManager* manager, CAssetBase* asset,
                                         const paAssetBudget& budget) {
  const int32_t result = asset->ContinueLoad(budget, manager->m_renderContext);
  if (result == 0) return 0;
  if (result == 1) {
    asset->SetState(CAssetBase::kReady);
    asset->OnLoaded();
    if (manager->m_listener) manager->m_listener->OnAssetLoaded(asset);
  } else {
    asset->SetState(CAssetBase::kFailed);
  }
  manager->ReleaseAsset(asset);
  return result;
}

void paAssetManager::RunQueue(paAssetQueue& queue, paAssetQueue::StepFunction step, paAssetQueue* done,
                              paTime budget) {
  const paAssetBudget record = paAssetBudget::Start(budget);
  while (!record.IsSpent()) {
    if (queue.Step(this, step, done, record) == 1) break;
  }
}

void paAssetManager::Update(paTime budget) { RunQueue(m_finalize, &PollLoadStep, &m_binding, budget); }

void paAssetManager::RunRenderThreadBinds(paTime budget) { RunQueue(m_binding, &ContinueLoadStep, nullptr, budget); }

// ---------------------------------------------------------------------------
// Waits

bool paAssetManager::HasPendingLoads() {
  return m_finalize.GetPendingCount() != 0 || m_binding.HasListed() || !m_deferred.IsEmpty();
}

int32_t paAssetManager::GetPendingLoadCount() { return m_finalize.GetPendingCount() + m_deferred.GetCount(); }

void paAssetManager::WaitForAll(WaitCallback callback, void* userData) {
  while (HasPendingLoads()) {
    if (IsOwnerThread()) {
      Update(kWaitBudget);
      RunRenderThreadBinds(kWaitBudget);
      if (callback) callback(userData);
      platform::Sleep(1);
    } else if (callback) {
      callback(userData);
    } else {
      platform::Sleep(1);
    }
  }
}

void paAssetManager::WaitUntilLoaded(CAssetBase* asset) {
  while (asset->GetState() <= CAssetBase::kLoading) {
    if (IsOwnerThread()) {
      Update(kWaitBudget);
      RunRenderThreadBinds(kWaitBudget);
    }
    platform::Sleep(1);
  }
}

bool paAssetManager::UnloadAll(bool force) {
  WaitForAll();
  bool allGone = true;
  m_table.ForEach([&](Entry& entry) {
    if (!force && entry.asset->GetReferenceCount() > 0) {
      allGone = false;
      return;
    }
    DestroyAsset(entry.asset);
  });
  m_table.Clear();
  return allGone;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_managerRecord;

void UpdateFromScript(paAssetManager& manager) { manager.Update(paAssetManager::kScriptUpdateBudget); }
void PrintInfo(paAssetManager&) {}

// Calls the Lua function at stack position 2 with no arguments; its errors
// are the script's and end the wait.
void CallWaitFunction(void* state) {
  lua_State* L = static_cast<lua_State*>(state);
  lua_pushvalue(L, 2);
  lua_call(L, 0, 0);
}

// waitForAll([function]).
int WaitForAllFunction(lua_State* state) {
  paAssetManager& manager = paLuaStack<paAssetManager&>::Get(state, 1);
  if (lua_isnoneornil(state, 2)) {
    manager.WaitForAll();
    return 0;
  }
  luaL_checktype(state, 2, LUA_TFUNCTION);
  manager.WaitForAll(&CallWaitFunction, state);
  return 0;
}

// loadBlob(name [, wait]): a name the data packs do not hold, or a new blob
// while the manager is locked down, is the script's error rather than a stop.
CBlobAsset* LoadBlobFromScript(lua_State* state, paAssetManager& manager, const char* fileName,
                               std::optional<bool> wait) {
  CBlobAsset* blob = nullptr;
  switch (manager.TryLoadBlob(fileName, &blob)) {
    case paAssetManager::BlobLoad::kLoaded:
      break;
    case paAssetManager::BlobLoad::kMissing:
      luaL_error(state, "blob %s is not in the data packs", fileName);
      break;
    case paAssetManager::BlobLoad::kBadName:
      luaL_error(state, "blob name %s cannot make a key (too long, or holding '#')", fileName);
      break;
    case paAssetManager::BlobLoad::kLockdown:
      luaL_error(state, "blob %s cannot be created while the asset manager is locked down", fileName);
      break;
  }
  if (wait.value_or(false) && blob->GetState() <= CAssetBase::kLoading) manager.WaitUntilLoaded(blob);
  return blob;
}

void RegisterAssetManager(lua_State* state) {
  paLua::ReferenceClass<paAssetManager>(state, &s_managerRecord, "CAssetManager")
      .Method<&UpdateFromScript>("update")
      .Method<&paAssetManager::HasPendingLoads>("pendingLoads")
      .Method<&paAssetManager::UnloadAll>("unloadAll")
      .Method<&paAssetManager::RunRenderThreadBinds>("renderThreadBind")
      .Method<&PrintInfo>("printInfo")
      .Method<&paAssetManager::SetLockdown>("setLockdown")
      .Method("waitForAll", WaitForAllFunction)
      .Method<&LoadBlobFromScript>("loadBlob")
      .End();
}

paLuaBinder s_managerBinder(&RegisterAssetManager);

}  // namespace

paLuaClassRecord* paLua::GetAssetManagerRecord() { return &s_managerRecord; }
