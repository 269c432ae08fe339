#pragma once

// The file systems: CFileSystem does the path handling and the composite
// operations over a root folder; paLocalFileSystem (local_file_system.h) is
// the local disk; CAsyncFileSystem (async_file_system.h) runs reads, writes
// and deletes on a worker thread as tasks. Typical use:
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

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"

class CFileSystem;

// Open modes.
inline constexpr uint8_t kFileModeWrite = 0;
inline constexpr uint8_t kFileModeRead = 1;
inline constexpr uint8_t kFileModeReadWrite = 2;

// Seek origins.
inline constexpr uint8_t kSeekBegin = 0;
inline constexpr uint8_t kSeekCurrent = 1;
inline constexpr uint8_t kSeekEnd = 2;

// One entry of a folder listing.
struct paFileFindData {
  int64_t lastWriteTime = 0;  // 100-ns ticks since 1601-01-01 UTC
  bool isFolder = false;
  char name[260] = {};  // at most 259 bytes, cut between whole characters
};

// An open file. Its owner's native open makes it and its owner's close frees
// it; every operation goes through the owner. The helpers here keep track of
// the position as far as they know it (-1 once unknown), which lets a seek to
// where the file already is skip the system.
class CFile {
 public:
  explicit CFile(void* nativeHandle) : m_handle(nativeHandle) {}

  CFileSystem* GetOwner() const { return m_owner; }
  void SetOwner(CFileSystem* owner) { m_owner = owner; }
  int64_t GetPosition() const { return m_position; }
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

using paWalkCallback = void (*)(paFileFindData& entry, void* user);

// A file system with a root folder: opens files, tests, deletes and times
// them, lists folders and walks folder trees. The base does the path handling
// and the composite operations; an implementation supplies the primitives
// (the pure operations), which report failure through their results and hold
// no lock.
//
// Paths join with '/' and are then normalised by the implementation (the
// local disk turns every '/' into '\'). Full paths are built in 261-byte fixed
// strings; a path that does not fit is cut for looking and reading, but an
// operation that changes a file refuses it rather than touch a file nobody
// named. Once a root is set, every path taken under it must stay there: a
// drive path, or one whose ".." parts climb out of the root, fails like a
// missing file (null, false, time 0). Patterns and walked folders are not
// taken under the root and are not checked.
class CFileSystem {
 public:
  CFileSystem() = default;
  CFileSystem(const CFileSystem&) = delete;
  CFileSystem& operator=(const CFileSystem&) = delete;
  virtual ~CFileSystem() = default;

  // Opens `path` under the root (a path whose second character is ':' stands
  // alone, and only while no root is set). Opens for reading are written to
  // the open log first. Null on failure.
  [[nodiscard]] virtual CFile* Open(const char* path, bool create, uint8_t mode);
  // The path joined under the root.
  [[nodiscard]] virtual bool Exists(const char* path);
  // The path under the root, as Open takes it.
  [[nodiscard]] virtual bool Delete(const char* path);
  // Bytes the caller may still write; -1 when unknown.
  virtual int64_t GetFreeSpace() = 0;
  virtual CFileSystem* GetFileSystem() { return this; }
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
  virtual bool IsAtEnd(CFile* file);
  // -1 on failure.
  virtual int64_t Size(CFile* file) = 0;
  // The pattern (not put under the root) is normalised; on success the first
  // entry is filled and the listing handle returned, else the handle is null.
  [[nodiscard]] virtual bool FindFirst(const char* pattern, paFileFindData* entry, void** handle) = 0;
  [[nodiscard]] virtual bool FindNext(paFileFindData* entry, void* handle) = 0;
  virtual void FindClose(void* handle) = 0;
  // -1, 0 or 1.
  virtual int32_t CompareFileTimes(int64_t a, int64_t b) = 0;
  // Calls back for every file below `folder` (not put under the root), with
  // the entry's name replaced by its path relative to the folder.
  virtual void Walk(const char* folder, paWalkCallback callback, void* user);
  // Stores the path, ending with one separator, normalised.
  virtual void SetRoot(const char* path);
  virtual paString GetRoot() const { return m_root; }
  // The root followed directly by the path.
  [[nodiscard]] virtual bool CreateFolder(const char* path) = 0;
  // Null turns logging off. The log file must outlive its use here.
  virtual void SetOpenLog(CFile* log) { m_openLog = log; }
  // Last-write time in seconds since 1970-01-01 UTC; 0 on failure.
  virtual int64_t GetFileTime(CFile* file) = 0;
  // The path joined under the root; 0 when it cannot be read.
  virtual void GetFileTimeByName(int64_t* time, const char* path);
  // The primitives behind Open, Delete, Exists and GetFileTimeByName, given
  // the full normalised path.
  [[nodiscard]] virtual CFile* NativeOpen(const char* fullPath, bool create, uint8_t mode) = 0;
  [[nodiscard]] virtual bool NativeDelete(const char* fullPath) = 0;
  [[nodiscard]] virtual bool NativeExists(const char* fullPath) = 0;
  virtual void NativeFileTimeByName(int64_t* time, const char* fullPath) = 0;
  virtual void NormalisePath(paFixedStringBase& path) = 0;

  // What a safe replacement of a file needs: written data forced to the disk,
  // and a rename that puts a finished file in the place of another in one
  // step. Rename takes both paths under the root, as Open does; without
  // `replace` it refuses an existing target.
  [[nodiscard]] virtual bool Flush(CFile* file) = 0;
  [[nodiscard]] virtual bool Rename(const char* from, const char* to, bool replace);
  [[nodiscard]] virtual bool NativeRename(const char* fullFrom, const char* fullTo, bool replace) = 0;

 protected:
  // Whether a path may be taken under the root: always while no root is set,
  // else when it stays inside the root.
  bool AcceptsPath(const char* path) const;
  // Root prefixing: false when the full path did not fit and was cut.
  bool PrefixRoot(const char* path, paFixedStringBase& out) const;
  // The join rule with '/'.
  void JoinRoot(const char* path, paFixedStringBase& out) const;

  paString m_root;
  CFile* m_openLog = nullptr;

 private:
  void WalkFolder(const paFixedStringBase& folder, int32_t prefixLength, paWalkCallback callback, void* user);
};
