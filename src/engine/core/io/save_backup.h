#pragma once

// Numbered backups of saved-game files, kept before a save is replaced:
//
//   paFixedString saves;
//   if (paMakeSaveFolder(productName, nullptr, saves)) {
//     paLocalFileSystem disk;
//     disk.SetRoot(saves.GetText());
//     int32_t number = 0;
//     paBackUpSaveFile(disk, "profiles", "career", "backup%02d", &number);
//     // profiles\career.SAV is now profiles\backup03.career.SAV, say
//   }

#include <cstdint>

#include "engine/core/text/fixed_string.h"

class CFileSystem;

// The most backups one save keeps; with all of them taken, nothing is moved.
inline constexpr int32_t kMaxSaveBackups = 98;

// The extension of saved-game files.
inline constexpr char kSaveFileExtension[] = "SAV";

// The folder of the user's saved games for a product: the platform's folder
// for saved data, then `subFolder` when one is given (the persistent
// storage's optional sub-folder), then the product name, joined with '\'.
// Every missing folder of it is made. False when the platform knows no such
// folder, the path does not fit, or a folder cannot be made.
[[nodiscard]] bool paMakeSaveFolder(const char* productName, const char* subFolder, paFixedStringBase& out);

// Whether a backup name pattern is safe to format with one number: exactly
// one integer conversion ("%d" or "%i", with optional flags from "-+ 0" and
// a width of at most two digits) and no other '%' than "%%". Anything else
// could read an argument that is not there.
bool paIsBackupPattern(const char* pattern);

enum class paBackupResult : int32_t {
  kMade,      // the save file moved to a free backup name
  kNotMade,   // no save file, all backup names taken, or a rename failed
  kRefused,   // arguments that are not plain relative paths or a bad pattern
};

// Moves `folder`\`name`.SAV (under the file system's root; an empty folder is
// the root itself) to `folder`\B.`name`.SAV, B being `pattern` formatted with
// the lowest number from 1 to kMaxSaveBackups whose name is free. Each rename
// refuses an existing target in one step, so no backup is ever overwritten
// and the save file is either moved whole or left where it was. The folder,
// the name, the pattern and the paths made of them must be plain relative
// paths (paIsPlainRelativePath), and the pattern a backup pattern. `number`,
// when given, receives the backup number (0 when none was made).
paBackupResult paBackUpSaveFile(CFileSystem& files, const char* folder, const char* name, const char* pattern,
                                int32_t* number = nullptr);
