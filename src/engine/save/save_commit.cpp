#include "engine/save/save_commit.h"

#include "engine/core/io/file_system.h"
#include "engine/core/text/fixed_string.h"
#include "engine/save/save_io.h"
#include "engine/save/save_paths.h"
#include "platform/windows/files.h"

// The existing target is not opened or read first: whatever it holds (a
// file cut short by an earlier crash included) is replaced. No numbered
// ".BAK" files are looked for either: nothing writes them, and a save
// removes no file but the one it replaces.
bool paSaveCommitFile(CFileSystem& files, const char* target, paErrorInfo& error) {
  paFixedString temporary;
  if (!target || !paSaveTemporaryPath(target, temporary)) {
    error = kSaveRefusedName;
    return false;
  }
  platform::SetLastError(platform::kErrorSuccess);
  if (!files.Rename(temporary.GetText(), target, true)) {
    error = paSaveSystemError();
    return false;
  }
  return true;
}
