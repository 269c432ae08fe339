#include "engine/assets/files/mem_file_system.h"

#include <cstring>
#include <thread>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/containers/vector.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/text/fixed_string.h"

paMemFileSystem::paMemFileSystem(paBlobManager* blobs, CFileSystem* base, paJobPool* pool, paAssetListener* listener,
                                 const paString& orderFilter)
    : m_blobs(blobs), m_pool(pool), m_listener(listener), m_base(base), m_orderFilter(orderFilter) {
  // Room for the packs the game loads at start-up and more; failing to
  // reserve only means growing later.
  (void)m_packs.Reserve(256);
  (void)m_pending.Reserve(256);
}

paMemFileSystem::~paMemFileSystem() {
  ReleaseAll();
  FlushPendingLoads();
}

// ---------------------------------------------------------------------------
// Packs

namespace {

// The pack map's key: the name lower-cased, nothing else changed.
paString PackKey(const char* name) {
  paFixedString lowered(name ? name : "");
  lowered.ToLower();
  return lowered.ToString();
}

}  // namespace

CMemPack* paMemFileSystem::LoadPack(const char* name) {
  const paString key = PackKey(name);
  bool added = false;
  PackSlot* slot = m_packs.FindOrAdd(key, added);
  if (!added) {
    ++slot->pack->m_requestCount;
    return slot->pack;
  }
  auto* pack = new CMemPack(this, key, m_pool);
  slot->pack = pack;
  ++pack->m_requestCount;

  paFixedString reason;
  if (!m_blobs) {
    pack->Fail(reason.Format("memory pack \"%s\": the memory file system has been released", key.GetText()).GetText());
    return pack;
  }
  uint32_t size1 = 0;
  uint32_t size2 = 0;
  m_blobs->GetIndex().GetSizes(key.GetText(), &size1, &size2);
  const uint64_t size = static_cast<uint64_t>(size1) + size2;
  auto* buffer = size <= UINT32_MAX ? static_cast<uint8_t*>(paTryAllocAligned(size ? size : 1, 16)) : nullptr;
  if (!buffer) {
    pack->Fail(reason.Format("memory pack \"%s\": no memory for its %llu bytes", key.GetText(),
                             static_cast<unsigned long long>(size))
                   .GetText());
    return pack;
  }

  auto* load = new PendingLoad{pack, buffer, static_cast<uint32_t>(size), {}};
  m_blobs->RequestReadInto(load->request, key.GetText(), buffer, load->size, nullptr, 0, false, 0, 0);
  PendingSlot* pending = m_pending.FindOrAdd(key, added);
  if (!added) Drop(pending->load);  // a record the map still had under the name
  pending->load = load;

  if (!m_orderFilter.IsEmpty() && strstr(key.GetText(), m_orderFilter.GetText())) {
    const char* text = key.GetText();
    const char* file = text;
    for (const char* c = text; *c; ++c) {
      if (*c == '/' || *c == '\\') file = c + 1;
    }
    paFixedString orderName;
    orderName.Format("%s.order", file);
    pack->m_orderFile = Open(orderName.GetText(), true, kFileModeWrite);
  }
  return pack;
}

void paMemFileSystem::PollPendingLoads() {
  if (m_pending.GetCount() == 0) return;
  // Each request is polled once; the loads that ended are finished after
  // the walk, looked up again by name, since the listener may load and
  // release packs (and poll again) meanwhile.
  struct Ended {
    paString name;
    int32_t answer;
  };
  paVector<Ended> ended;
  m_pending.ForEach([&ended](PendingSlot& slot) {
    const int32_t answer = slot.load->request.Poll();
    if (answer != 0) ended.PushBackOrStop({slot.name, answer});
  });

  for (const Ended& end : ended) {
    PendingSlot* slot = m_pending.Find(end.name);
    if (!slot) continue;
    PendingLoad* load = slot->load;
    m_pending.RemoveEntry(slot);
    CMemPack* pack = load->pack;
    if (end.answer == 1) {
      paMemPackImageCheck checked = paCheckMemPackImage(pack->GetName(), load->buffer, load->size);
      if (!checked.check.accepted) {
        pack->Fail(checked.check.reason.GetText());
      } else if (pack->Install(load->buffer, load->size, checked)) {
        load->buffer = nullptr;  // the pack's image now
        Index(pack);
      }
    } else {
      paFixedString reason;
      pack->Fail(reason
                     .Format("memory pack \"%s\": %s", pack->GetName(),
                             load->request.HasFailed() ? "its read failed" : "its read was stopped")
                     .GetText());
    }
    if (load->buffer) paHeap::Free(load->buffer);
    delete load;
    if (m_listener) m_listener->OnAssetLoaded(pack);
  }
}

void paMemFileSystem::ReleasePack(CMemPack* pack) {
  if (!pack || --pack->m_requestCount > 0) return;
  PackSlot* slot = m_packs.Find(pack->GetNameString());
  if (!slot || slot->pack != pack) return;
  m_packs.RemoveEntry(slot);

  // A read still in flight writes into the load's buffer: it is waited for
  // before the buffer goes.
  bool cancelled = false;
  PendingSlot* pending = m_pending.Find(pack->GetNameString());
  if (pending && pending->load->pack == pack) {
    PendingLoad* load = pending->load;
    m_pending.RemoveEntry(pending);
    Drop(load);
    cancelled = true;
  }
  Unindex(pack);
  if (cancelled && m_listener) m_listener->OnAssetReleased(pack);
  Unhold(pack);
}

void paMemFileSystem::ReleaseAll() {
  while (m_packs.GetCount() > 0) {
    CMemPack* first = nullptr;
    m_packs.ForEach([&first](PackSlot& slot) {
      first = slot.pack;
      return false;
    });
    first->m_requestCount = 1;
    ReleasePack(first);
  }
  m_blobs = nullptr;
}

void paMemFileSystem::FlushPendingLoads() {
  paVector<PendingLoad*> loads;
  m_pending.ForEach([&loads](PendingSlot& slot) { loads.PushBackOrStop(slot.load); });
  m_pending.Clear();
  for (PendingLoad* load : loads) {
    CMemPack* pack = load->pack;
    Drop(load);
    paFixedString reason;
    pack->Fail(reason.Format("memory pack \"%s\": its load was flushed", pack->GetName()).GetText());
  }
}

void paMemFileSystem::Drop(PendingLoad* load) {
  // Poll answers 1 or 2 once the reader has let go of the buffer.
  while (load->request.Poll() == 0) std::this_thread::yield();
  paHeap::Free(load->buffer);
  delete load;
}

void paMemFileSystem::Unhold(CMemPack* pack) {
  if (pack->m_holds.fetch_sub(1, std::memory_order_acq_rel) == 1) delete pack;
}

CMemPack* paMemFileSystem::FindPack(const char* name) {
  const PackSlot* slot = m_packs.Find(PackKey(name));
  return slot ? slot->pack : nullptr;
}

// ---------------------------------------------------------------------------
// The file index

void paMemFileSystem::Index(CMemPack* pack) {
  for (uint32_t i = 0; i < pack->GetEntryCount(); ++i) {
    const paMemPackEntry& entry = pack->GetEntries()[i];
    bool added = false;
    // A name already indexed now names this pack's member: later packs win.
    FileSlot* slot = m_files.FindOrAdd(paString::FromCString(pack->GetEntryName(entry)), added);
    slot->pack = pack;
    slot->entry = &entry;
  }
}

// Only the names that point at this pack go: a member of a later pack that
// hides one of this pack's stays reachable.
void paMemFileSystem::Unindex(CMemPack* pack) {
  for (uint32_t i = 0; i < pack->GetEntryCount(); ++i) {
    FileSlot* slot = m_files.FindByView(paStringView(pack->GetEntryName(pack->GetEntries()[i])));
    if (slot && slot->pack == pack) m_files.RemoveEntry(slot);
  }
}

void paMemFileSystem::MakeLookupName(const char* path, paFixedStringBase& out) {
  out.Assign(path ? path : "");
  out.ToLower();
  (void)out.ReplaceAll("\\", "/");
}

const paMemFileSystem::FileSlot* paMemFileSystem::FindMember(const char* path) {
  if (!path || m_files.GetCount() == 0) return nullptr;
  paFixedString name;
  MakeLookupName(path, name);
  return m_files.FindByView(paStringView(name.GetText()));
}

CMemPack* paMemFileSystem::FindMemberPack(const char* path) {
  const FileSlot* slot = FindMember(path);
  return slot ? slot->pack : nullptr;
}

// ---------------------------------------------------------------------------
// CFileSystem

paMemPackFile* paMemFileSystem::AsMemberFile(CFile* file) const {
  return file && file->GetOwner() == this ? static_cast<paMemPackFile*>(file) : nullptr;
}

CFile* paMemFileSystem::Open(const char* path, bool create, uint8_t mode) {
  if (!path) return nullptr;
  if (const FileSlot* slot = FindMember(path)) {
    auto* file = new paMemPackFile(slot->pack, slot->entry);
    file->SetOwner(this);
    slot->pack->OnFileOpened(path);
    return file;
  }
  return m_base ? m_base->Open(path, create, mode) : nullptr;
}

bool paMemFileSystem::Exists(const char* path) {
  if (FindMember(path)) return true;
  return m_base && path && m_base->Exists(path);
}

bool paMemFileSystem::Delete(const char* path) { return m_base && m_base->Delete(path); }

int64_t paMemFileSystem::GetFreeSpace() { return m_base ? m_base->GetFreeSpace() : -1; }

CFileSystem* paMemFileSystem::GetFileSystem() { return m_base ? m_base->GetFileSystem() : this; }

bool paMemFileSystem::Close(CFile* file) {
  if (!file) return true;
  if (paMemPackFile* member = AsMemberFile(file)) {
    CMemPack* pack = member->m_pack;
    pack->OnFileClosed();
    delete member;
    Unhold(pack);
    return true;
  }
  return file->GetOwner() ? file->GetOwner()->Close(file) : true;
}

int32_t paMemFileSystem::Read(CFile* file, void* buffer, int32_t bytes) {
  paMemPackFile* member = AsMemberFile(file);
  if (!member) return file && file->GetOwner() ? file->GetOwner()->Read(file, buffer, bytes) : 0;
  const int64_t left = member->m_size - member->m_readOffset;
  const int32_t count = bytes < left ? bytes : static_cast<int32_t>(left);
  if (count <= 0 || !buffer) return 0;
  const int32_t read = member->m_pack->ReadMember(*member->m_entry, member->m_readOffset, buffer, count);
  member->m_readOffset += read;
  return read;
}

int32_t paMemFileSystem::Write(CFile* file, const void* buffer, int32_t bytes) {
  if (AsMemberFile(file)) return 0;
  return file && file->GetOwner() ? file->GetOwner()->Write(file, buffer, bytes) : 0;
}

bool paMemFileSystem::Seek(CFile* file, uint8_t origin, int64_t offset) {
  paMemPackFile* member = AsMemberFile(file);
  if (!member) return file && file->GetOwner() && file->GetOwner()->Seek(file, origin, offset);
  int64_t from = 0;
  if (origin == kSeekCurrent) {
    from = member->m_readOffset;
  } else if (origin == kSeekEnd) {
    from = member->m_size;
  } else if (origin != kSeekBegin) {
    return false;
  }
  int64_t target = 0;
  if (__builtin_add_overflow(from, offset, &target)) target = offset > 0 ? member->m_size : 0;
  member->m_readOffset = target < 0 ? 0 : (target > member->m_size ? member->m_size : target);
  return true;
}

int64_t paMemFileSystem::Tell(CFile* file) {
  if (paMemPackFile* member = AsMemberFile(file)) return member->m_readOffset;
  return file && file->GetOwner() ? file->GetOwner()->Tell(file) : -1;
}

bool paMemFileSystem::IsEndOfFile(CFile* file) {
  if (paMemPackFile* member = AsMemberFile(file)) return member->m_readOffset == member->m_size;
  return file && file->GetOwner() && file->GetOwner()->IsEndOfFile(file);
}

int64_t paMemFileSystem::GetSize(CFile* file) {
  if (paMemPackFile* member = AsMemberFile(file)) return member->m_size;
  return file && file->GetOwner() ? file->GetOwner()->GetSize(file) : -1;
}

bool paMemFileSystem::Flush(CFile* file) {
  if (AsMemberFile(file)) return false;
  return file && file->GetOwner() && file->GetOwner()->Flush(file);
}

bool paMemFileSystem::Rename(const char* from, const char* to, bool replace) {
  return m_base && m_base->Rename(from, to, replace);
}
