#pragma once

// The folder tree of the saved games. Every save lives under one root, the
// saved-games folder the persistent storage uses too; below it each save has
// a mount folder holding its save file, its metadata file and, while a save
// is being written, their temporary copies. A back-up goes to a sibling
// mount folder named after the main one.
//
//   paFixedString root;
//   paSaveLocation where;
//   paErrorInfo error;
//   if (paSaveRootFolder(productName, nullptr, root, error) &&
//       paSaveLocate(root.GetText(), "Career001", "slot", where, error)) {
//     // where.saveFile is root\Career001\slot.SAV; .metadataFile is
//     // root\Career001\Metadata.SAV; the temporary copies add ".TEMP".
//   }
//
// Names come from descriptors, and descriptors come from scripts and from
// listings of the disk, so every name is checked before a path is built from
// it: one plain path component, never empty, "." or "..", no separator, no
// drive, no wildcard and no control character. A name that fails, or a path
// that would be longer than the platform takes, is refused with
// API_CALL_INVALID; no path is ever cut, so no path can name a file nobody
// asked for, and every path built here lies under the root.

#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/text/fixed_string.h"

// The longest path built here, in bytes: the most the platform takes.
inline constexpr int32_t kSaveMaxPathLength = 259;

// The extension of save and metadata files, the metadata file's name, the
// temporary copy's suffix and the back-up folder's suffix.
inline constexpr char kSaveExtension[] = ".SAV";
inline constexpr char kSaveMetadataName[] = "Metadata";
inline constexpr char kSaveTemporarySuffix[] = ".TEMP";
inline constexpr char kSaveBackupSuffix[] = "_backup";

// Whether `name` may name one folder or file directly below another (see
// above). Null is refused.
bool paSaveIsValidName(const char* name);

// The one join of the tree: `folder`, one '\', `name`, then `extension`
// (which may be empty). False, with `out` unchanged, when the name is not
// valid or the result would be longer than kSaveMaxPathLength.
[[nodiscard]] bool paSaveJoinName(const char* folder, const char* name, const char* extension,
                                  paFixedStringBase& out);

// The name of a file's temporary copy: the path with ".TEMP" after it. False
// when that would be too long.
[[nodiscard]] bool paSaveTemporaryPath(const char* file, paFixedStringBase& out);

// The saved-games root: the persistent storage's saved-games folder (the
// platform's folder for saved data, then `subFolder` when given, then the
// product name), made when missing. Fails with API_CALL_INVALID for a product
// name that is not a valid name or a sub-folder that is not a plain relative
// path, with the mapped system error when the folder cannot be made, and with
// SAVE_DEVICE_UNAVAILABLE when the platform knows no folder for saved data.
[[nodiscard]] bool paSaveRootFolder(const char* productName, const char* subFolder, paFixedStringBase& out,
                                    paErrorInfo& error);

// The mount name of a save's back-up: the mount name followed by "_backup".
[[nodiscard]] bool paSaveBackupMountName(const char* mountName, paFixedStringBase& out, paErrorInfo& error);

// The paths of one save under a root.
struct paSaveLocation {
  paFixedString mountFolder;   // root\mountName
  paFixedString saveFile;      // mountFolder\fileName.SAV
  paFixedString metadataFile;  // mountFolder\Metadata.SAV
};

// Checks both names and builds every path of the save, making sure the
// temporary copies' paths fit too. API_CALL_INVALID when a name or a path is
// refused; what `out` holds then is not to be used.
[[nodiscard]] bool paSaveLocate(const char* root, const char* mountName, const char* fileName, paSaveLocation& out,
                                paErrorInfo& error);

// Makes the mount folder (and the root above it when missing). False when it
// does not exist afterwards.
[[nodiscard]] bool paSaveCreateMountFolder(const paSaveLocation& location);

// The failure of a refused name or path.
inline constexpr paErrorInfo kSaveRefusedName = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID);
