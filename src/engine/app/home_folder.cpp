#include "engine/app/home_folder.h"

#include <cstring>

#include "engine/assets/platform/game_constants.h"
#include "engine/core/io/create_directories.h"
#include "platform/windows/files.h"

namespace CHomeFolder {

void GetRoot(paFixedString& root) {
  char folder[platform::kMaxPath + 1];
  if (platform::GetSavedGamesFolder(folder, sizeof(folder)) == 0) {
    root.Clear();
    return;
  }
  root.Assign(folder);
}

void Join(paFixedString& path, const char* root, const char* name) {
  path.Assign(root ? root : "");
  if (!name || !*name) return;
  const int32_t length = path.GetLength();
  if (length > 0 && (path.GetText()[length - 1] == '/' || path.GetText()[length - 1] == '\\')) {
    path.Substring(0, length - 1);
  }
  if (!path.IsEmpty()) path.Append("\\");
  if (*name == '/' || *name == '\\') ++name;
  path.Append(name);
}

void Create(const CIGameConstants& constants, paFixedString& path) {
  paFixedString root;
  GetRoot(root);
  const paString name = constants.GetProductName();
  Join(path, root.GetText(), name.GetText());
  // A folder that cannot be made shows later, when its files cannot be
  // opened.
  if (!path.IsEmpty()) [[maybe_unused]] const bool made = paCreateDirectories(path.GetText());
}

paString GetPath(const CIGameConstants& constants) {
  paFixedString path;
  Create(constants, path);
  return path.ToString();
}

}  // namespace CHomeFolder
