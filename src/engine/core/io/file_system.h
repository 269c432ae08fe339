#pragma once

// The file systems. CFileSystem is the one interface every file access goes
// through: open, test and delete files, and read, write and seek the files it
// opened. paRootedFileSystem (rooted_file_system.h) is the base of the
// disk-style file systems that join paths to a root folder and list folders;
// paLocalFileSystem (local_file_system.h) is the local disk; CAsyncFileSystem
// (async_file_system.h) runs reads, writes and deletes on a worker thread as
// tasks. Typical use:
//
//   paLocalFileSystem files;
//   files.SetRoot(saveFolder);
//   if (CFile* file = files.Open("profile.sav", true, kFileModeWrite)) {
//     const bool written = file->Write(bytes, size) == size && files.Flush(file);
//     if (!file->Close() || !written) ...   // report the failure
//   }
//   if (files.Exists("profile.sav")) ...
//   // A safe replacement: write a temporary file, then put it in place.
//   if (!files.Rename("profile.tmp", "profile.sav", true)) ...

#include <cstdint>

class CFileSystem;

// Open modes.
inline constexpr uint8_t kFileModeWrite = 0;
inline constexpr uint8_t kFileModeRead = 1;
inline constexpr uint8_t kFileModeReadWrite = 2;

// Seek origins.
inline constexpr uint8_t kSeekBegin = 0;
inline constexpr uint8_t kSeekCurrent = 1;
inline constexpr uint8_t kSeekEnd = 2;

// An open file. Its file system's open makes it and its close frees it;
// every operation goes through the file system that opened it. The helpers
// here keep track of the position as far as they know it (-1 once unknown),
// which lets a seek to where the file already is skip the system.
class CFile {
 public:
  explicit CFile(void* nativeHandle) : m_handle(nativeHandle) {}

  // The file system that opened the file.
  CFileSystem* GetOwner() const { return m_owner; }
  void SetOwner(CFileSystem* owner) { m_owner = owner; }
  int64_t GetPosition() const { return m_position; }
  // For layers that keep the position themselves (the persistent storage).
  void SetPosition(int64_t position) { m_position = position; }
  void* GetNativeHandle() const { return m_handle; }

  // The owner's read or write; the known position advances by the bytes moved.
  int32_t Read(void* buffer, int32_t bytes);
  int32_t Write(const void* buffer, int32_t bytes);
  // A seek from the start to the known position, or by 0 from the current
  // one, succeeds without asking the owner; otherwise the owner decides, and
  // the position is known afterwards only when it can be worked out (not
  // from the end, not after a failure).
  [[nodiscard]] bool Seek(uint8_t origin, int64_t offset);
  // The owner's close, which frees this file on success; true without an
  // owner.
  [[nodiscard]] bool Close();

 private:
  CFileSystem* m_owner = nullptr;
  int64_t m_position = 0;
  void* m_handle;
};

// Whether a path names something inside whatever folder it is taken under,
// wherever that is: relative (no leading '/' or '\', no drive), with no ".."
// part at all. What scripts hand the file systems is held to this, so that
// it can reach nothing outside the folders the engine gives them. Null is
// refused.
bool paIsPlainRelativePath(const char* path);

// Whether a ".." part of the path climbs above where the path began ('/' and
// '\' both separate parts; empty and "." parts go nowhere). False for null.
bool paPathClimbsOut(const char* path);

// Where files come from: a folder on the disk, the saved games layered over
// the game data, memory packs, a development machine. Every implementation
// provides every operation; failures are answers (null, false, 0 bytes, -1).
class CFileSystem {
 public:
  CFileSystem() = default;
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;
  virtual ~CFileSystem() = default;

  // Mode kFileModeWrite, kFileModeRead or kFileModeReadWrite; create asks for
  // a file whose contents start empty (an existing one is truncated, a
  // missing one made). Null on failure.
  [[nodiscard]] virtual CFile* Open(const char* path, bool create, uint8_t mode) = 0;
  [[nodiscard]] virtual bool Exists(const char* path) = 0;
  [[nodiscard]] virtual bool Delete(const char* path) = 0;
  // Bytes the caller may still write; -1 when the store cannot tell.
  virtual int64_t GetFreeSpace() = 0;
  // The file system that really holds the data (the object itself for a
  // rooted file system).
  virtual CFileSystem* GetFileSystem() = 0;
  // Closes the file and frees it; on failure the file stays allocated.
  [[nodiscard]] virtual bool Close(CFile* file) = 0;
  // Bytes moved; 0 on failure.
  virtual int32_t Read(CFile* file, void* buffer, int32_t bytes) = 0;
  virtual int32_t Write(CFile* file, const void* buffer, int32_t bytes) = 0;
  // From the start, the current position or the end (kSeekBegin and on);
  // another origin fails.
  [[nodiscard]] virtual bool Seek(CFile* file, uint8_t origin, int64_t offset) = 0;
  // -1 on failure.
  virtual int64_t Tell(CFile* file) = 0;
  virtual bool IsEndOfFile(CFile* file) = 0;
  // -1 on failure.
  virtual int64_t GetSize(CFile* file) = 0;

  // What a safe replacement of a file needs: written data forced to the disk,
  // and a rename that puts a finished file in the place of another in one
  // step. Rename takes both paths as Open does; without `replace` it refuses
  // an existing target. A store that can do neither answers false.
  [[nodiscard]] virtual bool Flush(CFile* file) = 0;
  [[nodiscard]] virtual bool Rename(const char* from, const char* to, bool replace) = 0;
};
