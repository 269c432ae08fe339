#pragma once

#include <cstdint>

// Shut-down of what start-up made, in the order the services need
// (paShutdownStep); each member of the record is destroyed and nulled in
// turn, null ones skipped, so a half-made record and a second call are
// both safe. Answers the exit code.
//
//   int32_t exitCode = paShutdownEngine(engine, services);
class paGameEngine;
struct paStartupServices;

int32_t paShutdownEngine(paGameEngine& engine, paStartupServices& services);
