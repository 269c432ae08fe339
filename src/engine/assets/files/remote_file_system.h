#pragma once

// The remote file system: a rooted file system whose files live in a store
// elsewhere (the development sync client's file service) and are reached one
// request at a time. Typical use:
//
//   paRemoteFileSystem remote(&syncClient);      // the client is not owned
//   remote.SetRoot("scripts");
//   if (CFile* file = remote.Open("core/main.lua", false, kFileModeRead)) {
//     const int64_t size = remote.GetSize(file);
//     ...
//     if (!file->Close()) ...
//   }
//
// The store has no folders to make, no deletes and no renames; those answer
// false. Paths taken under the root must stay there: a path with a ".."
// part, a leading separator or a drive letter is refused like a missing
// file, whether or not a root is set. The store's times pass through as the
// store keeps them.

#include <cstdint>

#include "engine/core/io/file_system.h"
#include "engine/core/io/rooted_file_system.h"

class paFileService;

class paRemoteFileSystem : public paRootedFileSystem {
 public:
  explicit paRemoteFileSystem(paFileService* syncClient) : m_syncClient(syncClient) {}

  paFileService* GetSyncClient() const { return m_syncClient; }

  // Paths taken under the root: refused unless plain relative, then the
  // rooted base's joining.
  [[nodiscard]] CFile* Open(const char* path, bool create, uint8_t mode) override;
  [[nodiscard]] bool Exists(const char* path) override;
  [[nodiscard]] bool Delete(const char* path) override;
  uint64_t GetModifiedTime(const char* path) override;

  int64_t GetFreeSpace() override;
  // Tells the store the file is done with and frees the record; true.
  [[nodiscard]] bool Close(CFile* file) override;
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override;
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override;
  [[nodiscard]] bool Seek(CFile* file, uint8_t origin, int64_t offset) override;
  int64_t Tell(CFile* file) override;
  int64_t GetSize(CFile* file) override;
  [[nodiscard]] bool FindFirst(const char* pattern, paFileFindData* entry, void** handle) override;
  [[nodiscard]] bool FindNext(paFileFindData* entry, void* handle) override;
  void FindClose(void* handle) override;
  // The store's times compared as unsigned numbers.
  int32_t CompareTimes(uint64_t a, uint64_t b) override;
  // The store makes no folders: false, nothing asked.
  [[nodiscard]] bool CreateDirectory(const char* name) override;
  // The store cannot time an open file: 0.
  uint64_t GetModifiedTime(CFile* file) override;
  [[nodiscard]] CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) override;
  // The store deletes nothing: false, nothing asked.
  [[nodiscard]] bool DeleteRaw(const char* fullPath) override;
  [[nodiscard]] bool ExistsRaw(const char* fullPath) override;
  uint64_t GetModifiedTimeRaw(const char* fullPath) override;
  // The store takes paths as they are.
  void NormalisePath(paFixedStringBase& path) override;
  // Every write has already reached the store and reported its count, so
  // nothing is held here: true for an open file.
  [[nodiscard]] bool Flush(CFile* file) override;

  // The store's codes for an open of this file system: created when asked,
  // read-only for the read mode, else read and write.
  static uint8_t DispositionFor(bool create);
  static uint8_t AccessFor(uint8_t mode);

 private:
  paFileService* m_syncClient;  // not owned
};
