#include "engine/luabind/debugger/tilde_start_up.h"

#include <cstdlib>

#include "engine/core/runtime/switch_lookup.h"
#include "engine/luabind/lua_runtime.h"

namespace {

// The error mode the runtime had before the debugger connected; one debugger
// exists per process.
paLuaErrorMode s_modeBeforeDebugger = paLuaErrorMode::Report;

void RestoreErrorMode(void* argument) {
  static_cast<paLuaScriptHost*>(argument)->SetErrorMode(s_modeBeforeDebugger);
}

int32_t ReadPort(const char* text) {
  if (!text || !*text) return kTildeDefaultPort;
  char* end = nullptr;
  const long value = strtol(text, &end, 10);
  if (*end != '\0' || value <= 0 || value > 65535) return kTildeDefaultPort;
  return static_cast<int32_t>(value);
}

}  // namespace

std::unique_ptr<paTildeHost> paStartTildeHost(const paSwitchLookup& switches, const paString& targetName,
                                              paLuaScriptHost& scripts, int32_t maxWaitMilliseconds) {
  const char* applicationPath = switches.FindArg("tilde");
  if (!applicationPath) return nullptr;
  const int32_t basePort = ReadPort(switches.FindArg("tildeport"));
  const bool clientMode = switches.FindArg("tildeAsServer") != nullptr;

  auto host = std::make_unique<paTildeHost>(targetName);
  host->Initialise(scripts.GetState(), basePort, clientMode);
  const int32_t port = clientMode ? basePort : host->GetListenPort();
  if (*applicationPath) {
    // Asking for the application only tells the developer's side; nothing is
    // started from here.
    (void)host->LaunchClient(applicationPath, kTildeDebuggerMachine, port, clientMode);
  }
  const bool connected = clientMode ? host->Connect(kTildeDebuggerMachine, static_cast<uint16_t>(port))
                                    : host->WaitForConnection(maxWaitMilliseconds);
  if (!connected) return nullptr;
  s_modeBeforeDebugger = scripts.GetErrorMode();
  scripts.SetErrorMode(paLuaErrorMode::Reload);
  host->SetDisconnectCallback(&RestoreErrorMode, &scripts);
  return host;
}
