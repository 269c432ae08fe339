// Cost of the remote debugger's line hook on a tight Lua loop: the same
// chunk run with the debugger attached (hook on, no breakpoints, running)
// and detached (no hook). An "op" is one pass of the loop.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include "engine/luabind/debugger/lua_debugger.h"
#include "engine/luabind/debugger/lua_debugger_comms.h"
#include "engine/luabind/debugger/tilde_host.h"

namespace {

constexpr int kLoopCount = 1000000;

constexpr char kLoop[] =
    "local n = ...\n"
    "local x = 0\n"
    "for i = 1, n do\n"
    "  x = x + i\n"
    "end\n"
    "return x\n";

// A host without sockets whose answers go nowhere.
class SilentHost : public paTildeHost {
 public:
  SilentHost() : paTildeHost(paString::FromCString("bench")) {}
  void Send(const void*, int32_t) override {}
};

void RunLoop(benchmark::State& state, bool attached) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  {
    SilentHost host;
    host.Initialise(L, 0, /*clientMode=*/true);
    LuaDebugger& debugger = *host.GetComms()->GetDebugger();
    if (attached) {
      if (!debugger.Attach(L)) state.SkipWithError("attach failed");
      debugger.Run(static_cast<int32_t>(ELuaDebuggerRunMode::Run));
    }
    luaL_loadbuffer(L, kLoop, sizeof(kLoop) - 1, "@bench\\loop.lua");
    const int chunk = lua_gettop(L);
    for (auto _ : state) {
      lua_pushvalue(L, chunk);
      lua_pushinteger(L, kLoopCount);
      if (lua_pcall(L, 1, 1, 0) != 0) state.SkipWithError(lua_tostring(L, -1));
      benchmark::DoNotOptimize(lua_tonumber(L, -1));
      lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoopCount);
    lua_settop(L, 0);
  }
  lua_close(L);
}

void BM_LineHookDetached(benchmark::State& state) { RunLoop(state, false); }
void BM_LineHookAttached(benchmark::State& state) { RunLoop(state, true); }

BENCHMARK(BM_LineHookDetached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineHookAttached)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
