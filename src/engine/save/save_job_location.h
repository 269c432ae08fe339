#pragma once

// Where the save of a job lies: the game's saved-games root (made when
// missing) and the mount folder and file paths of the descriptor's save
// below it. The save, load, back-up and restore jobs build it on their
// thread from what they copied when they were made.

#include "engine/core/runtime/error_info.h"
#include "engine/core/text/string.h"
#include "engine/save/save_paths.h"

class CSaveDescriptor;

// False, with the error, when the root cannot be made or a name of the
// descriptor is refused.
[[nodiscard]] bool paSaveLocateJobFiles(const paString& productName, const CSaveDescriptor& descriptor,
                                        paSaveLocation& where, paErrorInfo& error);
