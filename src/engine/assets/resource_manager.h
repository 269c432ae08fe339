#pragma once

// Resource managers load data that needs no render-thread step (animation
// units, action sets, movement sets, info grids, ...): one manager per kind,
// each built on paResourceManager. A manager loads a named resource once,
// counts its users, reads its single blob part on the "Blob Read" thread,
// and once a frame hands finished reads to the resource objects and to the
// listener (the asset notifier).
//
//   paPlainDataManager actions("ActionManager", &blobs, &notifier);
//   paResource* set = actions.Load("actions/serve.actionset");   // at once, filled later
//   notifier.AddCallback("serve", set, &OnReady, nullptr, user);
//   actions.Update();                 // each frame: OnDataLoaded, then OnReady
//   actions.Unload(set);              // the last user destroys it
//
// Names are compared without letter case, as far as the Unicode case table
// maps it (beyond ASCII too): every table key is the lower-case name.
//
// A read that fails (damaged data, or a part the heap cannot hold) ends the
// load as a release: the listener hears OnAssetReleased, the resource is
// told OnLoadFailed (it then counts as finished, with no data) and stays
// registered for its users' Unloads; the reader reports the name once.
//
// Shut-down: FlushPendingLoads (after the blob reader was told to stop)
// waits until no read is still writing into a record's buffer before it
// frees it, releases every pending resource the same way, then
// DetachBlobManager, then destruction, which destroys what is still loaded.

#include <cstdint>
#include <type_traits>

#include "engine/assets/asset.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/containers/vector.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_class_registration.h"

class paBlobManager;

// What a resource manager loads: a CIAsset that receives its bytes.
class paResource : public CIAsset {
 public:
  // The bytes are ready; the resource keeps using the manager's buffer.
  virtual void OnDataLoaded(void* data, int32_t size) = 0;
  // No bytes will come (the read failed, or shut-down flushed it); the
  // resource should count as finished from now on.
  virtual void OnLoadFailed() {}
};

// A read in flight.
struct paPendingResource {
  paString name;
  // Null once every user unloaded it.
  paResource* resource = nullptr;
  void* buffer = nullptr;
  int32_t size = 0;
  bool callerBuffer = false;
  // No read could be asked for (the part does not fit the heap).
  bool unreadable = false;
  paBlobReadRequest request;
  int32_t count = 0;
};

class paResourceManager : public paAssetLoadSource {
 public:
  static constexpr int32_t kLoadedReserve = 256;
  static constexpr int32_t kLoadedGrowStep = 64;
  static constexpr int32_t kPendingReserve = 32;
  static constexpr int32_t kPendingGrowStep = 16;  // the pending table and list alike

  // `blobs` reads the data; `listener` (may be null) hears loads and
  // releases.
  paResourceManager(const char* name, paBlobManager* blobs, paAssetListener* listener);
  // Waits for reads still in flight (when a blob manager is attached),
  // then destroys every resource still registered and frees its buffer.
  ~paResourceManager() override;
  paResourceManager(const paResourceManager&) = delete;
  paResourceManager& operator=(const paResourceManager&) = delete;

  // paAssetLoadSource: the number of reads in flight.
  int32_t GetPendingLoadCount() override { return m_pendingList.GetCount(); }
  void PrintPendingLoads() override {}
  void FlushPendingLoads() override;
  virtual void DetachBlobManager() { m_blobs = nullptr; }
  // A new, empty resource for the (lower-case) name.
  virtual paResource* CreateResource(const paString& name) = 0;

  // The resource of the name, shared by every user; a new one is read into
  // `buffer` (the caller's, `size` bytes, never freed here) or into a block
  // of the part's size. A name the data packs lack stops the program.
  paResource* Load(const char* name, void* buffer = nullptr, int32_t size = 0);
  // One user fewer; the last one destroys the resource (before its read
  // ended: the listener hears OnAssetReleased first). A resource this
  // manager does not know is left alone.
  void Unload(paResource* resource);
  // Hands every delivered read over, newest first.
  void Update();
  // The loaded size of the name's part 1 (fatal when missing), at most
  // INT32_MAX.
  int32_t GetFileSize(const char* name);

  // The table key of a name: lower case through the Unicode case table.
  static paString NormaliseName(const char* name);

  paAssetListener* GetListener() const { return m_listener; }
  paBlobManager* GetBlobManager() const { return m_blobs; }
  const paString& GetConstructionName() const { return m_name; }
  // The users of a registered name (loaded or pending), 0 when unknown.
  int32_t GetReferenceCount(const char* name);
  bool IsLoaded(const char* name);
  int32_t GetLoadedCount() const { return m_loaded.GetCount(); }

 private:
  struct LoadedEntry {
    paString name;
    paResource* resource;
    int32_t count;
    void* buffer;
    int32_t size;
    bool callerBuffer;
    // The read failed: no buffer.
    bool failed;
  };
  struct PendingEntry {
    paString name;
    paPendingResource* record;
  };

  // Waits until no read writes into the record's buffer any more.
  void WaitForRead(paPendingResource& record);
  void AddLoaded(paPendingResource& record, bool failed);
  void FreeBuffer(paPendingResource& record);
  // Drops the pending table's entry of the name when it is this record's.
  void ForgetPending(paPendingResource& record);
  // A read that ended without data: its users keep a finished, empty
  // resource; the listener hears the release.
  void EndFailed(paPendingResource& record);

  paTypedMap<paNameHashMap, LoadedEntry> m_loaded;
  paTypedMap<paNameHashMap, PendingEntry> m_pending;
  // In request order.
  paVector<paPendingResource*> m_pendingList;
  paBlobManager* m_blobs;
  paString m_name;
  paAssetListener* m_listener;
  bool m_updating = false;
};

// The four script methods every concrete manager's Lua class offers
// ("load", "unload", "addCallback", "getSize"); a subsystem that binds its
// manager adds them with
//   auto registration = paLua::ReferenceClass<CMyManager>(state, &record, "CMyManager");
//   paLua::AddResourceManagerMethods(registration).End();
namespace paLua::detail {
int ResourceLoad(lua_State* state, paResourceManager& manager);
int ResourceUnload(lua_State* state, paResourceManager& manager);
int ResourceAddCallback(lua_State* state, paResourceManager& manager);
int ResourceGetSize(lua_State* state, paResourceManager& manager);
}  // namespace paLua::detail

namespace paLua {

template <typename Manager>
paLuaClassRegistration<Manager>& AddResourceManagerMethods(paLuaClassRegistration<Manager>& registration) {
  static_assert(std::is_base_of_v<paResourceManager, Manager>, "a resource manager");
  registration
      .Method("load", [](lua_State* s) { return detail::ResourceLoad(s, *paLuaStack<Manager*>::Get(s, 1)); })
      .Method("unload", [](lua_State* s) { return detail::ResourceUnload(s, *paLuaStack<Manager*>::Get(s, 1)); })
      .Method("addCallback",
              [](lua_State* s) { return detail::ResourceAddCallback(s, *paLuaStack<Manager*>::Get(s, 1)); })
      .Method("getSize", [](lua_State* s) { return detail::ResourceGetSize(s, *paLuaStack<Manager*>::Get(s, 1)); });
  return registration;
}

}  // namespace paLua
