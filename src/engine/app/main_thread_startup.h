#pragma once

// Main-thread start-up, headless: after paGameEngine::Initialise has kept
// the switches, the handler table and the title constants, this makes the
// services the first frames and the init thread need, in order (see
// paMainStartupStep), into the start-up record, and hands the frame its
// slots. It ends with the init thread's context built; the caller then
// starts "InitThread".
//
//   paStartupServices& services = engine.GetStartupServices();
//   if (!paRunMainThreadStartup(engine, constants, services)) return false;   // shut-down tears down what exists
//   ... start "InitThread" with services.initContext ...
//
// False when start-up cannot go on (the working directory cannot be set,
// the blob set does not load, the resource managers cannot be made); what
// was made stays in the record for shut-down, and the record's
// mainStartupStep names the step that failed (Done after a full run).
// Main thread only, once.
class CIGameConstants;
class paGameEngine;
struct paStartupServices;

[[nodiscard]] bool paRunMainThreadStartup(paGameEngine& engine, const CIGameConstants& constants,
                                          paStartupServices& services);
