#pragma once

#include <cstddef>
#include <cstdint>

// What the process knows of itself, as the system gives it: its command line
// as one UTF-16 text and the full path of its executable.
namespace platform {

// The command line of the process (the system's GetCommandLineW): the
// program's arguments joined by blanks, as UTF-16, or the text a test set.
// The text stays valid until the next call of this or of the controls.
const char16_t* GetCommandLine();

// The executable's full path ("/" separators) in UTF-8 (the system's
// GetModuleFileName of the program). Returns the bytes written; 0 when it
// cannot be read or does not fit `capacity` with its terminator.
int32_t GetModuleFileName(char* buffer, size_t capacity);

namespace command_line_control {
// Makes GetCommandLine answer `text` (null: the process's own again).
void Set(const char16_t* text);
void Reset();
}  // namespace command_line_control

}  // namespace platform
