#pragma once

// The memory file system: the engine's main file system. Memory packs (the
// scripts, screens, fonts and data tables, many small files in one stored
// file each) are loaded whole in the background through the blob manager,
// indexed by member name, and read from memory; every other path goes to
// the base file system below.
//
//   paMemFileSystem files(&blobs, &disk, &jobPool, &notifier);
//   CMemPack* scripts = files.LoadPack("mempacks/lua.mempack.retail");
//   while (!scripts->IsFinishedLoading()) ...        // polls the loads
//   if (scripts->HasFailed()) ...                    // refused, by name
//   CFile* file = files.Open("Scripts\\Main.lua", false, kFileModeRead);  // scripts/main.lua
//   file->Read(buffer, size);  (void)file->Close();
//   files.ReleasePack(scripts);                      // once per LoadPack
//
// Member names are looked up in lookup form: the path lower-cased, '\'
// turned into '/'. A pack loaded later hides a member of the same name in a
// pack loaded earlier. Loading, polling and release run on one thread (the
// one that runs start-up and the frame); member files may be opened and
// closed from any thread, and one pack's members are read by one thread at a
// time.

#include <cstdint>

#include "engine/assets/asset.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "engine/assets/files/mem_pack.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/io/file_system.h"
#include "engine/core/text/string.h"

class paBlobManager;
class paJobPool;

// A member file opened from a loaded pack.
class paMemPackFile final : public CFile {
 public:
  paMemPackFile(CMemPack* pack, const paMemPackEntry* entry)
      : CFile(nullptr), m_pack(pack), m_entry(entry), m_size(entry->size) {}

  CMemPack* GetPack() const { return m_pack; }
  const paMemPackEntry* GetEntry() const { return m_entry; }
  int64_t GetReadOffset() const { return m_readOffset; }
  int64_t GetSize() const { return m_size; }

 private:
  friend class paMemFileSystem;
  CMemPack* m_pack;
  const paMemPackEntry* m_entry;
  int64_t m_readOffset = 0;
  int64_t m_size;
};

class paMemFileSystem final : public paAssetLoadSource, public CFileSystem {
 public:
  static constexpr const char* kOrderFileSwitch = "mempackOrderFile";

  // `blobs` finds and reads the packs, `base` serves every path no loaded
  // pack holds, `pool` runs the chunk decompressions, `listener` (the asset
  // notifier; may be null) hears when a pack's load has ended. All must
  // outlive this object. A non-empty `orderFilter` (the switch
  // "mempackOrderFile") makes every pack whose name contains it write the
  // paths of the member files opened from it, in order, to an order file.
  paMemFileSystem(paBlobManager* blobs, CFileSystem* base, paJobPool* pool, paAssetListener* listener,
                  const paString& orderFilter = paString());
  // Releases every pack (waiting for reads and jobs in flight).
  ~paMemFileSystem() override;

  // The pack of that name (any case), loading it when it is not loaded or
  // loading yet; one more request on it either way. A name the blob index
  // lacks stops the program (shipped data).
  CMemPack* LoadPack(const char* name);
  // Ends the loads whose reads have ended: an accepted image is indexed, a
  // refused one or a failed read ends the pack as failed; the listener
  // hears OnAssetLoaded either way.
  void PollPendingLoads();
  // One request less; the last one unindexes the pack's members, cancels a
  // load still in flight (the listener hears OnAssetReleased) and forgets
  // the pack, which is destroyed once its last open member file is closed.
  void ReleasePack(CMemPack* pack);
  // Releases every pack whatever its requests, then forgets the blob
  // manager: later loads fail.
  void ReleaseAll();

  // The loaded pack of that name (any case), or null.
  CMemPack* FindPack(const char* name);
  int32_t GetPackCount() const { return m_packs.GetCount(); }
  int32_t GetIndexedFileCount() const { return m_files.GetCount(); }
  // The pack whose member the path names now, or null.
  CMemPack* FindMemberPack(const char* path);
  CFileSystem* GetBaseFileSystem() const { return m_base; }

  // paAssetLoadSource
  int32_t GetPendingLoadCount() override { return m_pending.GetCount(); }
  void PrintPendingLoads() override {}
  // Waits until every pending read has ended, then drops them: those packs
  // end as failed ("flushed"), so nothing waits on them for ever.
  void FlushPendingLoads() override;
  const char* GetName() override { return "paMemFileSystem"; }

  // CFileSystem. Member files come from memory (create and mode are not
  // looked at; they cannot be written); everything else is the base file
  // system's, as are files it opened when they are handed here.
  [[nodiscard]] CFile* Open(const char* path, bool create, uint8_t mode) override;
  [[nodiscard]] bool Exists(const char* path) override;
  [[nodiscard]] bool Delete(const char* path) override;
  int64_t GetFreeSpace() override;
  CFileSystem* GetFileSystem() override;
  // Frees a member file; true.
  [[nodiscard]] bool Close(CFile* file) override;
  // At most the bytes left in the member.
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override;
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override;
  // Origin 0, 1 or 2; the result is clamped to the member, [0, size].
  [[nodiscard]] bool Seek(CFile* file, uint8_t origin, int64_t offset) override;
  int64_t Tell(CFile* file) override;
  bool IsEndOfFile(CFile* file) override;
  int64_t GetSize(CFile* file) override;
  [[nodiscard]] bool Flush(CFile* file) override;
  [[nodiscard]] bool Rename(const char* from, const char* to, bool replace) override;

 private:
  friend class CMemPack;

  struct PackSlot {
    paString name;
    CMemPack* pack;
  };
  struct FileSlot {
    paString name;
    CMemPack* pack;
    const paMemPackEntry* entry;
  };
  struct PendingLoad {
    CMemPack* pack;
    uint8_t* buffer;
    uint32_t size;
    paBlobReadRequest request;
  };
  struct PendingSlot {
    paString name;
    PendingLoad* load;
  };

  // A member file, or null for a file of another file system.
  paMemPackFile* AsMemberFile(CFile* file) const;
  // Lookup form of a path: lower case, '/' between folders.
  static void MakeLookupName(const char* path, paFixedStringBase& out);
  const FileSlot* FindMember(const char* path);
  // Indexes the members of a loaded pack in table order.
  void Index(CMemPack* pack);
  void Unindex(CMemPack* pack);
  // Waits for the read to end and frees the load with its buffer.
  static void Drop(PendingLoad* load);
  // Drops one hold on the pack; the last one destroys it.
  static void Unhold(CMemPack* pack);

  paBlobManager* m_blobs;
  paJobPool* m_pool;
  paAssetListener* m_listener;
  paTypedMap<paNameHashMap, PackSlot> m_packs{64};
  paTypedMap<paNameHashMap, FileSlot> m_files{paNameHashMap::kDouble};
  CFileSystem* m_base;
  paTypedMap<paNameHashMap, PendingSlot> m_pending{64};
  paString m_orderFilter;
};
