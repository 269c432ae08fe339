#include "engine/save/save_folder_tree.h"

#include <cstring>

#include "engine/core/containers/vector.h"
#include "engine/core/text/string.h"
#include "engine/core/text/wide_text.h"
#include "engine/save/save_io.h"
#include "engine/save/save_paths.h"

namespace {

// One unit more than the platform takes, so that the platform's own length
// rule decides what is too long.
using WidePath = char16_t[platform::kMaxPath + 2];

// A path is converted whole or refused, as the local file system does.
bool ToWide(const char* path, WidePath& out) {
  if (paUtf8ToWideName(out, platform::kMaxPath + 2, path)) return true;
  platform::SetLastError(platform::kErrorInvalidParameter);
  return false;
}

bool IsMissing(uint32_t systemError) {
  return systemError == platform::kErrorFileNotFound || systemError == platform::kErrorPathNotFound;
}

// Keeps the first failure of a walk that goes on past its failures.
struct paFirstFailure {
  paErrorInfo error;
  bool failed = false;

  void Note(const paErrorInfo& failure) {
    if (failed) return;
    error = failure;
    failed = true;
  }
};

bool DeleteEntry(const paString& path) {
  WidePath wide;
  return ToWide(path.GetText(), wide) && platform::DeleteFile(wide);
}

bool RemoveFolder(const paString& path) {
  WidePath wide;
  return ToWide(path.GetText(), wide) && platform::RemoveDirectory(wide);
}

// Lists one folder of the walk: its real folders onto `pending`, everything
// else (files and links) onto `files`.
void ListFolder(const paString& folder, paVector<paString>& pending, paVector<paString>& files,
                paFirstFailure& failure) {
  paFixedString pattern;
  paErrorInfo error;
  paSaveFolderSearch search;
  if (!paSaveJoinListedName(folder.GetText(), "*", pattern)) {
    failure.Note(kSaveRefusedName);
    return;
  }
  if (!search.Begin(pattern.GetText(), error)) {
    failure.Note(error);
    return;
  }
  while (search.Next()) {
    paFixedString path;
    if (!paSaveJoinListedName(folder.GetText(), search.GetName(), path)) {
      failure.Note(kSaveRefusedName);
      continue;
    }
    paVector<paString>& list = search.IsFolder() ? pending : files;
    if (!list.PushBack(path.ToString())) failure.Note(paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY));
  }
}

}  // namespace

bool paSaveJoinListedName(const char* folder, const char* name, paFixedStringBase& out) {
  if (!folder || !name || !*name || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  if (strchr(name, '\\') || strchr(name, '/')) return false;
  const size_t length = strlen(folder) + 1 + strlen(name);
  if (length > static_cast<size_t>(kSaveMaxPathLength)) return false;
  out.Format("%s\\%s", folder, name);
  return static_cast<size_t>(out.GetLength()) == length;
}

bool paSaveFolderSearch::Begin(const char* pattern, paErrorInfo& error) {
  End();
  WidePath wide;
  if (!pattern || !ToWide(pattern, wide)) {
    error = kSaveRefusedName;
    return false;
  }
  platform::SetLastError(platform::kErrorSuccess);
  m_find = platform::FindFirstFile(wide, &m_data);
  if (m_find) {
    m_pending = true;
    return true;
  }
  // Nothing matched in a folder that exists: an empty search.
  if (platform::GetLastError() == platform::kErrorFileNotFound) return true;
  error = paSaveSystemError();
  return false;
}

bool paSaveFolderSearch::Next() {
  while (m_find) {
    if (m_pending) {
      m_pending = false;
    } else if (!platform::FindNextFile(m_find, &m_data)) {
      End();
      return false;
    }
    paWideToUtf8(m_name, static_cast<int32_t>(sizeof(m_name)), m_data.name);
    if (strcmp(m_name, ".") != 0 && strcmp(m_name, "..") != 0) return true;
  }
  return false;
}

void paSaveFolderSearch::End() {
  if (m_find) platform::FindClose(m_find);
  m_find = nullptr;
  m_pending = false;
}

bool paSaveFolderSearch::IsFolder() const {
  return (m_data.attributes & platform::kFileAttributeDirectory) != 0 && !IsLink();
}

bool paSaveRemoveTree(const char* path, paErrorInfo& error) {
  if (!path || !*path) {
    error = kSaveRefusedName;
    return false;
  }
  platform::SetLastError(platform::kErrorSuccess);
  const uint32_t attributes = platform::GetFileAttributes(path);
  if (attributes == platform::kInvalidFileAttributes) {
    if (IsMissing(platform::GetLastError())) return true;
    error = paSaveSystemError();
    return false;
  }
  const paString top = paString::FromCString(path);
  const bool isFolder = (attributes & platform::kFileAttributeDirectory) != 0 &&
                        (attributes & platform::kFileAttributeReparsePoint) == 0;
  if (!isFolder) {
    if (DeleteEntry(top)) return true;
    error = paSaveSystemError();
    return false;
  }

  // Depth first: a folder is visited after the folder it was found in, so
  // removing the visited folders in reverse removes each one after every
  // folder inside it.
  paFirstFailure failure;
  paVector<paString> pending;
  paVector<paString> visited;
  paVector<paString> files;
  if (!pending.PushBack(top)) failure.Note(paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY));
  while (pending.GetCount() > 0) {
    const paString folder = pending[pending.GetCount() - 1];
    pending.RemoveAt(pending.GetCount() - 1);
    if (!visited.PushBack(folder)) {
      // A folder that cannot be remembered is never removed: its parents
      // then stay too, so nothing is lost but the removal.
      failure.Note(paErrorInfo::FromErrorCode(EErrorCode::NO_MEMORY));
      continue;
    }
    ListFolder(folder, pending, files, failure);
  }
  for (const paString& file : files) {
    platform::SetLastError(platform::kErrorSuccess);
    if (!DeleteEntry(file)) failure.Note(paSaveSystemError());
  }
  for (int32_t i = visited.GetCount() - 1; i >= 0; --i) {
    platform::SetLastError(platform::kErrorSuccess);
    if (!RemoveFolder(visited[i])) failure.Note(paSaveSystemError());
  }
  if (failure.failed) error = failure.error;
  return !failure.failed;
}
