#pragma once

#include <cstdint>

#include "engine/core/io/file_system.h"
#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"

// One entry of a folder listing.
struct paFileFindData {
  uint64_t lastWriteTime = 0;  // as the store reports it (the local disk: 100-ns ticks since 1601-01-01 UTC)
  bool isFolder = false;
  char name[260] = {};  // at most 259 bytes, cut between whole characters
};

using paWalkCallback = void (*)(paFileFindData& entry, void* user);

// A file system over a store of named files with a root folder: the local
// disk, a development machine. The base does the path handling and the
// composite operations; an implementation supplies the primitives (the pure
// operations), which take full paths, report failure through their results
// and hold no lock.
//
// Paths: Open, Delete and Rename put the root directly before the path,
// unless the path's second character is ':' (a drive path, taken as it is);
// Exists and GetModifiedTime join the root and the path with one '/'. The
// result is normalised by the implementation (the local disk turns every '/'
// into '\'). Full paths are built in 261-byte fixed strings; a path that does
// not fit is cut for looking and reading, but an operation that changes a
// file refuses it rather than touch a file nobody named. Once a root is set,
// a path taken under it must stay there: one whose ".." parts climb out of
// the root fails like a missing file (null, false, time 0). Patterns and
// walked folders are not taken under the root and are not checked.
class paRootedFileSystem : public CFileSystem {
 public:
  ~paRootedFileSystem() override = default;

  // The root and the path, as described above. Opens for reading (create
  // false, kFileModeRead) are first written to the open log, the caller's
  // path and a newline. The file gets this file system as its owner.
  [[nodiscard]] CFile* Open(const char* path, bool create, uint8_t mode) override;
  [[nodiscard]] bool Exists(const char* path) override;
  [[nodiscard]] bool Delete(const char* path) override;
  CFileSystem* GetFileSystem() override { return this; }
  bool IsEndOfFile(CFile* file) override;
  [[nodiscard]] bool Rename(const char* from, const char* to, bool replace) override;

  // The pattern (not put under the root) is normalised; on success the first
  // entry is filled and the listing handle returned, else the handle is null.
  [[nodiscard]] virtual bool FindFirst(const char* pattern, paFileFindData* entry, void** handle) = 0;
  [[nodiscard]] virtual bool FindNext(paFileFindData* entry, void* handle) = 0;
  virtual void FindClose(void* handle) = 0;
  // -1, 0 or 1 as a is earlier than, equal to or later than b.
  virtual int32_t CompareTimes(uint64_t a, uint64_t b) = 0;
  // Calls back for every file below `folder` (not put under the root), in
  // the order the store lists them, with the entry's name replaced by its
  // path from the folder ('/' between parts). Folders are not reported.
  virtual void Walk(const char* folder, paWalkCallback callback, void* user);
  // Stores the path, ending with one separator, normalised.
  virtual void SetRoot(const char* path);
  virtual paString GetRoot() const { return m_root; }
  // Makes the folder named by the root followed directly by `name`.
  [[nodiscard]] virtual bool CreateDirectory(const char* name) = 0;
  // Null turns logging off. The log file must outlive its use here.
  virtual void SetOpenLog(CFile* log) { m_openLog = log; }
  // Last-write time in seconds since 1970-01-01 UTC; 0 when the store cannot
  // tell.
  virtual uint64_t GetModifiedTime(CFile* file) = 0;
  // Of the path joined under the root.
  virtual uint64_t GetModifiedTime(const char* path);
  // The primitives behind Open, Delete, Exists and GetModifiedTime, given the
  // full normalised path.
  [[nodiscard]] virtual CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) = 0;
  [[nodiscard]] virtual bool DeleteRaw(const char* fullPath) = 0;
  [[nodiscard]] virtual bool ExistsRaw(const char* fullPath) = 0;
  virtual uint64_t GetModifiedTimeRaw(const char* fullPath) = 0;
  // Rewrites the path in place for the store.
  virtual void NormalisePath(paFixedStringBase& path) = 0;

  // The primitive behind Rename; false where the store cannot rename.
  [[nodiscard]] virtual bool RenameRaw(const char* fullFrom, const char* fullTo, bool replace);
  // False where the store cannot flush.
  [[nodiscard]] bool Flush(CFile* file) override;

 protected:
  // Whether a path may be taken under the root: always while no root is set,
  // else when no ".." part climbs out of it.
  bool AcceptsPath(const char* path) const;
  // The Open join: the path alone when it is a drive path, else the root
  // directly followed by the path. False when the full path did not fit and
  // was cut.
  bool PrefixRoot(const char* path, paFixedStringBase& out) const;
  // The Exists join: the root, one '/', the path.
  void JoinRoot(const char* path, paFixedStringBase& out) const;

  paString m_root;
  CFile* m_openLog = nullptr;

 private:
  void WalkFolder(const paFixedStringBase& folder, int32_t prefixLength, paWalkCallback callback, void* user);
};
