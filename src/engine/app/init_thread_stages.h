#pragma once

#include <cstdint>

#include "engine/app/startup_steps.h"

// Where "InitThread" may stop. The switch "initforceexit" N makes start-up
// fail at stage N on purpose (a developer's way to exercise a half-made
// start-up and its shut-down); the engine's quit request (the window was
// closed) stops it at the first stage check it reaches.
//
//   const int32_t forceExit = paReadForceExitStage(switches.FindArg("initforceexit"));
//   ...
//   if (paShouldStopInitThread(engine.IsQuitRequested(), forceExit, paInitStartupStep::LuaRuntime)) return false;

// No forced stop.
inline constexpr int32_t kNoForcedExit = -1;

// The stage the value of "initforceexit" names: a whole decimal number, else
// kNoForcedExit (the switch absent, empty or not a number). Numbers outside
// the stages are kept: they never match a stage, so they stop nothing.
int32_t paReadForceExitStage(const char* value);

// Whether the thread stops at `stage`: the quit request is set, or the
// forced stage is this one.
inline bool paShouldStopInitThread(bool quitRequested, int32_t forceExitStage, paInitStartupStep stage) {
  return quitRequested || forceExitStage == static_cast<int32_t>(stage);
}
