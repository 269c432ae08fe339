#pragma once

#include <cstddef>

// Loads the Steam client library at start and fills the engine's entry-point
// table (paSteam::GetApi) with its exports. The library is looked for only in
// the program's own folder, by absolute path, so no other copy on the system
// is ever picked up.
namespace paSteamClientLibrary {

inline constexpr const char* kFileName = "libsteam_api64.so";

// Loads the library from the program's folder. A missing library writes
// "Failed to load steam dll" to standard error and stops the program; a
// missing entry point unloads the library, forgets it, writes "Failed to
// load all functions" and stops. On success the table is filled and marked
// loaded. Does nothing when the library is already loaded.
void Load();

// The same from an absolute folder.
void LoadFrom(const char* folder);

// Unloads the library and clears the table and its loaded flag.
void Unload();

// The loaded library's handle, null when none.
void* GetHandle();

// Copies the folder of the running program (no trailing '/') into `buffer`.
// False when it cannot be read or does not fit.
bool GetProgramFolder(char* buffer, size_t capacity);

}  // namespace paSteamClientLibrary
