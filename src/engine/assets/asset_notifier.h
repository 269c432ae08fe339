#pragma once

// The asset notifier runs callbacks when a loadable object (a CIAsset: an
// asset of the asset manager or a resource of a resource manager) finishes
// loading, and cancel callbacks when it is released before that. The asset
// manager and the resource managers report to it as their paAssetListener.
//
//   paAssetNotifier notifier;
//   notifier.AddCallback("hud", model, &OnModelReady, &OnModelDropped, hud);
//   ...
//   notifier.OnAssetLoaded(model);     // runs OnModelReady(model, hud)
//
// Callbacks of one object wait in a chain. A callback added while the object
// already has a chain goes right after the chain's first record, so A, B, C
// added in that order run as A, C, B. A callback for an object that has
// finished loading runs at once and is not kept.
//
// Limits: 8192 callback records wait at once (one pool block), so at most
// 8192 objects have chains; AddCallback calls nest at most 8 deep on a thread
// (a callback run at once may add callbacks itself). Past either limit the
// script form answers a refusal that its Lua face raises as a Lua error, and
// the native form stops the program (engine code sizes its use of them).
//
// Script face: "CAssetNotifier" ("addCallback", "printPendingLoads",
// "assetJoinIncrement", "assetJoinDecrement"; properties "loadingRefs",
// "luaAssetJoinsCount", "luaAssetJoinsCountDict"), "CAssetNotifierLoadRef"
// (one waiting callback), "CAssetNotifierLoadRefDict" (the waiting chains by
// object), and "addCallback" of "CIAsset".

#include <cstdint>

#include "engine/assets/asset.h"
#include "engine/core/containers/dict64.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/core/text/string.h"

struct lua_State;
class paAssetNotifier;

// Native callbacks: the loaded object; and, for a cancel, only the object's
// address (the object is on its way out).
using paAssetLoadedFunction = void (*)(CIAsset* object, void* userData);
using paAssetCancelFunction = void (*)(const void* objectAddress, void* userData);

// One waiting callback ("CAssetNotifierLoadRef" in Lua).
struct CAssetNotifierLoadRef {
  // Lua function to call when loaded, and when released first; none: -1.
  paLuaRef m_callbackRef;
  paLuaRef m_cancelRef;
  paAssetLoadedFunction m_callback = nullptr;
  paAssetCancelFunction m_cancelCallback = nullptr;
  void* m_userData = nullptr;
  // The next record of the same object's chain; on the free list, the next
  // free record.
  CAssetNotifierLoadRef* m_next = nullptr;
  // The callback's name, for diagnostics.
  paString m_name;
};

// One join name and its count.
struct paAssetJoinCount {
  paString name;
  int32_t count;
};

// The waiting chains by object address ("CAssetNotifierLoadRefDict").
struct paAssetChainEntry {
  uint64_t object;
  CAssetNotifierLoadRef* first;
};

class CAssetNotifierLoadRefDict : public paTypedMap<paDict64, paAssetChainEntry> {
 public:
  static constexpr uint64_t kEmptyKey = ~uint64_t{0};

  explicit CAssetNotifierLoadRefDict(paAssetNotifier* notifier)
      : paTypedMap(kEmptyKey, kFixed), m_notifier(notifier) {}
  ~CAssetNotifierLoadRefDict() { Destroy(); }

  paAssetNotifier* GetNotifier() const { return m_notifier; }

 private:
  paAssetNotifier* m_notifier;
};

// The result of the script form of AddCallback.
enum class paAssetCallbackResult : int32_t {
  Ran,          // the object had finished: the function ran at once
  Stored,       // the callback waits in the object's chain
  PoolFull,     // every record is waiting: nothing was kept
  NestedTooDeep // more than kMaxDepth AddCallback calls on this thread
};

class paAssetNotifier final : public paAssetListener, public paAssetLoadSource {
 public:
  static constexpr int32_t kPoolSize = 8192;
  static constexpr int32_t kMaxJoinNames = 8192;
  static constexpr int32_t kMaxDepth = 8;

  paAssetNotifier();
  // Gives every waiting record back (nothing is called) and frees the pool.
  ~paAssetNotifier() override;
  paAssetNotifier(const paAssetNotifier&) = delete;
  paAssetNotifier& operator=(const paAssetNotifier&) = delete;

  // Native form: runs callback(object, userData) at once when the object has
  // finished (the cancel callback is then dropped); otherwise keeps both.
  // A full pool, or nesting past kMaxDepth, stops the program.
  void AddCallback(const char* name, CIAsset* object, paAssetLoadedFunction callback,
                   paAssetCancelFunction cancelCallback, void* userData);
  // Script form: the Lua function at `functionIndex` of `state` (and the
  // cancel function at `cancelIndex`, when that is not 0) runs at once
  // through the script runtime when the object has finished, else waits.
  // The caller has checked that the values are functions.
  [[nodiscard]] paAssetCallbackResult AddCallback(lua_State* state, CIAsset* object, int functionIndex,
                                                  int cancelIndex);

  // paAssetListener: runs the object's chain (load callbacks) and answers
  // how many records ran; runs its cancel callbacks.
  int32_t OnAssetLoaded(CIAsset* object) override;
  void OnAssetReleased(CIAsset* object) override;

  // paAssetLoadSource: the join total plus the objects with waiting chains.
  int32_t GetPendingLoadCount() override;
  void PrintPendingLoads() override;
  // Drops every waiting callback without calling anything.
  void FlushPendingLoads() override;
  const char* GetName() override { return "paAssetNotifier"; }

  // Join counting for scripts: the total and, when a name is given, its
  // count. A name whose count reaches 0 is removed; decrementing a name
  // that has no count changes only the total. False (nothing changed) when
  // a new name finds the table full.
  [[nodiscard]] bool JoinIncrement(const paString* name);
  void JoinDecrement(const paString* name);
  int32_t GetJoinTotal() const { return m_joinTotal; }
  // The count of a name, 0 when absent.
  int32_t GetJoinCount(const paString& name);

  CAssetNotifierLoadRefDict& GetLoadingRefs() { return m_loadingRefs; }
  paTypedMap<paNameHashMap, paAssetJoinCount>& GetJoinCounts() { return m_joinCounts; }
  int32_t GetRecordsInUse() const { return m_inUse; }
  int32_t GetPeakRecordsInUse() const { return m_peakInUse; }
  // Whether `record` is one of the pool's records (free or not).
  bool OwnsRecord(const CAssetNotifierLoadRef* record) const;

  // The current AddCallback nesting depth of the calling thread.
  static int32_t GetDepth();

 private:
  // Null when every record is in use.
  CAssetNotifierLoadRef* TakeRecord();
  // Releases the record's name and references and puts it on the free list.
  void GiveBack(CAssetNotifierLoadRef* record);
  void Link(CIAsset* object, CAssetNotifierLoadRef* record);
  // Removes the object's chain from the table and answers its first record.
  CAssetNotifierLoadRef* Unlink(const void* object);

  CAssetNotifierLoadRef* m_pool = nullptr;
  CAssetNotifierLoadRef* m_free = nullptr;
  int32_t m_inUse = 0;
  int32_t m_peakInUse = 0;
  CAssetNotifierLoadRefDict m_loadingRefs;

 public:
  // Lua properties "luaAssetJoinsCount" and "luaAssetJoinsCountDict".
  int32_t m_joinTotal = 0;
  paTypedMap<paNameHashMap, paAssetJoinCount> m_joinCounts;
};

namespace paLua {

// "addCallback" of "CIAsset": (asset, notifier, function [, cancel]).
int IAssetAddCallback(lua_State* state);
// The script form of AddCallback with the Lua errors of its refusals; the
// function at `functionIndex` and an optional cancel function at
// `cancelIndex` (nil or none: no cancel) are checked first.
void AddScriptCallback(lua_State* state, paAssetNotifier& notifier, CIAsset* object, int functionIndex,
                       int cancelIndex);
paLuaClassRecord* GetAssetNotifierRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<paAssetNotifier> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAssetNotifierRecord(); }
};
