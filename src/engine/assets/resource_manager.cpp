#include "engine/assets/resource_manager.h"

#include <lua.hpp>

#include <cstdio>

#include "engine/assets/asset_notifier.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"
#include "platform/windows/thread.h"

paResourceManager::paResourceManager(const char* name, paBlobManager* blobs, paAssetListener* listener)
    : m_loaded(kLoadedGrowStep),
      m_pending(kPendingGrowStep),
      m_blobs(blobs),
      m_name(paString::FromCString(name)),
      m_listener(listener) {
  if (!m_loaded.Reserve(kLoadedReserve) || !m_pending.Reserve(kPendingReserve)) paFatalStop();
  m_pendingList.SetGrowStep(kPendingGrowStep);
  if (!m_pendingList.Reserve(kPendingReserve)) paFatalStop();
}

paResourceManager::~paResourceManager() {
  if (m_blobs) {
    FlushPendingLoads();
  } else {
    // Without the reader nothing tells whether a read still writes into a
    // buffer of ours: the records go, their blocks are left alone.
    for (paPendingResource* record : m_pendingList) {
      if (record->resource) delete record->resource;
      delete record;
    }
    m_pendingList.Clear();
    m_pending.Clear();
  }
  m_loaded.ForEach([](LoadedEntry& entry) {
    delete entry.resource;
    if (!entry.callerBuffer && entry.buffer) paHeap::Free(entry.buffer);
  });
  m_loaded.Clear();
}

paString paResourceManager::NormaliseName(const char* name) {
  paFixedString lower(name ? name : "");
  lower.ToLower();
  return lower.ToString();
}

paResource* paResourceManager::Load(const char* name, void* buffer, int32_t size) {
  const paString key = NormaliseName(name);
  if (LoadedEntry* loaded = m_loaded.Find(key)) {
    ++loaded->count;
    return loaded->resource;
  }
  if (PendingEntry* pending = m_pending.Find(key)) {
    ++pending->record->count;
    return pending->record->resource;
  }
  if (!m_blobs) paFatalStop();
  const paBlobLocation location = m_blobs->GetIndex().Find(key.GetText());

  auto* record = new paPendingResource;
  record->name = key;
  record->resource = CreateResource(key);
  record->count = 1;
  if (buffer) {
    record->buffer = buffer;
    record->size = size > 0 ? size : 0;
    record->callerBuffer = true;
  } else if (location.size1 <= static_cast<uint32_t>(INT32_MAX)) {
    // A part of 0 bytes still gets a block: the data pointer marks arrival.
    record->size = static_cast<int32_t>(location.size1);
    record->buffer = paTryAllocAligned(location.size1 > 0 ? location.size1 : 16, 16);
  }
  if (!record->buffer) {
    record->unreadable = true;
    fprintf(stderr, "Warning: resource %s cannot be read: its %u bytes do not fit in memory\n", key.GetText(),
            location.size1);
    fflush(stderr);
  } else {
    m_blobs->RequestReadInto(record->request, key.GetText(), record->buffer, static_cast<uint32_t>(record->size),
                             nullptr, 0, false, 0, 0);
  }
  m_pendingList.PushBackOrStop(record);
  m_pending.FindOrAdd(key)->record = record;
  return record->resource;
}

void paResourceManager::Unload(paResource* resource) {
  if (!resource) return;
  const paString key = NormaliseName(resource->GetName());
  if (LoadedEntry* loaded = m_loaded.Find(key)) {
    if (loaded->resource != resource || --loaded->count > 0) return;
    void* buffer = loaded->callerBuffer ? nullptr : loaded->buffer;
    m_loaded.RemoveEntry(loaded);
    delete resource;
    if (buffer) paHeap::Free(buffer);
    return;
  }
  PendingEntry* pending = m_pending.Find(key);
  if (!pending || pending->record->resource != resource) return;
  paPendingResource& record = *pending->record;
  if (--record.count > 0) return;
  // The record waits for its read in the list only: a later Load of the
  // name makes a new one rather than finding a record without a resource.
  m_pending.RemoveEntry(pending);
  record.resource = nullptr;
  if (m_listener) m_listener->OnAssetReleased(resource);
  delete resource;
}

void paResourceManager::Update() {
  // A callback that calls Update again finds this pass still running.
  if (m_updating) return;
  m_updating = true;
  // Newest first. Loads made by callbacks append records past the walk; the
  // indexes below it do not move.
  for (int32_t i = m_pendingList.GetCount(); i-- > 0;) {
    paPendingResource* record = m_pendingList[i];
    bool failed = record->unreadable;
    if (!failed) {
      const int32_t answer = record->request.Poll();
      if (answer == 2 && record->request.HasFailed()) {
        failed = true;
      } else if (answer != 1) {
        // In flight, or the reader is stopping: FlushPendingLoads ends it.
        continue;
      }
    }
    ForgetPending(*record);
    if (failed) {
      EndFailed(*record);
    } else if (record->count > 0) {
      AddLoaded(*record, false);
      record->resource->OnDataLoaded(record->buffer, record->size);
      if (m_listener) m_listener->OnAssetLoaded(record->resource);
    } else {
      if (m_listener) m_listener->OnAssetReleased(nullptr);
      FreeBuffer(*record);
    }
    m_pendingList.RemoveAt(i);
    delete record;
  }
  m_updating = false;
}

void paResourceManager::FlushPendingLoads() {
  // Taken whole first: ending a record tells the listener, whose callbacks
  // may load again.
  paVector<paPendingResource*> records(m_pendingList);
  m_pendingList.Clear();
  for (paPendingResource* record : records) {
    WaitForRead(*record);
    ForgetPending(*record);
    EndFailed(*record);
    delete record;
  }
}

int32_t paResourceManager::GetFileSize(const char* name) {
  if (!m_blobs) paFatalStop();
  const paString key = NormaliseName(name);
  const uint32_t size = m_blobs->GetIndex().Find(key.GetText()).size1;
  return size > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(size);
}

int32_t paResourceManager::GetReferenceCount(const char* name) {
  const paString key = NormaliseName(name);
  if (const LoadedEntry* loaded = m_loaded.Find(key)) return loaded->count;
  if (const PendingEntry* pending = m_pending.Find(key)) return pending->record->count;
  return 0;
}

bool paResourceManager::IsLoaded(const char* name) { return m_loaded.Find(NormaliseName(name)) != nullptr; }

void paResourceManager::WaitForRead(paPendingResource& record) {
  if (record.unreadable || !m_blobs) return;
  for (;;) {
    const int32_t answer = record.request.Poll();
    if (answer == 1) return;
    if (answer == 2) {
      // Once stopping, polls answer 2 while a read that had started may
      // still be writing: its slot keeps the request's handle until then.
      const int32_t handle = record.request.GetHandle();
      if (handle == 0) return;
      const paBlobReadSlot& slot = m_blobs->GetReader().GetSlot(handle);
      if (slot.handle.load(std::memory_order_acquire) != handle) return;
    }
    platform::Sleep(1);
  }
}

void paResourceManager::AddLoaded(paPendingResource& record, bool failed) {
  bool added = false;
  LoadedEntry* entry = m_loaded.FindOrAdd(record.name, added);
  // No loaded entry exists for a pending name: Load looks there first.
  if (!added) paFatalStop();
  entry->resource = record.resource;
  entry->count = record.count;
  entry->buffer = failed ? nullptr : record.buffer;
  entry->size = failed ? 0 : record.size;
  entry->callerBuffer = record.callerBuffer;
  entry->failed = failed;
}

void paResourceManager::FreeBuffer(paPendingResource& record) {
  if (!record.callerBuffer && record.buffer) paHeap::Free(record.buffer);
  record.buffer = nullptr;
}

void paResourceManager::ForgetPending(paPendingResource& record) {
  PendingEntry* entry = m_pending.Find(record.name);
  if (entry && entry->record == &record) m_pending.RemoveEntry(entry);
}

void paResourceManager::EndFailed(paPendingResource& record) {
  FreeBuffer(record);
  if (record.count > 0 && record.resource) {
    // Finished first, so that a callback added from a cancel callback runs
    // at once instead of waiting for ever.
    record.resource->OnLoadFailed();
    AddLoaded(record, true);
    if (m_listener) m_listener->OnAssetReleased(record.resource);
  } else if (m_listener) {
    m_listener->OnAssetReleased(nullptr);
  }
}

// ---------------------------------------------------------------------------
// Script face: the four methods of the concrete managers' classes.

namespace paLua::detail {

// manager:load(name [, buffer (light userdata) [, size]]) -> the resource.
int ResourceLoad(lua_State* state, paResourceManager& manager) {
  const char* name = luaL_checkstring(state, 2);
  void* buffer = nullptr;
  int32_t size = 0;
  if (!lua_isnoneornil(state, 3)) {
    luaL_checktype(state, 3, LUA_TLIGHTUSERDATA);
    buffer = lua_touserdata(state, 3);
    size = static_cast<int32_t>(paLua::CheckIntegerIn(state, 4, 0, INT32_MAX));
  }
  paResource* resource = manager.Load(name, buffer, size);
  paLuaStack<CIAsset*>::Push(state, resource);
  return 1;
}

paResource* CheckResource(lua_State* state, int index) {
  auto* resource = dynamic_cast<paResource*>(paLuaStack<CIAsset*>::Get(state, index));
  if (!resource) luaL_argerror(state, index, "not a resource");
  return resource;
}

int ResourceUnload(lua_State* state, paResourceManager& manager) {
  manager.Unload(CheckResource(state, 2));
  return 0;
}

// manager:addCallback(resource, function [, cancel [, name]]).
int ResourceAddCallback(lua_State* state, paResourceManager& manager) {
  CIAsset* resource = CheckResource(state, 2);
  auto* notifier = dynamic_cast<paAssetNotifier*>(manager.GetListener());
  if (!notifier) luaL_error(state, "addCallback: the manager has no asset notifier");
  if (!lua_isnoneornil(state, 5)) luaL_checkstring(state, 5);
  paLua::AddScriptCallback(state, *notifier, resource, 3, 4);
  return 0;
}

int ResourceGetSize(lua_State* state, paResourceManager& manager) {
  lua_pushinteger(state, manager.GetFileSize(luaL_checkstring(state, 2)));
  return 1;
}

}  // namespace paLua::detail
