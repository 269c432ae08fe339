#pragma once

#include <cstdint>

#include "engine/core/io/rooted_file_system.h"

// A store of files that lives elsewhere, reached one request at a time: the
// development sync client serves its files through this interface, and the
// remote file system (remote_file_system.h) forwards its operations to it.
// The interface sits here, below the developer tools, so that the file
// system needs nothing of the tools that implement it.
//
// Every operation answers its failure value when the store cannot be asked
// or its answer cannot be read (a lost connection, a malformed reply), never
// anything read past what arrived.
class paFileService {
 public:
  // How Open treats the file: an existing one only, or one made when missing.
  static constexpr uint8_t kOpenExisting = 3;
  static constexpr uint8_t kOpenOrCreate = 4;
  // What Open allows with it.
  static constexpr uint8_t kAccessRead = 1;
  static constexpr uint8_t kAccessReadWrite = 3;

  paFileService() = default;
  paFileService(const paFileService&) = delete;
  paFileService& operator=(const paFileService&) = delete;
  virtual ~paFileService() = default;

  // The store's handle of the opened file; 0 when it could not be opened.
  [[nodiscard]] virtual uint32_t Open(const char* path, uint8_t disposition, uint8_t access) = 0;
  virtual void Close(uint32_t handle) = 0;
  // Bytes moved, at most `count`; 0 on failure.
  virtual uint32_t Read(uint32_t handle, void* buffer, uint32_t count) = 0;
  virtual uint32_t Write(uint32_t handle, const void* bytes, uint32_t count) = 0;
  // From the start, the current position or the end (kSeekBegin and on).
  [[nodiscard]] virtual bool Seek(uint32_t handle, uint8_t origin, uint64_t offset) = 0;
  // -1 on failure.
  virtual int64_t Tell(uint32_t handle) = 0;
  virtual int64_t GetSize(uint32_t handle) = 0;
  [[nodiscard]] virtual bool Exists(const char* path) = 0;
  // Bytes the caller may still write; -1 when the store cannot tell.
  virtual int64_t GetFreeSpace() = 0;
  // On success fills the first entry and sets `search` to a listing that
  // FindClose ends; otherwise `search` is null.
  [[nodiscard]] virtual bool FindFirst(const char* pattern, paFileFindData* entry, void** search) = 0;
  [[nodiscard]] virtual bool FindNext(paFileFindData* entry, void* search) = 0;
  virtual void FindClose(void* search) = 0;
  // The last-write time as the store keeps it; 0 when it cannot tell.
  virtual uint64_t GetModifiedTime(const char* path) = 0;
};
