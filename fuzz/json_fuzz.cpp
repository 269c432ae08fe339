// Feeds arbitrary bytes to the JSON text to Lua table conversion, and writes
// back as JSON whatever was accepted. Replies of web services are outside
// data: whatever the bytes, the reader refuses or reads them without reading
// out of bounds, throwing, crashing or hanging, and a table it made always
// converts back to JSON that it reads again.
#include <cjson/cJSON.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_table.h"
#include "engine/luabind/types/lua_json.h"

namespace {

lua_State* State() {
  static paLuaScriptHost* s_host = [] {
    auto* host = new paLuaScriptHost(nullptr);
    if (!host->Initialise(nullptr, nullptr)) abort();
    return host;
  }();
  return s_host->GetState();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lua_State* state = State();
  const int top = lua_gettop(state);
  // The bytes in a block of exactly their size, where the address sanitizer
  // sees a read one byte past the end.
  char* text = static_cast<char*>(malloc(size ? size : 1));
  if (size) memcpy(text, data, size);
  lua_newtable(state);
  paLuaErrorText error;
  if (paLua::FillFromJsonText(text, size, state, -1, &error)) {
    // What was read goes back out, and that text must read again.
    cJSON* json = paLua::ToJson(paLuaTable(state, lua_gettop(state)), true, &error);
    if (!error.IsEmpty()) abort();
    if (json) {
      char* written = cJSON_PrintUnformatted(json);
      cJSON_Delete(json);
      if (!written) abort();
      lua_newtable(state);
      if (!paLua::FillFromJsonText(written, strlen(written), state, -1, &error)) abort();
      cJSON_free(written);
    }
  } else if (!error.IsEmpty()) {
    abort();  // a refusal, never a Lua error
  }
  free(text);
  lua_settop(state, top);
  // Keep the state small between runs.
  lua_gc(state, LUA_GCCOLLECT, 0);
  return 0;
}
