#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/text/string.h"
#include "engine/luabind/debugger/tilde_host.h"

class paSwitchLookup;
class paLuaScriptHost;

// The debugger's part of bringing the Lua runtime up. Only with the switch
// "tilde": the base port is "tildeport" (decimal, 10000 when absent or not a
// port), "tildeAsServer" makes the game the client of the debugger
// application, otherwise the game listens (on loopback) and waits for it.
// With a connection the runtime's error mode becomes Reload until the
// connection ends, when the mode it had comes back; without one the host is
// destroyed and the answer is null.
//
//   std::unique_ptr<paTildeHost> tilde = paStartTildeHost(switches, name, scripts);
//
// The switch's value (the debugger application's path) does not start the
// application: the developer starts it. `maxWaitMilliseconds` bounds the
// server's wait for a client (below 0: as long as none comes).
std::unique_ptr<paTildeHost> paStartTildeHost(const paSwitchLookup& switches, const paString& targetName,
                                              paLuaScriptHost& scripts, int32_t maxWaitMilliseconds = -1);

// The address of the debugger application's machine.
inline constexpr const char kTildeDebuggerMachine[] = "127.0.0.1";
inline constexpr int32_t kTildeDefaultPort = 10000;
