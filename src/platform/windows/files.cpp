#include "platform/windows/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct File {
  int descriptor = -1;
  dev_t device = 0;
  ino_t inode = 0;
  bool canRead = false;
  bool canWrite = false;
  uint32_t share = 0;
  File* previous = nullptr;
  File* next = nullptr;
};

struct FindEntry {
  std::string name;
  uint32_t attributes = 0;
  uint64_t lastWriteTime = 0;
  uint64_t size = 0;
};

struct FindState {
  std::vector<FindEntry> entries;
  size_t next = 0;
};

namespace {

thread_local uint32_t t_lastError = kErrorSuccess;

// Every handle this process holds open, for the sharing rules. Opens, deletes
// and renames take the lock around both their test and their system call, so
// no other handle can slip in between.
std::mutex g_openFilesLock;
File* g_openFiles = nullptr;

// A path in UTF-8 with '/' separators: at most three bytes per UTF-16 unit.
constexpr size_t kNativePathBytes = static_cast<size_t>(kMaxPath) * 3 + 1;

uint32_t ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
      return kErrorFileNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kErrorAccessDenied;
    case EBADF:
      return kErrorInvalidHandle;
    case EBUSY:
    case ETXTBSY:
      return kErrorSharingViolation;
    case EEXIST:
      return kErrorAlreadyExists;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrorDiskFull;
    case ENOTEMPTY:
      return kErrorDirNotEmpty;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    default:
      return kErrorGeneralFailure;
  }
}

bool Fail(uint32_t error) {
  t_lastError = error;
  return false;
}

bool FailErrno() { return Fail(ErrorFromErrno(errno)); }

void AppendUtf8(uint32_t codePoint, char*& out) {
  if (codePoint < 0x80) {
    *out++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *out++ = static_cast<char>(0xC0 | (codePoint >> 6));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (codePoint >> 12));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (codePoint >> 18));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// The system's form of an engine path: UTF-8 with '/' for '\'. Surrogate
// pairs join into one character; a lone surrogate keeps its own value.
bool ToNativePath(const char16_t* path, char (&out)[kNativePathBytes]) {
  if (!path) return Fail(kErrorInvalidParameter);
  int32_t units = 0;
  while (path[units] != 0) {
    if (++units >= kMaxPath) return Fail(kErrorFilenameTooLong);
  }
  if (units == 0) return Fail(kErrorPathNotFound);
  char* cursor = out;
  for (int32_t i = 0; i < units; ++i) {
    uint32_t unit = path[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
      unit = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<uint32_t>(path[i + 1]) - 0xDC00);
      ++i;
    }
    if (unit == '\\') unit = '/';
    AppendUtf8(unit, cursor);
  }
  *cursor = 0;
  return true;
}

// UTF-8 to UTF-16 for listing names, at most `capacity` - 1 units and never
// half a surrogate pair.
void ToWideName(const char* text, char16_t* out, int32_t capacity) {
  int32_t written = 0;
  const auto* cursor = reinterpret_cast<const unsigned char*>(text);
  while (*cursor) {
    uint32_t codePoint = *cursor;
    int32_t extra = 0;
    if (codePoint >= 0xF0) {
      codePoint &= 0x07;
      extra = 3;
    } else if (codePoint >= 0xE0) {
      codePoint &= 0x0F;
      extra = 2;
    } else if (codePoint >= 0xC0) {
      codePoint &= 0x1F;
      extra = 1;
    } else if (codePoint >= 0x80) {
      codePoint = 0xFFFD;
    }
    ++cursor;
    for (int32_t i = 0; i < extra; ++i) {
      if ((*cursor & 0xC0) != 0x80) {
        codePoint = 0xFFFD;
        break;
      }
      codePoint = (codePoint << 6) | (*cursor++ & 0x3F);
    }
    const int32_t needed = codePoint >= 0x10000 ? 2 : 1;
    if (written + needed > capacity - 1) break;
    if (needed == 2) {
      codePoint -= 0x10000;
      out[written++] = static_cast<char16_t>(0xD800 + (codePoint >> 10));
      out[written++] = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
      out[written++] = static_cast<char16_t>(codePoint);
    }
  }
  out[written] = 0;
}

uint64_t FileTimeOf(const struct timespec& time) {
  return kFileTimeUnixEpoch + static_cast<uint64_t>(time.tv_sec) * kFileTimeTicksPerSecond +
         static_cast<uint64_t>(time.tv_nsec) / 100;
}

uint32_t AttributesOf(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return kFileAttributeDirectory;
  if ((status.st_mode & S_IWUSR) == 0) return kFileAttributeReadOnly;
  return kFileAttributeNormal;
}

// The attributes of what `followed` describes, with the link bit when the
// entry itself (`own`, not followed) is a symbolic link.
uint32_t AttributesOf(const struct stat& followed, const struct stat& own) {
  return AttributesOf(followed) | (S_ISLNK(own.st_mode) ? kFileAttributeReparsePoint : 0);
}

// Handles without read or write access take no part in sharing, as on the
// system. Called with g_openFilesLock held.
bool TakesPartInSharing(const File* file) { return file->canRead || file->canWrite; }

bool SharingAllows(dev_t device, ino_t inode, bool read, bool write, uint32_t share) {
  if (!read && !write) return true;
  for (File* open = g_openFiles; open; open = open->next) {
    if (open->device != device || open->inode != inode || !TakesPartInSharing(open)) continue;
    if (open->canRead && (share & kFileShareRead) == 0) return false;
    if (open->canWrite && (share & kFileShareWrite) == 0) return false;
    if (read && (open->share & kFileShareRead) == 0) return false;
    if (write && (open->share & kFileShareWrite) == 0) return false;
  }
  return true;
}

// Called with g_openFilesLock held. Whether a file at this path is open.
bool IsOpenPath(const char* path) {
  struct stat status;
  if (stat(path, &status) != 0) return false;
  for (File* open = g_openFiles; open; open = open->next) {
    if (open->device == status.st_dev && open->inode == status.st_ino && TakesPartInSharing(open)) return true;
  }
  return false;
}

bool FoldedEqual(char a, char b) {
  if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
  if (b >= 'A' && b <= 'Z') b = static_cast<char>(b + 32);
  return a == b;
}

const char* NextCharacter(const char* text) {
  ++text;
  while ((static_cast<unsigned char>(*text) & 0xC0) == 0x80) ++text;
  return text;
}

// '*' matches any run of characters, '?' one character, letters match
// without case.
bool WildcardMatch(const char* pattern, const char* name) {
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?') {
      ++pattern;
      name = NextCharacter(name);
    } else if (*pattern && FoldedEqual(*pattern, *name)) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = starName = NextCharacter(starName);
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == 0;
}

int CompareNames(const std::string& a, const std::string& b) {
  const auto rank = [](const std::string& name) { return name == "." ? 0 : name == ".." ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) - rank(b);
  const size_t count = std::min(a.size(), b.size());
  for (size_t i = 0; i < count; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b);
}

void FillFindData(const FindEntry& entry, FindData* data) {
  data->attributes = entry.attributes;
  data->lastWriteTime = entry.lastWriteTime;
  data->size = entry.size;
  ToWideName(entry.name.c_str(), data->name, kMaxPath);
}

// Writes the folder holding `path` through to the disk, so that a rename in
// it survives a power cut.
void FlushParentFolder(const char* path) {
  char folder[kNativePathBytes];
  snprintf(folder, sizeof(folder), "%s", path);
  char* slash = strrchr(folder, '/');
  if (!slash) {
    strcpy(folder, ".");
  } else if (slash == folder) {
    folder[1] = 0;
  } else {
    *slash = 0;
  }
  const int descriptor = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

int32_t CopyFolder(const char* text, char* buffer, size_t capacity) {
  size_t length = strlen(text);
  while (length > 1 && text[length - 1] == '/') --length;
  if (length == 0 || length + 1 > capacity) return 0;
  memcpy(buffer, text, length);
  buffer[length] = 0;
  return static_cast<int32_t>(length);
}

}  // namespace

uint32_t GetLastError() { return t_lastError; }
void SetLastError(uint32_t error) { t_lastError = error; }

FileHandle CreateFile(const char16_t* path, uint32_t access, uint32_t share, uint32_t disposition,
                      uint32_t flags) {
  char native[kNativePathBytes];
  if (!ToNativePath(path, native)) return nullptr;
  const bool read = (access & (kFileReadData | kGenericRead)) != 0;
  const bool write = (access & (kFileWriteData | kGenericWrite)) != 0;

  int openFlags = O_CLOEXEC;
  bool truncate = false;
  switch (disposition) {
    case kCreateNew:
      openFlags |= O_CREAT | O_EXCL;
      break;
    case kCreateAlways:
      openFlags |= O_CREAT;
      truncate = true;
      break;
    case kOpenExisting:
      break;
    case kOpenAlways:
      openFlags |= O_CREAT;
      break;
    case kTruncateExisting:
      if (!write) {
        Fail(kErrorInvalidParameter);
        return nullptr;
      }
      truncate = true;
      break;
    default:
      Fail(kErrorInvalidParameter);
      return nullptr;
  }
  // The descriptor may do what the handle may, and truncate when asked to.
  if (read && (write || truncate)) {
    openFlags |= O_RDWR;
  } else if (write || truncate) {
    openFlags |= O_WRONLY;
  } else {
    openFlags |= O_RDONLY;
  }

  // Not blocking keeps a special file (a pipe) from holding the lock while it
  // waits for a partner; such a file is refused below anyway.
  std::lock_guard<std::mutex> lock(g_openFilesLock);
  const int descriptor = open(native, openFlags | O_NONBLOCK, 0666);
  if (descriptor < 0) {
    const int error = errno;
    if (error == EEXIST) {
      Fail(kErrorFileExists);
    } else if (error == ENOENT && (openFlags & O_CREAT)) {
      Fail(kErrorPathNotFound);  // a folder on the way is missing
    } else {
      Fail(ErrorFromErrno(error));
    }
    return nullptr;
  }
  struct stat status;
  if (fstat(descriptor, &status) != 0) {
    FailErrno();
    close(descriptor);
    return nullptr;
  }
  if (!S_ISREG(status.st_mode)) {
    close(descriptor);
    Fail(kErrorAccessDenied);
    return nullptr;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  if (!SharingAllows(status.st_dev, status.st_ino, read, write, share)) {
    close(descriptor);
    Fail(kErrorSharingViolation);
    return nullptr;
  }
  if (truncate && ftruncate(descriptor, 0) != 0) {
    FailErrno();
    close(descriptor);
    return nullptr;
  }
  if (flags & kFileFlagSequentialScan) posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);

  File* file = new File;
  file->descriptor = descriptor;
  file->device = status.st_dev;
  file->inode = status.st_ino;
  file->canRead = read;
  file->canWrite = write;
  file->share = share;
  file->next = g_openFiles;
  if (g_openFiles) g_openFiles->previous = file;
  g_openFiles = file;
  return file;
}

bool CloseFile(FileHandle file) {
  if (!file) return Fail(kErrorInvalidHandle);
  {
    std::lock_guard<std::mutex> lock(g_openFilesLock);
    if (file->previous) {
      file->previous->next = file->next;
    } else {
      g_openFiles = file->next;
    }
    if (file->next) file->next->previous = file->previous;
  }
  // The descriptor is gone whatever close answers; errors of written data are
  // reported by FlushFileBuffers.
  close(file->descriptor);
  delete file;
  return true;
}

bool ReadFile(FileHandle file, void* buffer, uint32_t bytes, uint32_t* bytesRead) {
  if (bytesRead) *bytesRead = 0;
  if (!file) return Fail(kErrorInvalidHandle);
  if (!file->canRead) return Fail(kErrorAccessDenied);
  uint32_t total = 0;
  while (total < bytes) {
    const ssize_t got = read(file->descriptor, static_cast<char*>(buffer) + total, bytes - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (bytesRead) *bytesRead = total;
      return FailErrno();
    }
    if (got == 0) break;
    total += static_cast<uint32_t>(got);
  }
  if (bytesRead) *bytesRead = total;
  return true;
}

bool WriteFile(FileHandle file, const void* buffer, uint32_t bytes, uint32_t* bytesWritten) {
  if (bytesWritten) *bytesWritten = 0;
  if (!file) return Fail(kErrorInvalidHandle);
  if (!file->canWrite) return Fail(kErrorAccessDenied);
  uint32_t total = 0;
  while (total < bytes) {
    const ssize_t put = write(file->descriptor, static_cast<const char*>(buffer) + total, bytes - total);
    if (put < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = total;
      return FailErrno();
    }
    if (put == 0) {
      if (bytesWritten) *bytesWritten = total;
      return Fail(kErrorDiskFull);
    }
    total += static_cast<uint32_t>(put);
  }
  if (bytesWritten) *bytesWritten = total;
  return true;
}

bool FlushFileBuffers(FileHandle file) {
  if (!file) return Fail(kErrorInvalidHandle);
  if (!file->canWrite) return Fail(kErrorAccessDenied);
  if (fsync(file->descriptor) != 0) return FailErrno();
  return true;
}

bool SetFilePointer(FileHandle file, int64_t distance, uint32_t origin, int64_t* newPosition) {
  if (!file) return Fail(kErrorInvalidHandle);
  int64_t base = 0;
  if (origin == kFileCurrent) {
    base = lseek(file->descriptor, 0, SEEK_CUR);
    if (base < 0) return FailErrno();
  } else if (origin == kFileEnd) {
    struct stat status;
    if (fstat(file->descriptor, &status) != 0) return FailErrno();
    base = status.st_size;
  } else if (origin != kFileBegin) {
    return Fail(kErrorInvalidParameter);
  }
  int64_t target = 0;
  if (__builtin_add_overflow(base, distance, &target)) return Fail(kErrorInvalidParameter);
  if (target < 0) return Fail(kErrorNegativeSeek);
  if (lseek(file->descriptor, target, SEEK_SET) < 0) return FailErrno();
  if (newPosition) *newPosition = target;
  return true;
}

bool GetFileSize(FileHandle file, int64_t* size) {
  if (!file) return Fail(kErrorInvalidHandle);
  struct stat status;
  if (fstat(file->descriptor, &status) != 0) return FailErrno();
  *size = status.st_size;
  return true;
}

bool GetFileLastWriteTime(FileHandle file, uint64_t* fileTime) {
  if (!file) return Fail(kErrorInvalidHandle);
  struct stat status;
  if (fstat(file->descriptor, &status) != 0) return FailErrno();
  *fileTime = FileTimeOf(status.st_mtim);
  return true;
}

bool DeleteFile(const char16_t* path) {
  char native[kNativePathBytes];
  if (!ToNativePath(path, native)) return false;
  struct stat status;
  if (lstat(native, &status) != 0) return FailErrno();
  if (S_ISDIR(status.st_mode)) return Fail(kErrorAccessDenied);
  std::lock_guard<std::mutex> lock(g_openFilesLock);
  if (IsOpenPath(native)) return Fail(kErrorSharingViolation);
  if (unlink(native) != 0) return FailErrno();
  return true;
}

uint32_t GetFileAttributes(const char* path) {
  if (!path || !*path) {
    Fail(kErrorPathNotFound);
    return kInvalidFileAttributes;
  }
  char native[kNativePathBytes];
  size_t length = 0;
  int32_t characters = 0;
  for (const char* cursor = path; *cursor; ++cursor) {
    if ((static_cast<unsigned char>(*cursor) & 0xC0) != 0x80) ++characters;
    if (characters >= kMaxPath || length + 1 >= sizeof(native)) {
      Fail(kErrorFilenameTooLong);
      return kInvalidFileAttributes;
    }
    native[length++] = *cursor == '\\' ? '/' : *cursor;
  }
  native[length] = 0;
  struct stat own;
  if (lstat(native, &own) != 0) {
    FailErrno();
    return kInvalidFileAttributes;
  }
  // A broken link is still there: it is described by itself.
  struct stat status;
  if (!S_ISLNK(own.st_mode) || stat(native, &status) != 0) status = own;
  return AttributesOf(status, own);
}

bool GetFileAttributesEx(const char16_t* path, FileAttributeData* data) {
  char native[kNativePathBytes];
  if (!ToNativePath(path, native)) return false;
  struct stat status;
  if (stat(native, &status) != 0) return FailErrno();
  data->attributes = AttributesOf(status);
  data->lastWriteTime = FileTimeOf(status.st_mtim);
  data->size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
  return true;
}

bool CreateDirectory(const char16_t* path) {
  char native[kNativePathBytes];
  if (!ToNativePath(path, native)) return false;
  if (mkdir(native, 0777) != 0) {
    if (errno == ENOENT) return Fail(kErrorPathNotFound);
    return FailErrno();
  }
  return true;
}

bool RemoveDirectory(const char16_t* path) {
  char native[kNativePathBytes];
  if (!ToNativePath(path, native)) return false;
  struct stat own;
  if (lstat(native, &own) != 0) return FailErrno();
  if (!S_ISDIR(own.st_mode)) return Fail(kErrorDirectory);
  if (rmdir(native) != 0) return Fail(errno == EEXIST ? kErrorDirNotEmpty : ErrorFromErrno(errno));
  return true;
}

FindHandle FindFirstFile(const char16_t* pattern, FindData* data) {
  char native[kNativePathBytes];
  if (!ToNativePath(pattern, native)) return nullptr;
  char* slash = strrchr(native, '/');
  const char* namePattern = native;
  const char* folder = ".";
  if (slash) {
    *slash = 0;
    namePattern = slash + 1;
    folder = slash == native ? "/" : native;
  }
  if (strcmp(namePattern, "*.*") == 0) namePattern = "*";
  if (!*namePattern) {
    Fail(kErrorFileNotFound);
    return nullptr;
  }
  DIR* directory = opendir(folder);
  if (!directory) {
    Fail(errno == ENOENT || errno == ENOTDIR ? kErrorPathNotFound : ErrorFromErrno(errno));
    return nullptr;
  }
  auto* find = new FindState;
  const int folderDescriptor = dirfd(directory);
  while (const dirent* entry = readdir(directory)) {
    if (!WildcardMatch(namePattern, entry->d_name)) continue;
    struct stat own;
    if (fstatat(folderDescriptor, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link reads as what it points at (a broken one as itself), marked as
    // a link.
    struct stat status;
    if (!S_ISLNK(own.st_mode) || fstatat(folderDescriptor, entry->d_name, &status, 0) != 0) status = own;
    FindEntry found;
    found.name = entry->d_name;
    found.attributes = AttributesOf(status, own);
    found.lastWriteTime = FileTimeOf(status.st_mtim);
    found.size = S_ISDIR(status.st_mode) ? 0 : static_cast<uint64_t>(status.st_size);
    find->entries.push_back(std::move(found));
  }
  closedir(directory);
  if (find->entries.empty()) {
    delete find;
    Fail(kErrorFileNotFound);
    return nullptr;
  }
  std::sort(find->entries.begin(), find->entries.end(),
            [](const FindEntry& a, const FindEntry& b) { return CompareNames(a.name, b.name) < 0; });
  FillFindData(find->entries[0], data);
  find->next = 1;
  return find;
}

bool FindNextFile(FindHandle find, FindData* data) {
  if (!find) return Fail(kErrorInvalidHandle);
  if (find->next >= find->entries.size()) return Fail(kErrorNoMoreFiles);
  FillFindData(find->entries[find->next++], data);
  return true;
}

bool FindClose(FindHandle find) {
  if (!find) return Fail(kErrorInvalidHandle);
  delete find;
  return true;
}

bool GetDiskFreeSpace(const char16_t* folder, uint64_t* freeBytesAvailable) {
  char native[kNativePathBytes] = ".";
  if (folder && !ToNativePath(folder, native)) return false;
  struct statvfs status;
  if (statvfs(native, &status) != 0) return FailErrno();
  *freeBytesAvailable = static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
  return true;
}

bool MoveFile(const char16_t* from, const char16_t* to) {
  char source[kNativePathBytes];
  char target[kNativePathBytes];
  if (!ToNativePath(from, source) || !ToNativePath(to, target)) return false;
  std::lock_guard<std::mutex> lock(g_openFilesLock);
  if (IsOpenPath(source)) return Fail(kErrorSharingViolation);
  if (renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    if (errno == EEXIST) return Fail(kErrorAlreadyExists);
    return FailErrno();
  }
  // A file system without the no-replace rename: a hard link cannot replace
  // its target either.
  struct stat status;
  if (lstat(source, &status) != 0) return FailErrno();
  if (!S_ISDIR(status.st_mode)) {
    if (link(source, target) != 0) {
      if (errno == EEXIST) return Fail(kErrorAlreadyExists);
      return FailErrno();
    }
    unlink(source);
    return true;
  }
  if (lstat(target, &status) == 0) return Fail(kErrorAlreadyExists);
  if (rename(source, target) != 0) return FailErrno();
  return true;
}

bool MoveFileReplace(const char16_t* from, const char16_t* to) {
  char source[kNativePathBytes];
  char target[kNativePathBytes];
  if (!ToNativePath(from, source) || !ToNativePath(to, target)) return false;
  std::lock_guard<std::mutex> lock(g_openFilesLock);
  if (IsOpenPath(source)) return Fail(kErrorSharingViolation);
  if (IsOpenPath(target)) return Fail(kErrorAccessDenied);
  struct stat status;
  if (lstat(source, &status) != 0) return FailErrno();
  if (S_ISDIR(status.st_mode)) return Fail(kErrorAccessDenied);
  if (rename(source, target) != 0) return FailErrno();
  FlushParentFolder(target);
  return true;
}

int32_t CompareFileTime(uint64_t a, uint64_t b) { return a < b ? -1 : a > b ? 1 : 0; }

int32_t GetUserProfileFolder(char* buffer, size_t capacity) {
  const char* home = getenv("HOME");
  if (home && *home) return CopyFolder(home, buffer, capacity);
  struct passwd record;
  struct passwd* found = nullptr;
  char scratch[4096];
  if (getpwuid_r(getuid(), &record, scratch, sizeof(scratch), &found) != 0 || !found || !found->pw_dir) return 0;
  return CopyFolder(found->pw_dir, buffer, capacity);
}

int32_t GetCurrentFolder(char* buffer, size_t capacity) {
  char current[4096];
  if (!getcwd(current, sizeof(current))) return 0;
  return CopyFolder(current, buffer, capacity);
}

bool SetCurrentFolder(const char* path) {
  if (!path || !path[0]) return Fail(kErrorInvalidParameter);
  std::string native(path);
  std::replace(native.begin(), native.end(), '\\', '/');
  if (chdir(native.c_str()) != 0) {
    return Fail(errno == ENOTDIR ? kErrorDirectory : ErrorFromErrno(errno));
  }
  return true;
}

int32_t GetSavedGamesFolder(char* buffer, size_t capacity) {
  const char* dataHome = getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') return CopyFolder(dataHome, buffer, capacity);
  char profile[4096];
  const int32_t length = GetUserProfileFolder(profile, sizeof(profile));
  if (length == 0) return 0;
  static constexpr char kShare[] = "/.local/share";
  const bool rootOnly = length == 1;  // the profile is "/"
  const size_t total = (rootOnly ? 0 : static_cast<size_t>(length)) + sizeof(kShare) - 1;
  if (total + 1 > capacity) return 0;
  snprintf(buffer, capacity, "%s%s", rootOnly ? "" : profile, kShare);
  return static_cast<int32_t>(total);
}

}  // namespace platform
