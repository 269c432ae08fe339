#include "engine/luabind/lua_memory_tracer.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/io/file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_runtime.h"

namespace {

CLuaMemoryTracer* s_engineTracer = nullptr;

// Sizes in the records and amounts in the tree are int32: a larger value is
// held at the nearest bound rather than wrapped into a wrong sign.
int32_t ToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

int64_t ToInt64(size_t value) { return value > static_cast<size_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value); }

uint64_t AddressOf(const void* block) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)); }

// The file's writer: items go through a buffer that is handed to the file
// whenever the next item would not fit; an item larger than the buffer goes
// to the file directly. Remembers whether any write fell short.
class TraceFileWriter {
 public:
  explicit TraceFileWriter(CFile* file) : m_file(file) {}

  void WriteInt32(int32_t value) {
    uint8_t bytes[4];
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    WriteItem(bytes, 4);
  }

  void WriteItem(const void* data, int32_t bytes) {
    if (bytes <= 0) return;
    if (m_used + bytes > CLuaMemoryTracer::kWriteBufferBytes) Flush();
    if (bytes > CLuaMemoryTracer::kWriteBufferBytes) {
      WriteToFile(data, bytes);
      return;
    }
    memcpy(m_buffer + m_used, data, static_cast<size_t>(bytes));
    m_used += bytes;
  }

  void Flush() {
    if (m_used > 0) WriteToFile(m_buffer, m_used);
    m_used = 0;
  }

  bool Failed() const { return m_failed; }

 private:
  void WriteToFile(const void* data, int32_t bytes) {
    if (m_file->Write(data, bytes) != bytes) m_failed = true;
  }

  CFile* m_file;
  int32_t m_used = 0;
  bool m_failed = false;
  uint8_t m_buffer[CLuaMemoryTracer::kWriteBufferBytes];
};

// The names' map of a dump: every name once, written in the map's order.
struct paTraceName {
  paString name;
};

}  // namespace

CLuaMemoryTracer::~CLuaMemoryTracer() {
  Remove(GetHookedState());
  if (s_engineTracer == this) s_engineTracer = nullptr;
}

void CLuaMemoryTracer::SetEngineInstance(CLuaMemoryTracer* tracer) { s_engineTracer = tracer; }
CLuaMemoryTracer* CLuaMemoryTracer::GetEngineInstance() { return s_engineTracer; }

// ---------------------------------------------------------------------------
// Installation

bool CLuaMemoryTracer::Install(lua_State* state) {
  if (IsActive()) return true;
  if (!state || !m_tree.Create()) return false;
  m_generation = 0;
  HookAllocator(state, &Hook, this);
  return true;
}

void CLuaMemoryTracer::Remove(lua_State*) {
  if (!IsActive()) return;
  UnhookAllocator();
  FreeRecords();
  m_tree.Destroy();
}

void CLuaMemoryTracer::FreeRecords() {
  for (paLuaTraceRecord* head : m_chains) {
    while (head) {
      paLuaTraceRecord* previous = head->previous;
      paHeap::Free(head);
      head = previous;
    }
  }
  m_chains.Release();
  m_blocks.Destroy();
}

// ---------------------------------------------------------------------------
// The hook

void* CLuaMemoryTracer::Hook(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* tracer = static_cast<CLuaMemoryTracer*>(userData);
  if (!tracer->IsActive()) return tracer->Forward(block, oldSize, newSize);
  // A release of a block never seen is dropped, so its path is not needed.
  // Otherwise the path is found before the call goes on, while the stack it
  // walks is intact (the block may be the Lua stack itself).
  const bool release = newSize == 0;
  const bool known = release && block && tracer->m_blocks.Find(AddressOf(block)) != nullptr;
  paLuaCallPathNode* leaf = !release || known ? tracer->m_tree.FindPath(tracer->GetHookedState()) : nullptr;
  void* result = tracer->Forward(block, oldSize, newSize);
  // A failed allocation changed nothing: the old block is still the live one.
  if (!release && !result) return result;
  if (release && !known) return result;
  tracer->Record(block, result, oldSize, newSize, leaf);
  return result;
}

void CLuaMemoryTracer::Record(void* oldBlock, void* newBlock, size_t oldSize, size_t newSize,
                              paLuaCallPathNode* leaf) {
  auto* record = static_cast<paLuaTraceRecord*>(paTryAllocAligned(sizeof(paLuaTraceRecord), alignof(paLuaTraceRecord)));
  if (record) *record = {paLuaTraceKind::New, m_generation, ToInt32(ToInt64(newSize)), leaf, nullptr};

  if (newSize == 0) {
    // A release: the block leaves the map whether or not its record could
    // be kept.
    paLuaTracedBlock* entry = m_blocks.Find(AddressOf(oldBlock));
    if (!entry) {
      if (record) paHeap::Free(record);
      return;
    }
    const int32_t chain = entry->chain;
    m_blocks.RemoveEntry(entry);
    if (!record) return;
    record->kind = paLua::IsCollecting() ? paLuaTraceKind::ReleaseDuringCollection : paLuaTraceKind::Release;
    record->previous = m_chains[chain];
    m_chains[chain] = record;
    return;
  }

  paLuaTracedBlock* entry = oldSize == 0 || !oldBlock ? nullptr : m_blocks.Find(AddressOf(oldBlock));
  if (oldSize != 0 && oldBlock) {
    if (record) record->kind = paLuaTraceKind::Resize;
    if (entry) {
      // A resize of a known block: one lineage, which follows the block
      // when it moves.
      paLuaCallPathTree::AddAmount(leaf, ToInt32(ToInt64(newSize) - ToInt64(oldSize)));
      const int32_t chain = entry->chain;
      if (newBlock != oldBlock) {
        m_blocks.RemoveEntry(entry);
        m_blocks.FindOrAdd(AddressOf(newBlock))->chain = chain;
      }
      if (!record) return;
      record->previous = m_chains[chain];
      m_chains[chain] = record;
      return;
    }
  }
  // A new block, or a resize of a block never seen (made before the
  // installation), which starts a lineage of its own.
  paLuaCallPathTree::AddAmount(leaf, ToInt32(ToInt64(newSize)));
  if (record && !StartChain(newBlock, record)) paHeap::Free(record);
}

bool CLuaMemoryTracer::StartChain(void* block, paLuaTraceRecord* record) {
  const int32_t chain = m_chains.GetCount();
  if (!m_chains.TryPushBack(record)) return false;
  m_blocks.FindOrAdd(AddressOf(block))->chain = chain;
  return true;
}

// ---------------------------------------------------------------------------
// The dump

CLuaMemoryTracer::FileName CLuaMemoryTracer::MakeFileName() {
  FileName name{};
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  snprintf(name.text, sizeof(name.text), "%04d%02d%02d_%02d%02d.garbageprofile", local.tm_year + 1900,
           local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  return name;
}

bool CLuaMemoryTracer::Dump(CFileSystem* files) {
  if (!IsActive()) return false;
  return DumpTo(files, MakeFileName().text);
}

bool CLuaMemoryTracer::DumpTo(CFileSystem* files, const char* fileName) {
  if (!IsActive() || !files || !fileName) return false;
  CFile* file = files->Open(fileName, true, kFileModeWrite);
  if (!file) return false;
  TraceFileWriter writer(file);

  // Every node's name once, "main" first in, in the names' map order.
  paTypedMap<paNameHashMap, paTraceName> names;
  names.FindOrAdd(paLuaCallPathTree::GetRootName());
  paVector<const paLuaCallPathNode*> pending;
  if (m_tree.GetRoot()) pending.PushBackOrStop(m_tree.GetRoot());
  while (!pending.IsEmpty()) {
    const paLuaCallPathNode* node = pending[pending.GetCount() - 1];
    (void)pending.RemoveAt(pending.GetCount() - 1);
    names.FindOrAdd(node->GetName());
    node->ForEachChild([&pending](const paLuaCallPathNode& child) { pending.PushBackOrStop(&child); });
  }
  pending.Release();
  writer.WriteInt32(names.GetCount());
  names.ForEach([&writer](const paTraceName& entry) {
    writer.WriteInt32(static_cast<int32_t>(entry.name.GetHash()));
    writer.WriteInt32(entry.name.GetLength());
    writer.WriteItem(entry.name.GetText(), entry.name.GetLength());
  });

  const int32_t rootId = static_cast<int32_t>(paLuaCallPathTree::GetRootName().GetHash());
  writer.WriteInt32(m_chains.GetCount());
  for (const paLuaTraceRecord* head : m_chains) {
    for (const paLuaTraceRecord* record = head; record; record = record->previous) {
      writer.WriteInt32(record->generation);
      writer.WriteInt32(static_cast<int32_t>(record->kind));
      writer.WriteInt32(record->size);
      if (!record->node) writer.WriteInt32(rootId);
      for (const paLuaCallPathNode* node = record->node; node; node = node->GetParent()) {
        writer.WriteInt32(static_cast<int32_t>(node->GetName().GetHash()));
      }
    }
    writer.WriteInt32(-1);
  }
  writer.Flush();
  const bool written = !writer.Failed();
  const bool closed = file->Close();
  return written && closed;
}
