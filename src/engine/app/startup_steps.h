#pragma once

#include <cstdint>

// The named points of start-up and shut-down, in the order they run. Stage
// checks, logs and the tests use them to say how far a sequence got.

// Main-thread start-up (paRunMainThreadStartup), in order.
enum class paMainStartupStep : uint8_t {
  Switches,            // "retail", "noonline", addresses, replay launcher, "earlyaccess", ...
  Languages,           // availability by region, the current language
  NetPlatform,         // the online-platform layer, started
  Heaps,               // the named heaps "lua" and "replay"
  WorkingDirectory,    // the current folder set or read back
  Window,              // the window description, frame-rate cap, the headless window
  Jobs,                // job manager (workers start), load monitor, asset notifier
  Resources,           // file systems, blob packs, memory file system, resource managers
  AssetManager,        // "assetManager" named "Game"
  Version,             // "version.bin" read, "overrideversion"
  LegalScreens,        // the start-up screens
  Network,             // game id, marshaller, UUID generator
  Locations,           // "locationManager"
  InitContext,         // the init thread's context built
  Done,                // every step ran; "InitThread" may start
};

// Init-thread start-up: the stages the switch "initforceexit" N names (the
// thread stops before stage N) and the quit request is checked at.
enum class paInitStartupStep : uint8_t {
  Begin = 0,           // before anything: packs, Lua pack
  LuaRuntime = 1,      // the Lua runtime made
  ScriptSettings = 2,  // debug rendering, error mode
  Registrar = 3,       // the marshalling registrar and native types
  ScriptModules = 4,   // the registration modules
  Marshaller = 5,      // the marshaller's tables built
  InputFocus = 6,      // the wait while input has focus
  ServiceMap = 7,      // the service map, preloaded assets
  FrameTimer = 8,      // the frame-timer switches
  GameData = 9,        // the game-data pack waited for
};
inline constexpr int32_t kInitStartupStepCount = 10;

// Shut-down (paShutdownEngine), in order.
enum class paShutdownStep : uint8_t {
  InitContext,         // the init thread's context, legal screens
  FlushLoads,          // notifier flush, blob manager stopped, monitor flush
  CurrentState,        // the current state's exit
  PreloadAssets,       // "unloadPreloadAssets"
  ServiceMap,          // the service map emptied
  Locations,           // the location manager
  SystemUIListener,    // the system UI listener
  DataConfigMap,       // the data-config map
  NetPlatform,         // the online-platform layer, the version
  LuaRuntime,          // the Lua runtime closed
  AssetManager,        // the asset manager
  AssetNotifier,       // notifier, load monitor
  Resources,           // resource managers, file systems, jobs, window, marshaller
  FrameArena,          // the frame arena rewound
  Done,
};
