#include "engine/save/save_paths.h"

#include <cstring>

#include "engine/core/io/create_directories.h"
#include "engine/core/io/file_system.h"
#include "engine/core/io/save_backup.h"
#include "platform/windows/files.h"

namespace {

// Characters no name may hold: separators, the drive and stream mark, and
// the wildcards of folder searches (a name is also used in search patterns).
constexpr char kForbidden[] = "/\\:*?[";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool Fits(size_t length) { return length <= static_cast<size_t>(kSaveMaxPathLength); }

}  // namespace

bool paSaveIsValidName(const char* name) {
  if (!name || !*name) return false;
  if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c) {
    if (IsControl(static_cast<unsigned char>(*c)) || strchr(kForbidden, *c)) return false;
  }
  return true;
}

bool paSaveJoinName(const char* folder, const char* name, const char* extension, paFixedStringBase& out) {
  if (!folder || !extension || !paSaveIsValidName(name)) return false;
  const size_t folderLength = strlen(folder);
  const bool separated = folderLength > 0 && (folder[folderLength - 1] == '\\' || folder[folderLength - 1] == '/');
  const size_t length = folderLength + (separated ? 0 : 1) + strlen(name) + strlen(extension);
  if (!Fits(length)) return false;
  out.Format("%s%s%s%s", folder, separated ? "" : "\\", name, extension);
  return static_cast<size_t>(out.GetLength()) == length;
}

bool paSaveTemporaryPath(const char* file, paFixedStringBase& out) {
  if (!file) return false;
  const size_t length = strlen(file) + strlen(kSaveTemporarySuffix);
  if (!Fits(length)) return false;
  out.Format("%s%s", file, kSaveTemporarySuffix);
  return static_cast<size_t>(out.GetLength()) == length;
}

bool paSaveRootFolder(const char* productName, const char* subFolder, paFixedStringBase& out, paErrorInfo& error) {
  // The sub-folder is the engine's own setting and may hold several parts;
  // it must still stay below the saved-data folder.
  if (!paSaveIsValidName(productName) || (subFolder && *subFolder && !paIsPlainRelativePath(subFolder))) {
    error = kSaveRefusedName;
    return false;
  }
  platform::SetLastError(platform::kErrorSuccess);
  paFixedString root;
  if (!paMakeSaveFolder(productName, subFolder, root) || !Fits(static_cast<size_t>(root.GetLength()))) {
    const uint32_t system = platform::GetLastError();
    error = system ? paErrorInfo::FromNativeErrorCode(static_cast<int32_t>(system))
                   : paErrorInfo::FromErrorCode(EErrorCode::SAVE_DEVICE_UNAVAILABLE);
    return false;
  }
  out.CopyFrom(root);
  return true;
}

bool paSaveBackupMountName(const char* mountName, paFixedStringBase& out, paErrorInfo& error) {
  if (!paSaveIsValidName(mountName) || !Fits(strlen(mountName) + strlen(kSaveBackupSuffix))) {
    error = kSaveRefusedName;
    return false;
  }
  out.Format("%s%s", mountName, kSaveBackupSuffix);
  return true;
}

bool paSaveLocate(const char* root, const char* mountName, const char* fileName, paSaveLocation& out,
                  paErrorInfo& error) {
  paFixedString temporary;
  const bool located = root && *root && paSaveJoinName(root, mountName, "", out.mountFolder) &&
                       paSaveJoinName(out.mountFolder.GetText(), fileName, kSaveExtension, out.saveFile) &&
                       paSaveJoinName(out.mountFolder.GetText(), kSaveMetadataName, kSaveExtension,
                                      out.metadataFile) &&
                       paSaveTemporaryPath(out.saveFile.GetText(), temporary) &&
                       paSaveTemporaryPath(out.metadataFile.GetText(), temporary);
  if (!located) error = kSaveRefusedName;
  return located;
}

bool paSaveCreateMountFolder(const paSaveLocation& location) {
  return paCreateDirectories(location.mountFolder.GetText());
}
