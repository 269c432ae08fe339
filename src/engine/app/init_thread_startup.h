#pragma once

// The init thread's start-up ("InitThread"): what main-thread start-up did
// not make, over the context it built (packs, the Lua runtime, the
// registration modules, the marshaller, the service map, preloaded assets,
// frame-timer switches), checked against the quit request and
// "initforceexit" at each stage (paInitStartupStep).
//
//   thread entry:  paInitThreadMain(&engine);     // runs, frees the context, sets or clears the quit request
//
// paRunInitThreadStartup answers whether start-up got to its end.
class paGameEngine;
struct paInitThreadContext;
struct paStartupServices;

// The thread entry; `engine` is the paGameEngine.
void paInitThreadMain(void* engine);

[[nodiscard]] bool paRunInitThreadStartup(paGameEngine& engine, paStartupServices& services,
                                          paInitThreadContext& context);

// The thread's work over the engine's start-up record: runs
// paRunInitThreadStartup with the record's context, frees the context, and
// sets the quit request when start-up stopped. paInitThreadMain is this over
// the engine's own record.
void paRunInitThread(paGameEngine& engine, paStartupServices& services);
