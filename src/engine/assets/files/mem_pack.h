#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/assets/asset.h"
#include "engine/assets/files/mem_pack_image.h"
#include "engine/core/io/mem_pack_reader.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"

class CFile;
class paJobPool;
class paMemFileSystem;

// One memory pack: an asset that the memory file system loads in the
// background and then reads its members from, decompressing the chunks they
// touch through two chunk buffers. Made, loaded and released by
// paMemFileSystem (LoadPack, PollPendingLoads, ReleasePack); callers hold
// the pointer it answers and wait for IsFinishedLoading.
//
// A load ends one of two ways, and either way IsFinishedLoading answers true
// and the asset listener hears OnAssetLoaded, so every wait ends: loaded (the
// image was accepted and its members indexed) or failed (the read failed or
// the image was refused: HasFailed, GetFailure names the pack and the
// reason; nothing of it is indexed and it reads nothing).
class CMemPack final : public CIAsset {
 public:
  CMemPack(paMemFileSystem* owner, const paString& name, paJobPool* pool);
  // Frees the chunk reader with its buffers (waiting for their jobs), the
  // image and the chunk table, and closes the order file.
  ~CMemPack() override;
  CMemPack(const CMemPack&) = delete;
  CMemPack& operator=(const CMemPack&) = delete;

  // Polls the owner's pending loads, then answers whether the load has
  // ended, loaded or failed.
  bool IsFinishedLoading() override;
  const char* GetName() override { return m_name.GetText(); }

  const paString& GetNameString() const { return m_name; }
  bool IsLoaded() const { return m_image != nullptr; }
  bool HasFailed() const { return m_failed; }
  const char* GetFailure() const { return m_failure.GetText(); }
  int32_t GetRequestCount() const { return m_requestCount; }
  int32_t GetOpenFileCount() const { return m_openFiles.load(std::memory_order_acquire); }
  int32_t GetFirstOpenerThread() const { return m_firstOpener.load(std::memory_order_acquire); }
  paMemFileSystem* GetOwner() const { return m_owner; }

  // The accepted image's entries (none before the load or after a failure).
  const paMemPackEntry* GetEntries() const { return m_entries; }
  uint32_t GetEntryCount() const { return m_entryCount; }
  const char* GetEntryName(const paMemPackEntry& entry) const { return paMemPackEntryName(m_image, entry); }
  const uint8_t* GetImage() const { return m_image; }
  // The two chunk buffers, for their decompression counts; null until
  // loaded.
  const paMemPackPage* GetChunkBuffer(int32_t index) const {
    return m_reader ? m_reader->pages[index].get() : nullptr;
  }

 private:
  friend class paMemFileSystem;

  struct ChunkReader {
    explicit ChunkReader(paJobPool* pool);
    std::unique_ptr<paMemPackPage> pages[2];
    paMemPackReader reader;
  };

  // Takes the image (a block of the default heap) that the check accepted,
  // with its checked tables; false (and failed) when the reader refuses it.
  bool Install(uint8_t* image, uint32_t imageSize, paMemPackImageCheck& checked);
  // Ends the load as failed: the reason is kept and reported once.
  void Fail(const char* reason);
  // Waits for both buffers' jobs and frees the reader, the image and the
  // tables. The entries are gone afterwards.
  void Unload();

  // Copies up to `count` bytes of a member from `position`; the caller has
  // cut the count to the member.
  int32_t ReadMember(const paMemPackEntry& entry, int64_t position, void* buffer, int32_t count);

  // A member file is opened (the order file hears its path) or closed.
  void OnFileOpened(const char* path);
  // True when this was the last open file.
  void OnFileClosed();

  paMemFileSystem* m_owner;
  paString m_name;
  std::unique_ptr<ChunkReader> m_reader;
  uint8_t* m_image = nullptr;
  paJobPool* m_pool;
  CFile* m_orderFile = nullptr;
  int32_t m_requestCount = 0;
  std::atomic<int32_t> m_firstOpener{-1};
  std::atomic<int32_t> m_openFiles{0};
  // One hold while the pack map has the pack, one per open member file: the
  // pack is destroyed when the last goes, so a file still open when its pack
  // is released reads its member to the end.
  std::atomic<int32_t> m_holds{1};

  const paMemPackEntry* m_entries = nullptr;
  uint32_t m_entryCount = 0;
  std::unique_ptr<paMemPackPageEntry[]> m_chunkTable;
  bool m_failed = false;
  paFixedString m_failure;
};

namespace paLua {

// Registers "CMemPack" ("CIAsset" first when it is not yet registered) with
// the namespace table on the stack top. The binding list runs it.
void RegisterMemPack(lua_State* state);
paLuaClassRecord* GetMemPackRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CMemPack> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMemPackRecord(); }
};
