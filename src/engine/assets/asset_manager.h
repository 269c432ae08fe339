#pragma once

// The asset manager: owns everything loaded in the background and finished
// in two queued phases. An asset is registered under an interned key and
// begins loading; each frame `Update` polls the "Finalize" queue (its data
// arriving) and `RunRenderThreadBinds` steps the "Binding" queue (binding it
// to the graphics device), each within a microsecond budget. A ready or
// released asset is announced to the listener (the asset notifier).
//
//   paAssetManager assets("Game", device, textures, memFiles, &blobs, &notifier);
//   CBlobAsset* blob = assets.LoadBlob("scripts/config.bin");   // shared by key
//   assets.Update(paTime(10000));                  // each frame, 10 ms
//   assets.RunRenderThreadBinds(paTime(10000));
//   if (blob->IsReadyForUse()) Use(blob->GetData());
//   assets.ReleaseAsset(blob);                     // the last owner destroys it
//
// Owners: the registrant holds one reference from AddAsset, a queue one
// while the asset is queued, and each FindAndReference one more. An asset
// whose Unload refuses stays registered with no owners and can be found
// again. Everything runs on the main thread except reference counting and
// the waits, which another thread may call (they then only sleep or call
// their callback).
//
// Script face: "CAssetManager" with "update", "pendingLoads", "unloadAll",
// "renderThreadBind", "printInfo", "setLockdown", "waitForAll" and
// "loadBlob"; the assets are "CAssetBase" and "CBlobAsset".

#include <cstdint>

#include "engine/assets/asset.h"
#include "engine/assets/asset_base.h"
#include "engine/assets/asset_queue.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/containers/vector.h"
#include "engine/core/runtime/time.h"

class CBlobAsset;
class paBlobManager;
// Kept for the subsystems that come later; this class does not use them.
class paTextureManager;
class paMemFileSystem;

class paAssetManager final : public paAssetLoadSource {
 public:
  // Called once per waiting pass of WaitForAll.
  using WaitCallback = void (*)(void* userData);

  // What TryLoadBlob answers.
  enum class BlobLoad { kLoaded, kMissing, kBadName, kLockdown };

  static constexpr int32_t kKeyCapacity = 261;
  // The budget of each queue in a pass of the waits.
  static constexpr paTime kWaitBudget = paTime(100000);
  // The budget of the scripts' "update".
  static constexpr paTime kScriptUpdateBudget = paTime(20000);

  // The render context is the graphics device, handed to ContinueLoad as it
  // is. The owner thread is the calling thread.
  paAssetManager(const char* name, void* renderContext, paTextureManager* textureManager,
                 paMemFileSystem* memFileSystem, paBlobManager* blobManager, paAssetListener* listener);
  // Frees the table and takes every asset out of the queues; the assets
  // themselves are their owners' (UnloadAll destroys them).
  ~paAssetManager() override;
  paAssetManager(const paAssetManager&) = delete;
  paAssetManager& operator=(const paAssetManager&) = delete;

  // The name followed by the suffix, cut to 261 characters, interned.
  static paString MakeKey(const paStringView& name, const paString& suffix);

  // The asset under the key with one more reference (the parent manager is
  // asked first), or null.
  CAssetBase* FindAndReference(const paString& key);
  // Registers the asset under the key (one reference for the caller, one
  // for the Finalize queue) and begins its load; a failed BeginLoad leaves
  // it registered and failed, not queued. A null asset stops the program.
  CAssetBase* AddAsset(const paString& key, CAssetBase* asset);
  // Drops one reference; at the last one tells the listener and unloads
  // the asset. True when the asset was destroyed.
  bool ReleaseAsset(CAssetBase* asset);

  // Finalize steps until the queue is empty or the budget (µs, 0 = no
  // limit) is spent; finished assets move on to the Binding queue.
  void Update(paTime budget);
  // Binding steps likewise; bound assets become ready.
  void RunRenderThreadBinds(paTime budget);
  // Returns once nothing is pending: on the owner thread it pumps both
  // queues, elsewhere it sleeps; the callback runs once per pass.
  void WaitForAll(WaitCallback callback = nullptr, void* userData = nullptr);
  // Returns once the asset is ready or failed.
  void WaitUntilLoaded(CAssetBase* asset);
  // Waits for everything, then destroys every registered asset (without
  // Unload), except that without `force` an asset that has owners is left
  // alive. The table ends empty either way; true when nothing was left.
  bool UnloadAll(bool force);

  // Blobs, shared by their key "<file name>#Blob": the existing asset with
  // one more reference, else a new one that begins loading. A name not in
  // the data packs, or creating a blob in lockdown, stops the program.
  CBlobAsset* LoadBlob(const char* fileName);
  // Makes, registers and starts a new blob asset.
  CBlobAsset* CreateBlobAsset(const char* fileName);
  // LoadBlob for callers that must not stop: refuses a name that is not in
  // the data packs, a name that cannot be a key (it would be cut, or it
  // holds the key's '#'), or a new blob in lockdown.
  BlobLoad TryLoadBlob(const char* fileName, CBlobAsset** out);

  bool HasPendingLoads();

  // paAssetLoadSource: the Finalize counter plus the deferred list.
  int32_t GetPendingLoadCount() override;
  void PrintPendingLoads() override {}
  void FlushPendingLoads() override {}
  const char* GetName() override { return "paAssetManager"; }

  const paString& GetManagerName() const { return m_name; }
  bool IsLockedDown() const { return m_lockdown; }
  void SetLockdown(bool lockdown) { m_lockdown = lockdown; }
  void SetParent(paAssetManager* parent) { m_parent = parent; }
  paBlobManager* GetBlobManager() const { return m_blobManager; }
  paTextureManager* GetTextureManager() const { return m_textureManager; }
  paMemFileSystem* GetMemFileSystem() const { return m_memFileSystem; }
  void* GetRenderContext() const { return m_renderContext; }
  int32_t GetAssetCount() const { return m_table.GetCount(); }
  paAssetQueue& GetFinalizeQueue() { return m_finalize; }
  paAssetQueue& GetBindingQueue() { return m_binding; }

 private:
  struct Entry {
    paString key;
    CAssetBase* asset;
  };

  static int32_t PollLoadStep(paAssetManager* manager, CAssetBase* asset, const paAssetBudget& budget);
  static int32_t ContinueLoadStep(paAssetManager* manager, CAssetBase* asset, const paAssetBudget& budget);
  void RunQueue(paAssetQueue& queue, paAssetQueue::StepFunction step, paAssetQueue* done, paTime budget);
  bool IsOwnerThread() const;
  // Forgets the asset's Lua objects and deletes it.
  static void DestroyAsset(CAssetBase* asset);

  uint32_t m_ownerThreadId;
  paAssetManager* m_parent = nullptr;
  void* m_renderContext;
  paString m_name;
  bool m_lockdown = false;
  paTypedMap<paNameHashMap, Entry> m_table;
  paAssetQueue m_finalize{"Finalize"};
  paAssetQueue m_binding{"Binding"};
  // Counted as pending and waited for; nothing adds to it yet.
  paVector<CAssetBase*> m_deferred;
  paTextureManager* m_textureManager;
  paMemFileSystem* m_memFileSystem;
  paBlobManager* m_blobManager;
  paAssetListener* m_listener;
};

namespace paLua {
paLuaClassRecord* GetAssetManagerRecord();
}  // namespace paLua

template <>
struct paLuaClassOf<paAssetManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAssetManagerRecord(); }
};
