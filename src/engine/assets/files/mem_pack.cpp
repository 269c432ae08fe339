#include "engine/assets/files/mem_pack.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/files/mem_file_system.h"
#include "engine/core/io/file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "platform/windows/thread.h"

CMemPack::ChunkReader::ChunkReader(paJobPool* pool)
    : pages{std::make_unique<paMemPackPage>(pool), std::make_unique<paMemPackPage>(pool)},
      reader(pages[0].get(), pages[1].get()) {}

CMemPack::CMemPack(paMemFileSystem* owner, const paString& name, paJobPool* pool)
    : m_owner(owner), m_name(name), m_pool(pool) {}

CMemPack::~CMemPack() {
  Unload();
  if (m_orderFile) (void)m_orderFile->Close();
}

bool CMemPack::IsFinishedLoading() {
  if (m_owner) m_owner->PollPendingLoads();
  return m_image != nullptr || m_failed;
}

bool CMemPack::Install(uint8_t* image, uint32_t imageSize, paMemPackImageCheck& checked) {
  auto reader = std::make_unique<ChunkReader>(m_pool);
  // The image itself stands for the compressed data: chunk offsets are from
  // its start.
  const paMemPackCheck opened =
      reader->reader.Open(GetName(), image, imageSize, checked.chunkTable.get(), checked.chunkCount);
  if (!opened.accepted) {
    Fail(opened.reason.GetText());
    return false;
  }
  m_reader = std::move(reader);
  m_image = image;
  m_entries = checked.entries;
  m_entryCount = checked.entryCount;
  m_chunkTable = std::move(checked.chunkTable);
  return true;
}

void CMemPack::Fail(const char* reason) {
  m_failed = true;
  m_failure.Assign(reason);
  fprintf(stderr, "Warning: %s\n", m_failure.GetText());
}

void CMemPack::Unload() {
  m_reader.reset();  // the page buffers wait for their jobs
  if (m_image) paHeap::Free(m_image);
  m_image = nullptr;
  m_entries = nullptr;
  m_entryCount = 0;
  m_chunkTable.reset();
}

int32_t CMemPack::ReadMember(const paMemPackEntry& entry, int64_t position, void* buffer, int32_t count) {
  if (!m_reader || count <= 0) return 0;
  return m_reader->reader.Read(entry.offset, static_cast<int32_t>(position), buffer, count);
}

void CMemPack::OnFileOpened(const char* path) {
  m_holds.fetch_add(1, std::memory_order_acq_rel);
  if (m_openFiles.fetch_add(1, std::memory_order_acq_rel) == 0) {
    m_firstOpener.store(static_cast<int32_t>(platform::GetCurrentThreadId()), std::memory_order_release);
  }
  if (m_orderFile) {
    m_orderFile->Write(path, static_cast<int32_t>(strlen(path)));
    m_orderFile->Write("\n", 1);
  }
}

void CMemPack::OnFileClosed() {
  if (m_openFiles.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    m_firstOpener.store(-1, std::memory_order_release);
  }
}

// ---------------------------------------------------------------------------
// Script face: "CMemPack", an asset with nothing of its own.

namespace {

constinit paLuaClassRecord s_memPackRecord;

}  // namespace

paLuaClassRecord* paLua::GetMemPackRecord() { return &s_memPackRecord; }

void paLua::RegisterMemPack(lua_State* state) {
  paLua::RegisterIAssetFirst(state);
  paLua::ReferenceClass<CMemPack>(state, &s_memPackRecord, "CMemPack", paLua::GetIAssetRecord()).End();
}

namespace {

paLuaBinder s_memPackBinder(&paLua::RegisterMemPack);

}  // namespace
