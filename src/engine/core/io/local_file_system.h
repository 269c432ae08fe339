#pragma once

#include "engine/core/io/rooted_file_system.h"

// The file system of the local disk, over the platform's file calls. Paths
// are normalised with '\' between folders, as the platform takes them.
class paLocalFileSystem : public paRootedFileSystem {
 public:
  using paRootedFileSystem::GetModifiedTime;

  // Free space of the disk that holds the root (the current folder while no
  // root is set); -1 when it cannot be asked, for one while the root folder
  // does not exist.
  int64_t GetFreeSpace() override;
  [[nodiscard]] bool Close(CFile* file) override;
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override;
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override;
  [[nodiscard]] bool Seek(CFile* file, uint8_t origin, int64_t offset) override;
  int64_t Tell(CFile* file) override;
  int64_t GetSize(CFile* file) override;
  [[nodiscard]] bool FindFirst(const char* pattern, paFileFindData* entry, void** handle) override;
  [[nodiscard]] bool FindNext(paFileFindData* entry, void* handle) override;
  void FindClose(void* handle) override;
  int32_t CompareTimes(uint64_t a, uint64_t b) override;
  [[nodiscard]] bool CreateDirectory(const char* name) override;
  uint64_t GetModifiedTime(CFile* file) override;
  // Mode 0 writes, 1 reads (others may read too), 2 does both (others may
  // read); create makes a new file or truncates an old one.
  [[nodiscard]] CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) override;
  [[nodiscard]] bool DeleteRaw(const char* fullPath) override;
  [[nodiscard]] bool ExistsRaw(const char* fullPath) override;
  uint64_t GetModifiedTimeRaw(const char* fullPath) override;
  void NormalisePath(paFixedStringBase& path) override;
  [[nodiscard]] bool Flush(CFile* file) override;
  [[nodiscard]] bool RenameRaw(const char* fullFrom, const char* fullTo, bool replace) override;
};
