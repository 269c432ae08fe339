#pragma once

// The end of start-up, on the main thread once "InitThread" has been
// joined: frees the init thread's context if still held, and unless
// quitting was asked, enters the first state and marks start-up finished.
//
//   paFinishStartup(engine, services);
class paGameEngine;
struct paStartupServices;

void paFinishStartup(paGameEngine& engine, paStartupServices& services);
