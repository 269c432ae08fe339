#pragma once

#include <cstddef>
#include <cstdint>

// Files and folders as the engine expects them of the system: handles opened
// with an access, a sharing mode and a disposition; whole-count reads and
// writes; 64-bit seeks; folder listings by wildcard pattern; free space;
// renames that either refuse an existing target or replace it atomically.
//
// Paths arrive in the engine's form, UTF-16 with '\' or '/' between folders;
// they are turned into UTF-8 with '/' here. A path, like the system's, holds
// at most kMaxPath - 1 units. Failures set the calling thread's last error to
// the system's error number (kErrorFileNotFound and the rest).
//
// Sharing is enforced among the handles of this process: a file may be opened
// only when every open handle's sharing allows the new access and the new
// sharing allows every open handle's access, and a file open for reading or
// writing can be neither deleted nor renamed, nor replaced by a rename. A
// handle without read or write access takes no part in sharing.
namespace platform {

struct File;
using FileHandle = File*;
struct FindState;
using FindHandle = FindState*;

inline constexpr int32_t kMaxPath = 260;

// Access rights.
inline constexpr uint32_t kFileReadData = 0x0001;
inline constexpr uint32_t kFileWriteData = 0x0002;
inline constexpr uint32_t kGenericWrite = 0x40000000;
inline constexpr uint32_t kGenericRead = 0x80000000;

// Sharing.
inline constexpr uint32_t kFileShareRead = 0x1;
inline constexpr uint32_t kFileShareWrite = 0x2;

// Dispositions.
inline constexpr uint32_t kCreateNew = 1;         // fails when the file exists
inline constexpr uint32_t kCreateAlways = 2;      // creates, or truncates an existing file
inline constexpr uint32_t kOpenExisting = 3;      // fails when the file is missing
inline constexpr uint32_t kOpenAlways = 4;        // opens, or creates a missing file
inline constexpr uint32_t kTruncateExisting = 5;  // truncates; fails when the file is missing

// Open hints.
inline constexpr uint32_t kFileFlagSequentialScan = 0x08000000;

// Seek origins.
inline constexpr uint32_t kFileBegin = 0;
inline constexpr uint32_t kFileCurrent = 1;
inline constexpr uint32_t kFileEnd = 2;

// Attributes.
inline constexpr uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr uint32_t kFileAttributeDirectory = 0x10;
inline constexpr uint32_t kFileAttributeNormal = 0x80;
// A symbolic link, reported beside what it points at: a link to a folder is
// a folder and a link, any other link (also a broken one) a link only. Code
// that removes trees tests this bit and never descends into a link.
inline constexpr uint32_t kFileAttributeReparsePoint = 0x400;
inline constexpr uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// Last errors.
inline constexpr uint32_t kErrorSuccess = 0;
inline constexpr uint32_t kErrorFileNotFound = 2;
inline constexpr uint32_t kErrorPathNotFound = 3;
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorInvalidHandle = 6;
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorHandleEof = 38;
inline constexpr uint32_t kErrorFileExists = 80;
inline constexpr uint32_t kErrorInvalidParameter = 87;
inline constexpr uint32_t kErrorDiskFull = 112;
inline constexpr uint32_t kErrorNegativeSeek = 131;
inline constexpr uint32_t kErrorDirNotEmpty = 145;
inline constexpr uint32_t kErrorDirectory = 267;
inline constexpr uint32_t kErrorAlreadyExists = 183;
inline constexpr uint32_t kErrorFilenameTooLong = 206;
inline constexpr uint32_t kErrorNoMoreFiles = 18;
inline constexpr uint32_t kErrorGeneralFailure = 31;

// File times count 100-nanosecond ticks from 1601-01-01 UTC.
inline constexpr uint64_t kFileTimeTicksPerSecond = 10'000'000;
inline constexpr uint64_t kFileTimeUnixEpoch = 116'444'736'000'000'000ull;

// The last error of the calling thread.
uint32_t GetLastError();
void SetLastError(uint32_t error);

// Opens or creates a regular file (a folder or a device gives
// kErrorAccessDenied); null on failure. The access is what the handle may
// do (kFileReadData, kFileWriteData, kGenericRead, kGenericWrite, or 0 for a
// handle that may only be asked about the file); a truncating disposition
// needs write access.
FileHandle CreateFile(const char16_t* path, uint32_t access, uint32_t share, uint32_t disposition,
                      uint32_t flags);
// Closes the handle; false (kErrorInvalidHandle) for null.
bool CloseFile(FileHandle file);
// Reads up to `bytes` bytes, fewer only at the end of the file. Needs read
// access.
[[nodiscard]] bool ReadFile(FileHandle file, void* buffer, uint32_t bytes, uint32_t* bytesRead);
// Writes the bytes; a full disk writes what fits and fails with
// kErrorDiskFull. Needs write access.
[[nodiscard]] bool WriteFile(FileHandle file, const void* buffer, uint32_t bytes, uint32_t* bytesWritten);
// Writes the file's data through to the disk. Needs write access.
[[nodiscard]] bool FlushFileBuffers(FileHandle file);
// Moves the position from the origin (kFileBegin, kFileCurrent, kFileEnd); a
// position before the start fails with kErrorNegativeSeek. `newPosition` may
// be null.
[[nodiscard]] bool SetFilePointer(FileHandle file, int64_t distance, uint32_t origin, int64_t* newPosition);
[[nodiscard]] bool GetFileSize(FileHandle file, int64_t* size);
// The last-write time of an open file.
[[nodiscard]] bool GetFileLastWriteTime(FileHandle file, uint64_t* fileTime);

// Deletes a file (not a folder). A symbolic link is deleted itself, whatever
// it points at.
[[nodiscard]] bool DeleteFile(const char16_t* path);
// The attributes of a file or folder, with kFileAttributeReparsePoint for a
// symbolic link; kInvalidFileAttributes when it cannot be read. Takes UTF-8.
uint32_t GetFileAttributes(const char* path);

struct FileAttributeData {
  uint32_t attributes = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
};
[[nodiscard]] bool GetFileAttributesEx(const char16_t* path, FileAttributeData* data);

// Creates one folder; its parent must exist (kErrorPathNotFound) and the
// folder must not (kErrorAlreadyExists).
[[nodiscard]] bool CreateDirectory(const char16_t* path);
// Removes one empty folder. A folder that still holds entries fails with
// kErrorDirNotEmpty; a file or a symbolic link (even one to a folder) with
// kErrorDirectory, so that nothing behind a link is ever touched; a missing
// one with kErrorFileNotFound.
[[nodiscard]] bool RemoveDirectory(const char16_t* path);

// One listing entry. Listings are taken whole when they begin, in name order
// (letters compared without case), "." and ".." first where the folder has
// them. The size and time of a symbolic link are those of what it points at
// (a broken link's own).
struct FindData {
  uint32_t attributes = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
  char16_t name[kMaxPath] = {};
};
// Lists the entries of a folder whose names match the last part of the
// pattern ('*' any run of characters, '?' one character, letters without
// case; "*.*" is "*"). Fills the first entry and returns the listing, or null
// (kErrorPathNotFound for a missing folder, kErrorFileNotFound when nothing
// matches).
FindHandle FindFirstFile(const char16_t* pattern, FindData* data);
// The next entry; false with kErrorNoMoreFiles at the end.
[[nodiscard]] bool FindNextFile(FindHandle find, FindData* data);
// Ends the listing; false for null.
bool FindClose(FindHandle find);

// Bytes the caller may still write on the file system holding `folder` (null:
// the current folder).
[[nodiscard]] bool GetDiskFreeSpace(const char16_t* folder, uint64_t* freeBytesAvailable);

// Renames a file or folder; fails (kErrorAlreadyExists) when the target
// exists.
[[nodiscard]] bool MoveFile(const char16_t* from, const char16_t* to);
// Renames a file over its target in one step, so that the target holds either
// its old or its new content whatever happens, and writes the change through
// to the disk.
[[nodiscard]] bool MoveFileReplace(const char16_t* from, const char16_t* to);

// -1, 0 or 1 as a is earlier than, equal to or later than b.
int32_t CompareFileTime(uint64_t a, uint64_t b);

// The user's home folder ("/" separators, no trailing one): $HOME, else the
// account's home. Returns the bytes written, 0 when unknown or when it does
// not fit `capacity` with its terminator.
int32_t GetUserProfileFolder(char* buffer, size_t capacity);
// The process's current folder ("/" separators, no trailing one unless it is
// "/"). Returns as GetUserProfileFolder.
int32_t GetCurrentFolder(char* buffer, size_t capacity);
// Makes `path` (UTF-8, "/" or "\\" separators) the process's current
// folder. False, with the last error set, when it is null or empty, not a
// folder, or cannot be entered.
[[nodiscard]] bool SetCurrentFolder(const char* path);
// The folder under which the user's saved data lives: $XDG_DATA_HOME when it
// is an absolute path, else the profile folder followed by "/.local/share".
// Returns as GetUserProfileFolder.
int32_t GetSavedGamesFolder(char* buffer, size_t capacity);

}  // namespace platform
