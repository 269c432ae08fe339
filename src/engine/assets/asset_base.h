#pragma once

#include <atomic>
#include <cstdint>

#include "engine/assets/asset.h"
#include "engine/assets/asset_budget.h"
#include "engine/core/text/string.h"

class paAssetManager;
class paAssetQueue;

// The base of everything the asset manager loads: a key, a state, an owner
// count and the link by which one of the manager's queues holds it. A
// subclass gives the load steps; the manager calls them in order:
//
//   BeginLoad        once, when registered: 1 started, anything else failed
//   PollLoad         each Finalize step: 0 not yet, 1 data complete, 3 leave
//                    the queue and end this pass, anything else failed
//   ContinueLoad     each Binding step, on the main thread: 0 not yet,
//                    1 bound and ready, anything else failed
//   OnLoaded         once, when it becomes ready
//   Unload           at the last release: 1 done (the asset is destroyed),
//                    anything else keeps it registered with no owners
class CAssetBase : public CIAsset {
 public:
  enum State : int32_t { kNew = 0, kLoading = 2, kReady = 3, kFailed = 4 };

  CAssetBase() = default;
  // Unlinks the asset from the queue list that holds it, if any.
  ~CAssetBase() override;
  CAssetBase(const CAssetBase&) = delete;
  CAssetBase& operator=(const CAssetBase&) = delete;

  // Ready or failed.
  bool IsFinishedLoading() override { return GetState() > kLoading; }
  const char* GetName() override { return m_key.GetText(); }

  virtual int32_t BeginLoad() = 0;
  virtual int32_t PollLoad() = 0;
  virtual int32_t ContinueLoad(const paAssetBudget& budget, void* renderContext) = 0;
  virtual void OnLoaded() {}
  virtual int32_t Unload() = 0;

  // State and owners may be read from any thread (waits poll them).
  int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
  void SetState(int32_t state) { m_state.store(state, std::memory_order_release); }
  bool IsReadyForUse() const { return GetState() == kReady; }
  int32_t GetReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }
  void AddReference() { m_referenceCount.fetch_add(1, std::memory_order_acq_rel); }
  // Drops one owner; answers the count before.
  int32_t DropReference() { return m_referenceCount.fetch_sub(1, std::memory_order_acq_rel); }

  const paString& GetKey() const { return m_key; }
  const paString& GetFileName() const { return m_fileName; }
  paAssetManager* GetManager() const { return m_manager; }
  // The file name after its last '/', or without a trailing '/' and what
  // follows it; interned.
  paString GetShortName() const;
  // paAssetManager::ReleaseAsset through the owning manager; false for an
  // asset no manager registered.
  bool Release();

  bool IsQueued() const { return m_linkPrevious != nullptr; }

  // The Lua class the asset's scripts see it as (a subclass with a class of
  // its own answers that), so that its Lua objects die with it.
  virtual paLuaClassRecord* GetLuaClassRecord() const;

 private:
  friend class paAssetManager;
  friend class paAssetQueue;

  // Takes the asset out of whatever list holds it (the caller holds that
  // list's lock).
  void Unlink();
  // Links the asset at the head of the list whose first pointer is `head`.
  void LinkAtHead(CAssetBase** head);

  // The next node, and the pointer that points at this node; both null
  // while no list holds the asset.
  CAssetBase* m_linkNext = nullptr;
  CAssetBase** m_linkPrevious = nullptr;
  std::atomic<int32_t> m_state{kNew};
  paString m_key;
  paString m_fileName;
  paAssetManager* m_manager = nullptr;
  std::atomic<int32_t> m_referenceCount{0};
};

// Script face: "CAssetBase" (with "CIAsset"'s methods): "getFilename",
// "getAssetName", "getShortName", "addReference", "unload", "isReadyForUse",
// "isFinishedLoading". Classes derived from it register after it
// (RegisterAssetBaseFirst) and take its methods over.
namespace paLua {

paLuaClassRecord* GetAssetBaseRecord();
void RegisterAssetBaseFirst(lua_State* state);
// Called before an asset is destroyed: its Lua objects (as "CIAsset",
// "CAssetBase" and its own class) become dead references, so any later use
// is a Lua error. Does nothing while no Lua state is open.
void MarkAssetDead(CAssetBase* asset);

}  // namespace paLua

template <>
struct paLuaClassOf<CAssetBase> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAssetBaseRecord(); }
};
