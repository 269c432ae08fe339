#include "engine/core/io/rooted_file_system.h"

#include <cstddef>
#include <cstring>

#include "engine/core/text/utf8.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A path whose second character is ':' names a drive and stands alone.
bool IsDrivePath(const char* path) { return path[0] != 0 && path[1] == ':'; }

bool IsDotEntry(const char* name) { return strcmp(name, ".") == 0 || strcmp(name, "..") == 0; }

}  // namespace

bool paRootedFileSystem::AcceptsPath(const char* path) const { return m_root.IsEmpty() || !paPathClimbsOut(path); }

bool paRootedFileSystem::PrefixRoot(const char* path, paFixedStringBase& out) const {
  if (IsDrivePath(path)) {
    out.Assign(path);
    return static_cast<size_t>(out.GetLength()) == strlen(path);
  }
  out.AssignString(m_root);
  out.Append(path);
  return static_cast<size_t>(out.GetLength()) == static_cast<size_t>(m_root.GetLength()) + strlen(path);
}

void paRootedFileSystem::JoinRoot(const char* path, paFixedStringBase& out) const {
  out.AssignString(m_root);
  out.AppendPath(path, '/');
}

CFile* paRootedFileSystem::Open(const char* path, bool create, uint8_t mode) {
  if (!path || (!IsDrivePath(path) && !AcceptsPath(path))) return nullptr;
  const bool reading = !create && mode == kFileModeRead;
  if (m_openLog && reading) {
    m_openLog->Write(path, static_cast<int32_t>(strlen(path)));
    m_openLog->Write("\n", 1);
  }
  paFixedString full;
  if (!PrefixRoot(path, full) && !reading) return nullptr;
  NormalisePath(full);
  CFile* file = OpenRaw(full.GetText(), create, mode);
  if (file) file->SetOwner(this);
  return file;
}

bool paRootedFileSystem::Exists(const char* path) {
  if (path && !AcceptsPath(path)) return false;
  paFixedString full;
  JoinRoot(path ? path : "", full);
  NormalisePath(full);
  return ExistsRaw(full.GetText());
}

bool paRootedFileSystem::Delete(const char* path) {
  if (!path || (!IsDrivePath(path) && !AcceptsPath(path))) return false;
  paFixedString full;
  if (!PrefixRoot(path, full)) return false;
  NormalisePath(full);
  return DeleteRaw(full.GetText());
}

bool paRootedFileSystem::IsEndOfFile(CFile* file) { return GetSize(file) == Tell(file); }

bool paRootedFileSystem::Rename(const char* from, const char* to, bool replace) {
  if (!from || !to) return false;
  if ((!IsDrivePath(from) && !AcceptsPath(from)) || (!IsDrivePath(to) && !AcceptsPath(to))) return false;
  paFixedString fullFrom;
  paFixedString fullTo;
  if (!PrefixRoot(from, fullFrom) || !PrefixRoot(to, fullTo)) return false;
  NormalisePath(fullFrom);
  NormalisePath(fullTo);
  return RenameRaw(fullFrom.GetText(), fullTo.GetText(), replace);
}

bool paRootedFileSystem::RenameRaw(const char*, const char*, bool) { return false; }

bool paRootedFileSystem::Flush(CFile*) { return false; }

void paRootedFileSystem::Walk(const char* folder, paWalkCallback callback, void* user) {
  if (!folder || !*folder) return;
  const int32_t length = static_cast<int32_t>(strlen(folder));
  const int32_t prefixLength = length + (IsSeparator(folder[length - 1]) ? 0 : 1);
  paFixedString start(folder);
  WalkFolder(start, prefixLength, callback, user);
}

void paRootedFileSystem::WalkFolder(const paFixedStringBase& folder, int32_t prefixLength, paWalkCallback callback,
                                    void* user) {
  paFixedString pattern(folder);
  pattern.AppendPath("*", '/');
  paFileFindData entry;
  void* handle = nullptr;
  if (!FindFirst(pattern.GetText(), &entry, &handle)) return;
  do {
    if (entry.isFolder) {
      if (IsDotEntry(entry.name)) continue;
      paFixedString child(folder);
      child.AppendPath(entry.name, '/');
      WalkFolder(child, prefixLength, callback, user);
    } else {
      paFixedString relative;
      if (folder.GetLength() > prefixLength) relative.Assign(folder.GetText() + prefixLength);
      relative.AppendPath(entry.name, '/');
      paUtf8::CopyChars(entry.name, sizeof(entry.name), relative.GetText(), relative.GetLength());
      callback(entry, user);
    }
  } while (FindNext(&entry, handle));
  FindClose(handle);
}

void paRootedFileSystem::SetRoot(const char* path) {
  paFixedString root(path ? path : "");
  if (root.IsEmpty() || !IsSeparator(root.GetText()[root.GetLength() - 1])) root.Append("/");
  NormalisePath(root);
  m_root = root.ToString();
}

uint64_t paRootedFileSystem::GetModifiedTime(const char* path) {
  if (path && !AcceptsPath(path)) return 0;
  paFixedString full;
  JoinRoot(path ? path : "", full);
  NormalisePath(full);
  return GetModifiedTimeRaw(full.GetText());
}
