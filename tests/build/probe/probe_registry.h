#pragma once

// A registry filled by static initialisers, the way Lua binders, jobs and
// serialisable types register themselves.
namespace probe {
void Register(const char* name);
int RegisteredCount();
const char* RegisteredName(int index);
}  // namespace probe
