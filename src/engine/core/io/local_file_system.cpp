#include "engine/core/io/local_file_system.h"

#include "engine/core/text/utf8.h"
#include "engine/core/text/wide_text.h"
#include "platform/windows/files.h"

namespace {

// One unit more than the platform takes, so that the platform's own length
// rule decides what is too long.
using WidePath = char16_t[platform::kMaxPath + 2];

// Paths are names: converted whole or refused (see paUtf8ToWideName), so
// that two different paths never reach one file. A refusal fails the
// operation as the system would: a malformed name as an invalid parameter, a
// long one as too long.
bool ToWide(const char* path, WidePath& out) {
  if (paUtf8ToWideName(out, platform::kMaxPath + 2, path)) return true;
  platform::SetLastError(paUtf8::IsWellFormed(path) ? platform::kErrorFilenameTooLong
                                                    : platform::kErrorInvalidParameter);
  return false;
}

platform::FileHandle HandleOf(CFile* file) { return static_cast<platform::FileHandle>(file->GetNativeHandle()); }

// A time before 1970 cannot be told in these seconds: 0, as for a file
// whose time cannot be read.
uint64_t SecondsSince1970(uint64_t fileTime) {
  if (fileTime < platform::kFileTimeUnixEpoch) return 0;
  return (fileTime - platform::kFileTimeUnixEpoch) / platform::kFileTimeTicksPerSecond;
}

void FillEntry(const platform::FindData& data, paFileFindData* entry) {
  entry->lastWriteTime = data.lastWriteTime;
  entry->isFolder = (data.attributes & platform::kFileAttributeDirectory) != 0;
  char name[platform::kMaxPath * 3 + 1];
  paWideToUtf8(name, sizeof(name), data.name);
  paUtf8::CopyChars(entry->name, sizeof(entry->name), name, static_cast<int32_t>(sizeof(name)));
}

}  // namespace

int64_t paLocalFileSystem::GetFreeSpace() {
  uint64_t bytes = 0;
  bool known;
  if (m_root.IsEmpty()) {
    known = platform::GetDiskFreeSpace(nullptr, &bytes);
  } else {
    WidePath root;
    known = ToWide(m_root.GetText(), root) && platform::GetDiskFreeSpace(root, &bytes);
  }
  if (!known) return -1;
  return bytes > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(bytes);
}

bool paLocalFileSystem::Close(CFile* file) {
  if (!file || !platform::CloseFile(HandleOf(file))) return false;
  delete file;
  return true;
}

int32_t paLocalFileSystem::Read(CFile* file, void* buffer, int32_t bytes) {
  if (bytes <= 0) return 0;
  uint32_t read = 0;
  if (!platform::ReadFile(HandleOf(file), buffer, static_cast<uint32_t>(bytes), &read)) return 0;
  return static_cast<int32_t>(read);
}

int32_t paLocalFileSystem::Write(CFile* file, const void* buffer, int32_t bytes) {
  if (bytes <= 0) return 0;
  uint32_t written = 0;
  if (!platform::WriteFile(HandleOf(file), buffer, static_cast<uint32_t>(bytes), &written)) return 0;
  return static_cast<int32_t>(written);
}

bool paLocalFileSystem::Seek(CFile* file, uint8_t origin, int64_t offset) {
  if (origin > kSeekEnd) return false;
  return platform::SetFilePointer(HandleOf(file), offset, origin, nullptr);
}

int64_t paLocalFileSystem::Tell(CFile* file) {
  int64_t position = 0;
  if (!platform::SetFilePointer(HandleOf(file), 0, platform::kFileCurrent, &position)) return -1;
  return position;
}

int64_t paLocalFileSystem::GetSize(CFile* file) {
  int64_t size = 0;
  if (!platform::GetFileSize(HandleOf(file), &size)) return -1;
  return size;
}

bool paLocalFileSystem::FindFirst(const char* pattern, paFileFindData* entry, void** handle) {
  paFixedString normalised(pattern ? pattern : "");
  NormalisePath(normalised);
  WidePath wide;
  platform::FindData data;
  platform::FindHandle find = ToWide(normalised.GetText(), wide) ? platform::FindFirstFile(wide, &data) : nullptr;
  *handle = find;
  if (!find) return false;
  FillEntry(data, entry);
  return true;
}

bool paLocalFileSystem::FindNext(paFileFindData* entry, void* handle) {
  platform::FindData data;
  if (!platform::FindNextFile(static_cast<platform::FindHandle>(handle), &data)) return false;
  FillEntry(data, entry);
  return true;
}

void paLocalFileSystem::FindClose(void* handle) { platform::FindClose(static_cast<platform::FindHandle>(handle)); }

int32_t paLocalFileSystem::CompareTimes(uint64_t a, uint64_t b) {
  return platform::CompareFileTime(a, b);
}

bool paLocalFileSystem::CreateDirectory(const char* name) {
  if (name && !AcceptsPath(name)) return false;
  paFixedString full;
  full.Format("%s%s", m_root.GetText(), name ? name : "");
  WidePath wide;
  return ToWide(full.GetText(), wide) && platform::CreateDirectory(wide);
}

uint64_t paLocalFileSystem::GetModifiedTime(CFile* file) {
  uint64_t fileTime = 0;
  if (!platform::GetFileLastWriteTime(HandleOf(file), &fileTime)) return 0;
  return SecondsSince1970(fileTime);
}

CFile* paLocalFileSystem::OpenRaw(const char* fullPath, bool create, uint8_t mode) {
  uint32_t access = 0;
  if (mode == kFileModeWrite) {
    access = platform::kFileWriteData;
  } else if (mode == kFileModeRead) {
    access = platform::kFileReadData;
  } else if (mode == kFileModeReadWrite) {
    access = platform::kFileReadData | platform::kFileWriteData;
  }
  const uint32_t share = (mode == kFileModeRead || mode == kFileModeReadWrite) ? platform::kFileShareRead : 0;
  uint32_t disposition = create ? platform::kCreateAlways : platform::kOpenExisting;
  const bool writes = mode == kFileModeWrite || mode == kFileModeReadWrite;
  if (writes && create) {
    disposition = platform::kTruncateExisting;
    access |= platform::kGenericWrite;
  }
  WidePath wide;
  if (!ToWide(fullPath, wide)) return nullptr;
  platform::FileHandle handle =
      platform::CreateFile(wide, access, share, disposition, platform::kFileFlagSequentialScan);
  if (!handle && writes && create && platform::GetLastError() == platform::kErrorFileNotFound) {
    handle = platform::CreateFile(wide, access, share, platform::kCreateNew, platform::kFileFlagSequentialScan);
  }
  if (!handle) return nullptr;
  return new CFile(handle);
}

bool paLocalFileSystem::DeleteRaw(const char* fullPath) {
  WidePath wide;
  return ToWide(fullPath, wide) && platform::DeleteFile(wide);
}

bool paLocalFileSystem::ExistsRaw(const char* fullPath) {
  // The platform takes this one as UTF-8: the same names are refused here.
  WidePath wide;
  return ToWide(fullPath, wide) && platform::GetFileAttributes(fullPath) != platform::kInvalidFileAttributes;
}

uint64_t paLocalFileSystem::GetModifiedTimeRaw(const char* fullPath) {
  WidePath wide;
  platform::FileAttributeData data;
  return ToWide(fullPath, wide) && platform::GetFileAttributesEx(wide, &data) ? SecondsSince1970(data.lastWriteTime)
                                                                               : 0;
}

void paLocalFileSystem::NormalisePath(paFixedStringBase& path) { path.ReplaceAll("/", "\\"); }

bool paLocalFileSystem::Flush(CFile* file) { return platform::FlushFileBuffers(HandleOf(file)); }

bool paLocalFileSystem::RenameRaw(const char* fullFrom, const char* fullTo, bool replace) {
  WidePath from;
  WidePath to;
  if (!ToWide(fullFrom, from) || !ToWide(fullTo, to)) return false;
  return replace ? platform::MoveFileReplace(from, to) : platform::MoveFile(from, to);
}
