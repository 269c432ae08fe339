#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"

// The engine's Lua runtime: the script loader with the start-up's search
// roots, the script host over the "lua" heap, and the script environments
// the start-up makes (the registration's, the sliders', ...), all released
// when the runtime closes. The init thread creates it, the registration
// runs the script packages' modules in it (script_module_registration.h),
// and shut-down closes it:
//
//   paEngineLuaRuntime runtime;
//   paLuaScriptHost* host = runtime.Create(switches, packsUsed, luaHeap,
//                                          memoryFiles, syncFiles, &engineErrors);
//   if (!host) ...                                  // no Lua state: start-up fails
//   int env = runtime.PushNewScriptEnvironment();   // a table over _G, kept until Close
//   ...
//   runtime.Close(&memoryTracer, firstLocalFiles);
//
// Where scripts come from (the switches read):
// - the scripts path is the value of "basedir" joined with "script-game";
// - the scripts come from the Lua memory pack when packs are used and
//   "uselocallua" is absent, or when "luamempack" is present; the "data"
//   root is then the top of the file system, otherwise "data/common";
// - the scripts are read from the "file" file system, or from the sync file
//   system when "remotescripts" is present without "luamempack"; data is
//   always read from the "file" file system.

struct lua_State;
class CFileSystem;
class CLuaMemoryTracer;
class paHeap;
class paLuaErrorHandler;
class paLuaScriptHost;
class paLuaScriptLoader;
class paSwitchLookup;

class paEngineLuaRuntime {
 public:
  // Registry slots filled and emptied once at set-up, so that the registry
  // is grown once before any script runs.
  static constexpr int32_t kRegistryWarmUp = 10000;

  paEngineLuaRuntime();
  // Closes the runtime when it is still open (without a memory tracer).
  ~paEngineLuaRuntime();
  paEngineLuaRuntime(const paEngineLuaRuntime&) = delete;
  paEngineLuaRuntime& operator=(const paEngineLuaRuntime&) = delete;

  // Makes the loader and its roots and the script host (the handler is the
  // host's error handler; the host is also the process-wide one), prepares
  // the registry, and answers the host; null, with nothing kept, when the
  // Lua state cannot be made. Once per open runtime.
  [[nodiscard]] paLuaScriptHost* Create(const paSwitchLookup& switches, bool packsUsed, paHeap* luaHeap,
                                        CFileSystem* fileSystem, CFileSystem* syncFileSystem,
                                        paLuaErrorHandler* errorHandler);

  // Pushes a new script environment (a table whose metatable's "__index" is
  // the global table) and keeps a registry reference to it until Close.
  // Answers its stack index. The runtime must be open.
  int PushNewScriptEnvironment();
  int32_t GetScriptEnvironmentCount() const { return m_environments.GetCount(); }

  // Stops the memory tracer (when given and running: its profile is written
  // on `tracerFiles`), releases the script environments, empties every bound
  // class's property map, closes the Lua state and deletes the host and the
  // loader. Safe to call twice.
  void Close(CLuaMemoryTracer* tracer = nullptr, CFileSystem* tracerFiles = nullptr);

  paLuaScriptHost* GetHost() const { return m_host; }
  paLuaScriptLoader* GetLoader() const { return m_loader; }
  lua_State* GetState() const;

 private:
  paLuaScriptLoader* m_loader = nullptr;
  paLuaScriptHost* m_host = nullptr;
  // Registry references of the script environments, in the order made.
  paVector<int32_t> m_environments;
};
