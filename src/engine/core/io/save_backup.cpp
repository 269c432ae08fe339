#include "engine/core/io/save_backup.h"

#include <cstdio>
#include <cstring>

#include "engine/core/io/create_directories.h"
#include "engine/core/io/file_system.h"
#include "platform/windows/files.h"

namespace {

// A path of at most the fixed strings' capacity: formatting that would be cut
// answers false rather than name another file.
using PathBuffer = char[kFixedStringCapacity + 1];

// `folder`, then '\' unless the folder is empty or ends with a separator.
// False when it does not fit.
bool FolderPrefix(const char* folder, PathBuffer& out) {
  const size_t length = strlen(folder);
  const bool separated = length == 0 || folder[length - 1] == '/' || folder[length - 1] == '\\';
  const int written = snprintf(out, sizeof(out), "%s%s", folder, separated ? "" : "\\");
  return written >= 0 && static_cast<size_t>(written) < sizeof(out);
}

// The pattern formatted with the number. The pattern is checked first
// (paIsBackupPattern), so it takes exactly the one integer given here.
bool FormatBackupName(const char* pattern, int32_t number, PathBuffer& out) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  const int written = snprintf(out, sizeof(out), pattern, number);
#pragma GCC diagnostic pop
  return written >= 0 && static_cast<size_t>(written) < sizeof(out);
}

}  // namespace

bool paMakeSaveFolder(const char* productName, const char* subFolder, paFixedStringBase& out) {
  char base[platform::kMaxPath * 4];
  if (platform::GetSavedGamesFolder(base, sizeof(base)) == 0) return false;
  paFixedString folder(base);
  if (static_cast<size_t>(folder.GetLength()) != strlen(base)) return false;
  // The persistent storage's sub-folder, when it has one, goes between the
  // saved-data folder and the product.
  if (subFolder && *subFolder) folder.AppendPath(subFolder, '\\');
  folder.AppendPath(productName ? productName : "", '\\');
  if (!paCreateDirectories(folder.GetText())) return false;
  out.CopyFrom(folder);
  return true;
}

bool paIsBackupPattern(const char* pattern) {
  if (!pattern) return false;
  int32_t conversions = 0;
  for (const char* c = pattern; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c && strchr("-+ 0", *c)) ++c;
    for (int32_t digits = 0; *c >= '0' && *c <= '9'; ++c) {
      if (++digits > 2) return false;
    }
    if (*c != 'd' && *c != 'i') return false;
    ++conversions;
  }
  return conversions == 1;
}

paBackupResult paBackUpSaveFile(CFileSystem& files, const char* folder, const char* name, const char* pattern,
                                int32_t* number) {
  if (number) *number = 0;
  if (!folder || !name || !pattern) return paBackupResult::kRefused;
  if (!paIsPlainRelativePath(folder) || !paIsPlainRelativePath(name) ||
      !paIsPlainRelativePath(pattern) || !paIsBackupPattern(pattern)) {
    return paBackupResult::kRefused;
  }
  PathBuffer prefix;
  PathBuffer saveFile;
  if (!FolderPrefix(folder, prefix)) return paBackupResult::kRefused;
  const int saveLength = snprintf(saveFile, sizeof(saveFile), "%s%s.%s", prefix, name, kSaveFileExtension);
  if (saveLength < 0 || static_cast<size_t>(saveLength) >= sizeof(saveFile) || !paIsPlainRelativePath(saveFile)) {
    return paBackupResult::kRefused;
  }
  for (int32_t i = 1; i <= kMaxSaveBackups; ++i) {
    PathBuffer backupName;
    PathBuffer backupFile;
    if (!FormatBackupName(pattern, i, backupName)) return paBackupResult::kRefused;
    const int length =
        snprintf(backupFile, sizeof(backupFile), "%s%s.%s.%s", prefix, backupName, name, kSaveFileExtension);
    if (length < 0 || static_cast<size_t>(length) >= sizeof(backupFile) || !paIsPlainRelativePath(backupFile)) {
      return paBackupResult::kRefused;
    }
    // Never replacing: a taken number fails here and the next one is tried;
    // a missing save file fails every number and nothing changes.
    if (files.Rename(saveFile, backupFile, false)) {
      if (number) *number = i;
      return paBackupResult::kMade;
    }
  }
  return paBackupResult::kNotMade;
}
