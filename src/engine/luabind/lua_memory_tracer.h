#pragma once

#include <cstddef>
#include <cstdint>
#include <lua.hpp>

#include "engine/core/containers/dict64.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_call_path_tree.h"
#include "engine/luabind/lua_profiler.h"

class CFileSystem;

// What happened to a block.
enum class paLuaTraceKind : int32_t {
  New = 0,
  Resize = 1,
  Release = 2,
  ReleaseDuringCollection = 3,  // while an explicit collection ran (paLua::IsCollecting)
};

// One event in the life of a block. The records of one block lineage form a
// chain from the newest back to the first.
struct paLuaTraceRecord {
  paLuaTraceKind kind;
  int32_t generation;  // the frame since installation
  int32_t size;        // after the event; 0 for a release
  paLuaCallPathNode* node;     // the innermost level of the event's call path
  paLuaTraceRecord* previous;  // the older record of the same lineage, or null
};

// The block map's entry: a live block's address and its chain.
struct paLuaTracedBlock {
  uint64_t address;
  int32_t chain;
};

// Records the history of every Lua block: its creation, its resizes and its
// release, each with the frame number and the call path, and writes it with
// the paths' names to a ".garbageprofile" file. See lua_profiler.h.
//
// The file: little-endian int32 values, no header. The name count N, then N
// names (the interned name's stored hash as its id, the byte length, the
// bytes); the chain count M, then M chains, each its records from the newest
// to the oldest (generation, kind, size, then the name ids of the call path
// from the innermost level up to "main", which ends it) and -1.
class CLuaMemoryTracer : public CILuaProfiler {
 public:
  // The file is written through a buffer of this many bytes.
  static constexpr int32_t kWriteBufferBytes = 8191;

  CLuaMemoryTracer() = default;
  // Removes the hook when still installed.
  ~CLuaMemoryTracer() override;

  // Also starts the generation from 0.
  [[nodiscard]] bool Install(lua_State* state) override;
  // Also frees every record and forgets every block.
  void Remove(lua_State* state) override;

  bool IsActive() const { return GetHookedState() != nullptr; }

  // The frame step: the owner adds 1 to the generation once a frame.
  void AdvanceGeneration() { ++m_generation; }
  int32_t GetGeneration() const { return m_generation; }

  // Writes "%04d%02d%02d_%02d%02d.garbageprofile" (local year, month, day,
  // hour, minute) on `files`. False, writing nothing, when not installed or
  // when the file cannot be opened; false too when a write falls short.
  [[nodiscard]] bool Dump(CFileSystem* files);
  // The same into the file `fileName` on `files`.
  [[nodiscard]] bool DumpTo(CFileSystem* files, const char* fileName);

  // The file name Dump uses now.
  struct FileName {
    char text[64];
  };
  static FileName MakeFileName();

  // What was gathered, for native callers and tests.
  paLuaCallPathNode* GetRoot() const { return m_tree.GetRoot(); }
  int32_t GetChainCount() const { return m_chains.GetCount(); }
  const paLuaTraceRecord* GetChain(int32_t index) const { return m_chains[index]; }
  int32_t GetLiveBlockCount() const { return m_blocks.GetCount(); }

  // The tracer scripts get from "getMemoryTracer" (null: they get nil).
  static void SetEngineInstance(CLuaMemoryTracer* tracer);
  static CLuaMemoryTracer* GetEngineInstance();

 private:
  static void* Hook(void* userData, void* block, size_t oldSize, size_t newSize);
  void Record(void* oldBlock, void* newBlock, size_t oldSize, size_t newSize, paLuaCallPathNode* leaf);
  // Starts a chain for `block` with `record`; false (the record not kept)
  // when the chain list cannot grow.
  bool StartChain(void* block, paLuaTraceRecord* record);
  void FreeRecords();

  paTypedMap<paDict64, paLuaTracedBlock> m_blocks{0, paDict64::kDouble};
  paVector<paLuaTraceRecord*> m_chains;
  paLuaCallPathTree m_tree;
  int32_t m_generation = 0;
};
