#include "engine/assets/asset_notifier.h"

#include <lua.hpp>

#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_state.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/types/lua_containers.h"

namespace {

// AddCallback calls in progress on this thread (a callback run at once may
// add callbacks itself).
thread_local int32_t t_depth = 0;

// Counts one nesting level for its scope, also when a Lua error unwinds it.
class paDepthScope {
 public:
  paDepthScope() { ++t_depth; }
  ~paDepthScope() { --t_depth; }
  paDepthScope(const paDepthScope&) = delete;
  paDepthScope& operator=(const paDepthScope&) = delete;
  bool IsTooDeep() const { return t_depth > paAssetNotifier::kMaxDepth; }
};

uint64_t KeyOf(const void* object) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object)); }

// Calls the referenced Lua function with no arguments through the script
// runtime, whose error policy hears a failure (also a reference that no
// longer names a function).
void CallReference(const paLuaRef& reference) {
  lua_State* state = paLua::GetMainState();
  if (!state || !reference.IsSet()) return;
  const int top = lua_gettop(state);
  paLua::Push(state, reference);
  static_cast<void>(paLua::Call(state, 0, 0));
  lua_settop(state, top);
}

}  // namespace

paAssetNotifier::paAssetNotifier() : m_loadingRefs(this), m_joinCounts(paNameHashMap::kFixed) {
  m_pool = static_cast<CAssetNotifierLoadRef*>(
      paAllocAligned(sizeof(CAssetNotifierLoadRef) * kPoolSize, alignof(CAssetNotifierLoadRef)));
  if (!m_pool) paFatalStop();
  // Built back to front, so the free list hands out records in pool order.
  for (int32_t i = kPoolSize - 1; i >= 0; --i) {
    CAssetNotifierLoadRef* record = ::new (&m_pool[i]) CAssetNotifierLoadRef();
    record->m_next = m_free;
    m_free = record;
  }
  if (!m_loadingRefs.Reserve(kPoolSize) || !m_joinCounts.Reserve(kMaxJoinNames)) paFatalStop();
}

paAssetNotifier::~paAssetNotifier() {
  FlushPendingLoads();
  for (int32_t i = 0; i < kPoolSize; ++i) m_pool[i].~CAssetNotifierLoadRef();
  paHeap::Free(m_pool);
}

int32_t paAssetNotifier::GetDepth() { return t_depth; }

bool paAssetNotifier::OwnsRecord(const CAssetNotifierLoadRef* record) const {
  return record >= m_pool && record < m_pool + kPoolSize;
}

CAssetNotifierLoadRef* paAssetNotifier::TakeRecord() {
  CAssetNotifierLoadRef* record = m_free;
  if (!record) return nullptr;
  m_free = record->m_next;
  // A script may have written a free record's references: none survive.
  record->m_callbackRef.Release();
  record->m_cancelRef.Release();
  record->m_callback = nullptr;
  record->m_cancelCallback = nullptr;
  record->m_userData = nullptr;
  record->m_next = nullptr;
  record->m_name = paString();
  if (++m_inUse > m_peakInUse) m_peakInUse = m_inUse;
  return record;
}

void paAssetNotifier::GiveBack(CAssetNotifierLoadRef* record) {
  record->m_callbackRef.Release();
  record->m_cancelRef.Release();
  record->m_callback = nullptr;
  record->m_cancelCallback = nullptr;
  record->m_userData = nullptr;
  record->m_name = paString();
  record->m_next = m_free;
  m_free = record;
  --m_inUse;
}

void paAssetNotifier::Link(CIAsset* object, CAssetNotifierLoadRef* record) {
  // Never full: there are as many entries as records.
  bool added = false;
  paAssetChainEntry* entry = m_loadingRefs.FindOrAdd(KeyOf(object), added);
  if (added) {
    record->m_next = nullptr;
    entry->first = record;
  } else {
    record->m_next = entry->first->m_next;
    entry->first->m_next = record;
  }
}

CAssetNotifierLoadRef* paAssetNotifier::Unlink(const void* object) {
  paAssetChainEntry* entry = m_loadingRefs.Find(KeyOf(object));
  if (!entry) return nullptr;
  CAssetNotifierLoadRef* first = entry->first;
  m_loadingRefs.RemoveEntry(entry);
  return first;
}

void paAssetNotifier::AddCallback(const char* name, CIAsset* object, paAssetLoadedFunction callback,
                                  paAssetCancelFunction cancelCallback, void* userData) {
  paDepthScope depth;
  if (!object || depth.IsTooDeep()) paFatalStop();
  if (object->IsFinishedLoading()) {
    if (callback) callback(object, userData);
    return;
  }
  CAssetNotifierLoadRef* record = TakeRecord();
  if (!record) paFatalStop();
  record->m_name = paString::FromCString(name);
  record->m_callback = callback;
  record->m_cancelCallback = cancelCallback;
  record->m_userData = userData;
  Link(object, record);
}

paAssetCallbackResult paAssetNotifier::AddCallback(lua_State* state, CIAsset* object, int functionIndex,
                                                   int cancelIndex) {
  paDepthScope depth;
  if (depth.IsTooDeep()) return paAssetCallbackResult::NestedTooDeep;
  const int top = lua_gettop(state);
  if (functionIndex < 0) functionIndex = top + functionIndex + 1;
  if (cancelIndex < 0) cancelIndex = top + cancelIndex + 1;
  if (object->IsFinishedLoading()) {
    lua_pushvalue(state, functionIndex);
    static_cast<void>(paLua::Call(state, 0, 0));
    lua_settop(state, top);
    return paAssetCallbackResult::Ran;
  }
  CAssetNotifierLoadRef* record = TakeRecord();
  if (!record) return paAssetCallbackResult::PoolFull;
  paLua::SetFromStack(record->m_callbackRef, state, functionIndex);
  if (cancelIndex != 0) paLua::SetFromStack(record->m_cancelRef, state, cancelIndex);
  Link(object, record);
  return paAssetCallbackResult::Stored;
}

int32_t paAssetNotifier::OnAssetLoaded(CIAsset* object) {
  // The chain leaves the table first: a callback that adds callbacks for
  // the same object runs them at once or starts a new chain.
  CAssetNotifierLoadRef* record = Unlink(object);
  int32_t ran = 0;
  while (record) {
    CAssetNotifierLoadRef* next = record->m_next;
    CallReference(record->m_callbackRef);
    if (record->m_callback) record->m_callback(object, record->m_userData);
    GiveBack(record);
    ++ran;
    record = next;
  }
  return ran;
}

void paAssetNotifier::OnAssetReleased(CIAsset* object) {
  CAssetNotifierLoadRef* record = Unlink(object);
  while (record) {
    CAssetNotifierLoadRef* next = record->m_next;
    CallReference(record->m_cancelRef);
    if (record->m_cancelCallback) record->m_cancelCallback(object, record->m_userData);
    GiveBack(record);
    record = next;
  }
}

int32_t paAssetNotifier::GetPendingLoadCount() { return m_joinTotal + m_loadingRefs.GetCount(); }

// The per-name report has nowhere to go in this build.
void paAssetNotifier::PrintPendingLoads() {}

void paAssetNotifier::FlushPendingLoads() {
  // Every earlier slot is empty by the time a slot is visited, so removal
  // only ever moves later entries into it.
  for (int32_t slot = 0; slot < m_loadingRefs.GetCapacity(); ++slot) {
    while (!m_loadingRefs.IsEmptySlot(slot)) {
      CAssetNotifierLoadRef* record = m_loadingRefs.EntryAt(slot)->first;
      m_loadingRefs.RemoveAt(slot);
      while (record) {
        CAssetNotifierLoadRef* next = record->m_next;
        GiveBack(record);
        record = next;
      }
    }
  }
}

bool paAssetNotifier::JoinIncrement(const paString* name) {
  if (name) {
    paAssetJoinCount* entry = m_joinCounts.Find(*name);
    if (!entry) {
      if (m_joinCounts.GetCount() >= m_joinCounts.GetMaxCount()) return false;
      entry = m_joinCounts.FindOrAdd(*name);
      entry->count = 0;
    }
    ++entry->count;
  }
  ++m_joinTotal;
  return true;
}

void paAssetNotifier::JoinDecrement(const paString* name) {
  --m_joinTotal;
  if (!name) return;
  paAssetJoinCount* entry = m_joinCounts.Find(*name);
  if (entry && --entry->count <= 0) m_joinCounts.RemoveEntry(entry);
}

int32_t paAssetNotifier::GetJoinCount(const paString& name) {
  const paAssetJoinCount* entry = m_joinCounts.Find(name);
  return entry ? entry->count : 0;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_notifierRecord;
constinit paLuaClassRecord s_loadRefRecord;
constinit paLuaClassRecord s_loadRefDictRecord;

}  // namespace

template <>
struct paLuaClassOf<CAssetNotifierLoadRef> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_loadRefRecord; }
};
template <>
struct paLuaClassOf<CAssetNotifierLoadRefDict> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_loadRefDictRecord; }
};

namespace paLua {

paLuaClassRecord* GetAssetNotifierRecord() { return &s_notifierRecord; }

void AddScriptCallback(lua_State* state, paAssetNotifier& notifier, CIAsset* object, int functionIndex,
                       int cancelIndex) {
  luaL_checktype(state, functionIndex, LUA_TFUNCTION);
  if (lua_isnoneornil(state, cancelIndex)) {
    cancelIndex = 0;
  } else {
    luaL_checktype(state, cancelIndex, LUA_TFUNCTION);
  }
  switch (notifier.AddCallback(state, object, functionIndex, cancelIndex)) {
    case paAssetCallbackResult::PoolFull:
      luaL_error(state, "addCallback: %d callbacks are waiting already", paAssetNotifier::kPoolSize);
      break;
    case paAssetCallbackResult::NestedTooDeep:
      luaL_error(state, "addCallback: nested more than %d deep", paAssetNotifier::kMaxDepth);
      break;
    default:
      break;
  }
}

int IAssetAddCallback(lua_State* state) {
  CIAsset* object = paLuaStack<CIAsset*>::Get(state, 1);
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 2);
  AddScriptCallback(state, *notifier, object, 3, 4);
  return 0;
}

}  // namespace paLua

namespace {

// notifier:addCallback(object, function [, cancel [, name]]): the name is
// read and not kept.
int NotifierAddCallback(lua_State* state) {
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 1);
  CIAsset* object = paLuaStack<CIAsset*>::Get(state, 2);
  if (!lua_isnoneornil(state, 5)) luaL_checkstring(state, 5);
  paLua::AddScriptCallback(state, *notifier, object, 3, 4);
  return 0;
}

// The optional name of the join functions: a string argument 2, else none.
const paString* OptionalJoinName(lua_State* state, paString& storage) {
  if (lua_type(state, 2) != LUA_TSTRING) return nullptr;
  size_t length = 0;
  const char* text = lua_tolstring(state, 2, &length);
  storage = paString::FromText(text, length);
  return &storage;
}

int JoinIncrement(lua_State* state) {
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 1);
  bool stored = false;
  {
    paString name;
    stored = notifier->JoinIncrement(OptionalJoinName(state, name));
  }
  if (!stored) luaL_error(state, "assetJoinIncrement: %d join names are counted already", paAssetNotifier::kMaxJoinNames);
  return 0;
}

int JoinDecrement(lua_State* state) {
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 1);
  paString name;
  notifier->JoinDecrement(OptionalJoinName(state, name));
  return 0;
}

CAssetNotifierLoadRefDict* GetLoadingRefs(paAssetNotifier& notifier) { return &notifier.GetLoadingRefs(); }

int PushJoinCounts(lua_State* state) {
  paAssetNotifier* notifier = paLuaStack<paAssetNotifier*>::Get(state, 1);
  paNameHashMap* counts = &notifier->GetJoinCounts();
  return paLua::PushObject(state, paLua::GetDictStringIntRecord(), counts);
}

// "callbackFn" and "cancelCallbackFn": the field's own address.
int PushFieldAddress(lua_State* state, void* field) {
  lua_pushlightuserdata(state, field);
  return 1;
}

int PushPointerField(lua_State* state, void* field) {
  lua_pushlightuserdata(state, *static_cast<void**>(field));
  return 1;
}

// The chains as scripts see them: objects as "CIAsset", first records as
// "CAssetNotifierLoadRef".
using LoadRefDict = CAssetNotifierLoadRefDict;

LoadRefDict* CheckDict(lua_State* state) { return paLuaStack<LoadRefDict*>::Get(state, 1); }

void PushEntry(lua_State* state, const paAssetChainEntry& entry) {
  paLuaStack<CIAsset*>::Push(state, reinterpret_cast<CIAsset*>(static_cast<uintptr_t>(entry.object)));
  paLuaStack<CAssetNotifierLoadRef*>::Push(state, entry.first);
}

int32_t DictCount(LoadRefDict& dict) { return dict.GetCount(); }

int DictAsTable(lua_State* state) {
  LoadRefDict* dict = CheckDict(state);
  lua_createtable(state, 0, dict->GetCount());
  for (int32_t slot = 0; slot < dict->GetCapacity(); ++slot) {
    if (dict->IsEmptySlot(slot)) continue;
    PushEntry(state, *dict->EntryAt(slot));
    lua_settable(state, -3);
  }
  return 1;
}

// Pushes the first record of argument 2's chain; false (nothing pushed)
// when it has none.
bool PushChain(lua_State* state) {
  LoadRefDict* dict = CheckDict(state);
  CIAsset* object = paLuaStack<CIAsset*>::Get(state, 2);
  const paAssetChainEntry* entry = dict->Find(KeyOf(object));
  if (!entry) return false;
  paLuaStack<CAssetNotifierLoadRef*>::Push(state, entry->first);
  return true;
}

int DictGet(lua_State* state) {
  if (!PushChain(state)) lua_pushnil(state);
  return 1;
}

int DictAt(lua_State* state) { return PushChain(state) ? 1 : 0; }

// The chains belong to the notifier: every record a script can reach is
// either free or in a chain already, and linking it a second time would
// hand one record out twice. Insertion is refused.
bool DictInsert(LoadRefDict&, CIAsset*, CAssetNotifierLoadRef*) { return false; }

// Emptying the table gives its records back to the pool, as a flush does.
void DictClear(LoadRefDict& dict) { dict.GetNotifier()->FlushPendingLoads(); }

// (dict, _) -> object, first record of the next chain; nil at the end. The
// next slot to look at is upvalue 1.
int DictNext(lua_State* state) {
  LoadRefDict* dict = CheckDict(state);
  int32_t slot = static_cast<int32_t>(lua_tointeger(state, lua_upvalueindex(1)));
  while (slot < dict->GetCapacity() && dict->IsEmptySlot(slot)) ++slot;
  if (slot >= dict->GetCapacity()) {
    lua_pushinteger(state, slot);
    lua_replace(state, lua_upvalueindex(1));
    lua_pushnil(state);
    return 1;
  }
  lua_pushinteger(state, slot + 1);
  lua_replace(state, lua_upvalueindex(1));
  PushEntry(state, *dict->EntryAt(slot));
  return 2;
}

int DictIter(lua_State* state) {
  CheckDict(state);
  lua_pushinteger(state, 0);
  lua_pushcclosure(state, DictNext, 1);
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 0);
  return 3;
}

void RegisterAssetNotifier(lua_State* state) {
  paLua::RegisterIAssetFirst(state);
  paLua::RegisterContainers(state);

  paLua::ReferenceClass<CAssetNotifierLoadRef>(state, &s_loadRefRecord, "CAssetNotifierLoadRef")
      .Field<&CAssetNotifierLoadRef::m_callbackRef>("callbackClosureRef")
      .Field<&CAssetNotifierLoadRef::m_cancelRef>("cancelCallbackClosureRef")
      .NativeProperty(static_cast<int32_t>(offsetof(CAssetNotifierLoadRef, m_callback)), "callbackFn",
                      PushFieldAddress, nullptr)
      .NativeProperty(static_cast<int32_t>(offsetof(CAssetNotifierLoadRef, m_cancelCallback)), "cancelCallbackFn",
                      PushFieldAddress, nullptr)
      .NativeProperty(static_cast<int32_t>(offsetof(CAssetNotifierLoadRef, m_userData)), "userdata",
                      PushPointerField, nullptr)
      .FieldReadOnly<&CAssetNotifierLoadRef::m_next>("next")
      .FieldReadOnly<&CAssetNotifierLoadRef::m_name>("alias")
      .End();

  paLua::ReferenceClass<LoadRefDict>(state, &s_loadRefDictRecord, "CAssetNotifierLoadRefDict")
      .Property<&DictCount>("count")
      .Property("asTable", DictAsTable)
      .Method("get", DictGet)
      .Method("at", DictAt)
      .Method("iter", DictIter)
      .Method<&DictInsert>("insert")
      .Method<&DictClear>("clear")
      .End();

  paLua::ReferenceClass<paAssetNotifier>(state, &s_notifierRecord, "CAssetNotifier")
      .Method("addCallback", NotifierAddCallback)
      .Method<&paAssetNotifier::PrintPendingLoads>("printPendingLoads")
      .Method("assetJoinIncrement", JoinIncrement)
      .Method("assetJoinDecrement", JoinDecrement)
      .Property<&GetLoadingRefs>("loadingRefs")
      .FieldReadOnly<&paAssetNotifier::m_joinTotal>("luaAssetJoinsCount")
      .Property("luaAssetJoinsCountDict", PushJoinCounts)
      .End();
}

paLuaBinder s_notifierBinder(&RegisterAssetNotifier);

}  // namespace
