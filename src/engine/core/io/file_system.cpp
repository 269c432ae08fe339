#include "engine/core/io/file_system.h"

#include <cstddef>
#include <cstring>

#include "engine/core/text/utf8.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsDriveAbsolute(const char* path) { return path[0] != 0 && path[1] == ':'; }

// What the parts of a path do, with '/' and '\' both separating parts (the
// platform turns either into its own): whether a ".." part climbs above
// where the path began, and whether there is a ".." part at all. Empty and
// "." parts go nowhere.
struct PathClimb {
  bool leavesStart = false;
  bool hasParentPart = false;
};

PathClimb ClimbOf(const char* path) {
  PathClimb climb;
  int32_t depth = 0;
  for (const char* part = path; *part;) {
    const char* end = part;
    while (*end && !IsSeparator(*end)) ++end;
    const ptrdiff_t length = end - part;
    if (length == 2 && part[0] == '.' && part[1] == '.') {
      climb.hasParentPart = true;
      if (--depth < 0) climb.leavesStart = true;
    } else if (length > 1 || (length == 1 && part[0] != '.')) {
      ++depth;
    }
    part = *end ? end + 1 : end;
  }
  return climb;
}

// Whether a path taken under a root stays inside it: not a drive path (which
// would stand alone), and no ".." part climbing above where the path began.
// A leading separator only joins the path to the root.
bool StaysUnderRoot(const char* path) { return !IsDriveAbsolute(path) && !ClimbOf(path).leavesStart; }

}  // namespace

bool paIsPlainRelativePath(const char* path) {
  if (!path) return false;
  return !IsSeparator(path[0]) && !IsDriveAbsolute(path) && !ClimbOf(path).hasParentPart;
}

int32_t CFile::Read(void* buffer, int32_t bytes) {
  const int32_t read = m_owner->Read(this, buffer, bytes);
  if (m_position >= 0) m_position += read;
  return read;
}

int32_t CFile::Write(const void* buffer, int32_t bytes) {
  const int32_t written = m_owner->Write(this, buffer, bytes);
  if (m_position >= 0) m_position += written;
  return written;
}

bool CFile::Seek(uint8_t origin, int64_t offset) {
  int64_t expected = -1;
  if (origin == kSeekBegin) {
    if (m_position >= 0 && m_position == offset) return true;
    expected = offset;
  } else if (origin == kSeekCurrent) {
    if (offset == 0) return true;
    if (m_position >= 0 && __builtin_add_overflow(m_position, offset, &expected)) expected = -1;
  }
  const bool moved = m_owner->Seek(this, origin, offset);
  // A failed seek leaves the system's position unknown to us.
  m_position = moved && expected >= 0 ? expected : -1;
  return moved;
}

bool CFile::Close() {
  if (!m_owner) return true;
  return m_owner->Close(this);
}

bool CFileSystem::AcceptsPath(const char* path) const { return m_root.IsEmpty() || StaysUnderRoot(path); }

bool CFileSystem::PrefixRoot(const char* path, paFixedStringBase& out) const {
  if (IsDriveAbsolute(path)) {
    out.Assign(path);
    return static_cast<size_t>(out.GetLength()) == strlen(path);
  }
  out.AssignString(m_root);
  out.Append(path);
  return static_cast<size_t>(out.GetLength()) == static_cast<size_t>(m_root.GetLength()) + strlen(path);
}

void CFileSystem::JoinRoot(const char* path, paFixedStringBase& out) const {
  out.AssignString(m_root);
  out.AppendPath(path, '/');
}

CFile* CFileSystem::Open(const char* path, bool create, uint8_t mode) {
  if (!path || !AcceptsPath(path)) return nullptr;
  const bool reading = !create && mode == kFileModeRead;
  if (m_openLog && reading) {
    m_openLog->Write(path, static_cast<int32_t>(strlen(path)));
    m_openLog->Write("\n", 1);
  }
  paFixedString full;
  if (!PrefixRoot(path, full) && !reading) return nullptr;
  NormalisePath(full);
  CFile* file = NativeOpen(full.GetText(), create, mode);
  if (file) file->SetOwner(this);
  return file;
}

bool CFileSystem::Exists(const char* path) {
  if (path && !AcceptsPath(path)) return false;
  paFixedString full;
  JoinRoot(path ? path : "", full);
  NormalisePath(full);
  return NativeExists(full.GetText());
}

bool CFileSystem::Delete(const char* path) {
  if (!path || !AcceptsPath(path)) return false;
  paFixedString full;
  if (!PrefixRoot(path, full)) return false;
  NormalisePath(full);
  return NativeDelete(full.GetText());
}

bool CFileSystem::IsAtEnd(CFile* file) { return Size(file) == Tell(file); }

void CFileSystem::Walk(const char* folder, paWalkCallback callback, void* user) {
  if (!folder || !*folder) return;
  const int32_t length = static_cast<int32_t>(strlen(folder));
  const int32_t prefixLength = length + (IsSeparator(folder[length - 1]) ? 0 : 1);
  paFixedString start(folder);
  WalkFolder(start, prefixLength, callback, user);
}

void CFileSystem::WalkFolder(const paFixedStringBase& folder, int32_t prefixLength, paWalkCallback callback,
                             void* user) {
  paFixedString pattern(folder);
  pattern.AppendPath("*", '/');
  paFileFindData entry;
  void* handle = nullptr;
  if (!FindFirst(pattern.GetText(), &entry, &handle)) return;
  do {
    if (entry.isFolder) {
      if (strcmp(entry.name, ".") == 0 || strcmp(entry.name, "..") == 0) continue;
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

void CFileSystem::SetRoot(const char* path) {
  paFixedString root(path ? path : "");
  if (root.IsEmpty() || !IsSeparator(root.GetText()[root.GetLength() - 1])) root.Append("/");
  NormalisePath(root);
  m_root = root.ToString();
}

void CFileSystem::GetFileTimeByName(int64_t* time, const char* path) {
  if (path && !AcceptsPath(path)) {
    *time = 0;
    return;
  }
  paFixedString full;
  JoinRoot(path ? path : "", full);
  NormalisePath(full);
  NativeFileTimeByName(time, full.GetText());
}

bool CFileSystem::Rename(const char* from, const char* to, bool replace) {
  if (!from || !to || !AcceptsPath(from) || !AcceptsPath(to)) return false;
  paFixedString fullFrom;
  paFixedString fullTo;
  if (!PrefixRoot(from, fullFrom) || !PrefixRoot(to, fullTo)) return false;
  NormalisePath(fullFrom);
  NormalisePath(fullTo);
  return NativeRename(fullFrom.GetText(), fullTo.GetText(), replace);
}
