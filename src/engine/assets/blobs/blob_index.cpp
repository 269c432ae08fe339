#include "engine/assets/blobs/blob_index.h"

#include <cstdio>
#include <cstring>

#include "engine/assets/blobs/blob_name_hash.h"
#include "engine/core/fatal_error.h"
#include "engine/core/io/file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"

void paBlobFatal(const char* what, const char* name) {
  fprintf(stderr, "Blob %s: %s\n", what, name ? name : "");
  fflush(stderr);
  paFatalStop();
}

paBlobIndex::paBlobIndex(CFileSystem* files, bool hashedNames) : m_files(files), m_hashedNames(hashedNames) {}

paBlobIndex::~paBlobIndex() {
  if (m_entries) paHeap::Free(m_entries);
}

int64_t paBlobIndex::Probe(uint64_t hash) const {
  if (m_slotCount == 0) return -1;
  const uint32_t folded = static_cast<uint32_t>(hash >> 32) ^ static_cast<uint32_t>(hash);
  int64_t slot = static_cast<int64_t>(folded % static_cast<uint64_t>(m_slotCount));
  for (int64_t visited = 0; visited < m_slotCount; ++visited) {
    const uint64_t there = m_entries[slot].hash;
    if (there == hash || there == 0) return slot;
    if (++slot == m_slotCount) slot = 0;
  }
  return -1;
}

void paBlobIndex::Reserve(int64_t count) {
  const int64_t slotCount = count * 100 / 75 > count + 1 ? count * 100 / 75 : count + 1;
  paBlobIndexEntry* old = m_entries;
  const int64_t oldSlots = m_slotCount;
  m_entries = static_cast<paBlobIndexEntry*>(paAlloc(static_cast<size_t>(slotCount) * sizeof(paBlobIndexEntry)));
  if (!m_entries) paFatalStop();
  memset(static_cast<void*>(m_entries), 0, static_cast<size_t>(slotCount) * sizeof(paBlobIndexEntry));
  m_slotCount = slotCount;
  m_limit = count;
  m_count = 0;
  for (int64_t i = 0; i < oldSlots; ++i) {
    if (old[i].hash != 0) Insert(old[i].hash, old[i].location);
  }
  if (old) paHeap::Free(old);
}

void paBlobIndex::Insert(uint64_t hash, const paBlobLocation& location) {
  int64_t slot = Probe(hash);
  if (slot >= 0 && m_entries[slot].hash == hash) {
    m_entries[slot].location = location;
    return;
  }
  if (m_count >= m_limit || slot < 0) {
    Reserve(m_limit > 0 ? m_limit * 2 : 1);
    slot = Probe(hash);
  }
  m_entries[slot].hash = hash;
  m_entries[slot].location = location;
  ++m_count;
}

bool paBlobIndex::AddEntries(const uint64_t* hashes, const paBlobLocation* locations, uint32_t count) {
  // Checked before anything is added, so that a refused set leaves the index
  // as it was.
  for (uint32_t i = 0; i < count; ++i) {
    if (hashes[i] == 0) return false;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (count != 0) Reserve(m_count + count);
  for (uint32_t i = 0; i < count; ++i) Insert(hashes[i], locations[i]);
  return true;
}

bool paBlobIndex::Lookup(uint64_t hash, paBlobLocation* location) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const int64_t slot = Probe(hash);
  if (slot < 0 || m_entries[slot].hash != hash || hash == 0) return false;
  *location = m_entries[slot].location;
  return true;
}

int32_t paBlobIndex::GetCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_count);
}

int32_t paBlobIndex::GetSlotCount() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int32_t>(m_slotCount);
}

namespace {

uint32_t ReadU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

}  // namespace

CFile* paBlobIndex::OpenPlain(const char* name, paBlobLocation* location) {
  paFixedString path;
  path.Format("%s.pc", name);
  CFile* file = m_files->Open(path.GetText(), false, kFileModeRead);
  if (!file) return nullptr;
  uint8_t header[kPlainBlobHeaderBytes];
  if (file->Read(header, kPlainBlobHeaderBytes) != kPlainBlobHeaderBytes || ReadU32(header) != kBlobMagic) {
    static_cast<void>(file->Close());
    return nullptr;
  }
  location->storedSize1 = ReadU32(header + 4);
  location->size1 = ReadU32(header + 8);
  location->storedSize2 = ReadU32(header + 12);
  location->size2 = ReadU32(header + 16);
  return file;
}

paBlobLocation paBlobIndex::Find(const char* name) {
  paBlobLocation location{};
  if (m_hashedNames) {
    if (!Lookup(paBlobNameHash(name), &location)) paBlobFatal("not in the data packs", name);
    return location;
  }
  CFile* file = OpenPlain(name, &location);
  if (!file) paBlobFatal("stored file missing or damaged", name);
  static_cast<void>(file->Close());
  return location;
}

CFile* paBlobIndex::Open(const char* name, paBlobLocation* location) {
  if (!m_hashedNames) {
    CFile* file = OpenPlain(name, location);
    if (!file) paBlobFatal("stored file missing or damaged", name);
    return file;
  }
  const uint64_t hash = paBlobNameHash(name);
  if (!Lookup(hash, location)) paBlobFatal("not in the data packs", name);
  const paBlobStoredName stored = paBlobStoredFileName(hash);
  CFile* file = m_files->Open(stored.GetText(), false, kFileModeRead);
  if (!file) paBlobFatal("stored file cannot be opened", name);
  return file;
}

bool paBlobIndex::Contains(const char* name) {
  if (m_hashedNames) {
    paBlobLocation location;
    return Lookup(paBlobNameHash(name), &location);
  }
  paFixedString path;
  path.Format("%s.pc", name);
  return m_files->Exists(path.GetText());
}

void paBlobIndex::GetSizes(const char* name, uint32_t* size1, uint32_t* size2) {
  const paBlobLocation location = Find(name);
  *size1 = location.size1;
  *size2 = location.size2;
}
