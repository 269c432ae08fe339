#pragma once

// The one step that changes a saved game on the disk: the finished temporary
// copy "<target>.TEMP" is renamed over the target in one step, replacing it
// whatever it holds, and the folder is flushed so the rename itself survives
// a crash. Until this step succeeds the target keeps its old content.

#include "engine/core/runtime/error_info.h"

class CFileSystem;

// Renames "<target>.TEMP" over `target`. False with the mapped system error
// when the rename fails (SAVE_NO_FILE when there is no temporary file), with
// API_CALL_INVALID when the temporary path would be too long.
[[nodiscard]] bool paSaveCommitFile(CFileSystem& files, const char* target, paErrorInfo& error);
