// Feeds arbitrary bytes to the remote Lua debugger's message layer as if a
// client sent them, in chunks of varying size: frames are checked, commands
// dispatched to their handlers, answers written. The frames are outside
// data: whatever the bytes, nothing is read or written out of bounds, the
// Lua stack is left as it was, and a malformed frame stops the dispatcher.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

// A host without sockets whose answers go nowhere.
class DiscardingHost : public paTildeHost {
 public:
  DiscardingHost() : paTildeHost(paString::FromCString("fuzz")) {}
  void Send(const void*, int32_t) override {}
};

// The engine's state has its libraries open, and LuaJIT needs at least the
// base library on some error paths (a bare state crashes formatting an
// arithmetic error on an FFI number). The base library is opened without
// the functions that load code or files, so that an input can neither read
// files nor build code the keyword filter below cannot see.
lua_State* MainState() {
  static lua_State* state = [] {
    lua_State* made = luaL_newstate();
    lua_pushcfunction(made, luaopen_base);
    lua_call(made, 0, 0);
    for (const char* name : {"load", "loadstring", "loadfile", "dofile", "require", "print"}) {
      lua_pushnil(made);
      lua_setglobal(made, name);
    }
    lua_settop(made, 0);
    return made;
  }();
  return state;
}

// Snippets, watches and completions run the Lua a client sends: that is the
// debugger's job, so an input whose text could loop or recurse for ever would
// hang the run rather than find a fault. The state opens no libraries, so
// only these keywords can make code run without end; inputs holding any of
// them are skipped.
bool MayRunForEver(const uint8_t* data, size_t size) {
  for (const char* keyword : {"while", "repeat", "for", "goto", "function"}) {
    if (memmem(data, size, keyword, strlen(keyword))) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || MayRunForEver(data, size)) return 0;
  lua_State* L = MainState();
  DiscardingHost host;
  host.Initialise(L, 0, /*clientMode=*/true);
  if (!host.GetComms()->GetDebugger()->Attach(L)) abort();
  // The first byte chooses the size of the chunks the bytes arrive in.
  const size_t chunk = static_cast<size_t>(data[0] % 64) + 1;
  for (size_t at = 1; at < size && !host.GetComms()->HasProtocolError();) {
    size_t n = size - at < chunk ? size - at : chunk;
    const int32_t taken = host.ReceiveBytes(data + at, static_cast<int32_t>(n));
    if (taken <= 0) break;  // a full ring that holds no whole frame cannot occur
    at += static_cast<size_t>(taken);
  }
  if (lua_gettop(L) != 0) abort();
  return 0;
}
