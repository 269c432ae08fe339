#include "engine/assets/blobs/blob_manager.h"

#include <lua.hpp>

#include <cstring>

#include "engine/core/io/file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

paBlobManager::paBlobManager(CFileSystem* blobFiles, bool hashedNames, paJobPool* pool)
    : m_blobFiles(blobFiles),
      m_reader(std::make_unique<paBlobReader>(&m_index, pool, hashedNames)),
      m_index(blobFiles, hashedNames),
      m_indexFiles(blobFiles),
      m_hashedNames(hashedNames) {}

paBlobManager::~paBlobManager() { m_reader.reset(); }

namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Reads all `bytes` or answers false (a read that brings nothing ends it).
bool ReadAll(CFile* file, uint8_t* destination, uint32_t bytes) {
  uint32_t got = 0;
  while (got < bytes) {
    const int32_t read = file->Read(destination + got, static_cast<int32_t>(bytes - got));
    if (read <= 0) return false;
    got += static_cast<uint32_t>(read);
  }
  return true;
}

bool LoadBlobset(paBlobIndex& index, CFile* file) {
  uint8_t header[kBlobSetHeaderBytes];
  if (!ReadAll(file, header, sizeof(header)) || ReadU32(header) != kBlobMagic) return false;
  const uint32_t count = ReadU32(header + 4);
  if (count == 0) return true;
  const uint64_t bytes = uint64_t{count} * (sizeof(uint64_t) + sizeof(paBlobLocation));
  if (bytes > static_cast<uint64_t>(INT32_MAX)) return false;
  // A count the file cannot hold is refused before its block is asked for.
  const int64_t fileSize = file->GetOwner() ? file->GetOwner()->GetSize(file) : -1;
  if (fileSize >= 0 && static_cast<uint64_t>(fileSize) < kBlobSetHeaderBytes + bytes) return false;
  auto* block = static_cast<uint8_t*>(paTryAllocAligned(static_cast<size_t>(bytes), 16));
  if (!block) return false;
  bool added = false;
  if (ReadAll(file, block, static_cast<uint32_t>(bytes))) {
    // Hashes, then the location records, both little-endian like the host.
    const auto* hashes = reinterpret_cast<const uint64_t*>(block);
    const auto* locations = reinterpret_cast<const paBlobLocation*>(block + uint64_t{count} * sizeof(uint64_t));
    added = index.AddEntries(hashes, locations, count);
  }
  paHeap::Free(block);
  return added;
}

}  // namespace

bool paBlobManager::AddBlobset(const char* name) {
  if (!name || !m_indexFiles->Exists(name)) return false;
  CFile* file = m_indexFiles->Open(name, false, kFileModeRead);
  if (!file) return false;
  const bool added = LoadBlobset(m_index, file);
  static_cast<void>(file->Close());
  return added;
}

void paBlobManager::Queue(paBlobReadRequest& out, paBlobReadSlot* slot, const char* name, bool priority) {
  strncpy(slot->fileName, name, paBlobReadSlot::kNameBytes - 1);
  out.m_manager = this;
  out.m_failed = false;
  const int32_t handle = slot->handle.load(std::memory_order_relaxed);
  out.m_handle = m_reader->QueueRequestSlot(slot, priority) ? handle : 0;
}

paBlobReadRequest& paBlobManager::RequestRead(paBlobReadRequest& out, const char* name, int32_t alignment,
                                              bool priority) {
  static_cast<void>(m_index.Find(name));
  paBlobReadSlot* slot = m_reader->AllocRequestSlot();
  slot->alignment = alignment;
  Queue(out, slot, name, priority);
  return out;
}

paBlobReadRequest& paBlobManager::RequestReadInto(paBlobReadRequest& out, const char* name, void* part1,
                                                  uint32_t part1Size, void* part2, uint32_t part2Size,
                                                  bool priority, int32_t windowLength, uint64_t windowOffset) {
  paBlobReadSlot* slot = m_reader->AllocRequestSlot();
  paDataBuffer wrapped = paDataBuffer::Wrap(part1, part1 ? part1Size : 0);
  slot->part1.MoveAssign(wrapped);
  slot->part2.Wrap(part2, part2 ? part2Size : 0);
  slot->windowLength = windowLength;
  slot->windowOffset = windowOffset;
  Queue(out, slot, name, priority);
  return out;
}

int32_t paBlobReadRequest::Poll() {
  if (m_handle == 0 || !m_manager) return 2;
  return m_manager->GetReader().Poll(*this);
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_blobManagerRecord;

}  // namespace

template <>
struct paLuaClassOf<paBlobManager> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_blobManagerRecord; }
};

namespace {

// Kept for the scripts that still call them; reading has no delay, timing
// log or listing to change.
void SetReadDelay(paBlobManager&, double) {}
void LogReadTimes(paBlobManager&, bool) {}
void PrintLoadedBlobs(paBlobManager&) {}

bool AddBlobset(paBlobManager& manager, const char* name) { return manager.AddBlobset(name); }

void RegisterBlobManager(lua_State* state) {
  paLua::ReferenceClass<paBlobManager>(state, &s_blobManagerRecord, "CBlobManager")
      .Method<&AddBlobset>("addBlobset")
      .Method<&SetReadDelay>("setReadDelay")
      .Method<&LogReadTimes>("logReadTimes")
      .Method<&PrintLoadedBlobs>("printLoadedBlobs")
      .End();
}

paLuaBinder s_blobManagerBinder(&RegisterBlobManager);

}  // namespace

namespace paLua {
paLuaClassRecord* GetBlobManagerRecord() { return &s_blobManagerRecord; }
}  // namespace paLua
