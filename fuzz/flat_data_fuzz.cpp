// Feeds arbitrary bytes to the flat script data's block check as a main
// block, and reads every accepted block through views: the root's values,
// its pairs, and each nested table's elements and pairs. The block is a
// data-pack file: whatever the bytes, the check refuses them or the views
// read them without reading out of bounds, crashing or hanging.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/flatdata/flat_data.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/math/lua_quat.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

namespace {

lua_State* State() {
  static paLuaScriptHost* s_host = [] {
    auto* host = new paLuaScriptHost(nullptr);
    if (!host->Initialise(nullptr, nullptr)) abort();
    lua_State* state = host->GetState();
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    for (auto registrar : {paLua::RegisterVec2, paLua::RegisterVec3, paLua::RegisterVec4AndMatrix,
                           paLua::RegisterQuat, paLua::RegisterRanges, paFlatData::RegisterFlatLuaTable}) {
      registrar(state);
    }
    lua_settop(state, 0);
    // Walks a view two levels deep through its metamethods; enum values of
    // categories no enum has raise Lua errors, which the run accepts.
    const char* walker = R"(
      local function visit(t, depth)
        local mt = getmetatable(t)
        local n = #t
        local _ = mt.__unpack(t, 1, n < 64 and n or 64)
        for k, v in mt.__pairs(t) do
          local _ = t[k]
          if depth < 2 and type(v) == 'userdata' and rawequal(getmetatable(v), mt) then visit(v, depth + 1) end
        end
        for i, v in mt.__ipairs(t) do end
        local _ = t:getPropNames()
      end
      return visit
    )";
    if (luaL_loadstring(state, walker) != 0 || lua_pcall(state, 0, 1, 0) != 0) abort();
    lua_setglobal(state, "visit");
    return host;
  }();
  return s_host->GetState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* state = State();
  // The bytes in a block of exactly their size, where the address sanitizer
  // sees a read one byte past the end.
  auto* block = static_cast<uint8_t*>(malloc(size ? size : 1));
  if (size) memcpy(block, data, size);
  if (paFlatData::Validate(block, size)) {
    const int top = lua_gettop(state);
    lua_getglobal(state, "visit");
    paFlatData::PushView(state, block, paFlatData::kRootWord);
    lua_pushinteger(state, 0);
    (void)lua_pcall(state, 2, 0, 0);
    lua_settop(state, top);
    lua_gc(state, LUA_GCCOLLECT, 0);
  }
  free(block);
  return 0;
}
