#include "engine/app/first_state.h"

#include <lua.hpp>

#include <cstring>

#include "engine/app/environment.h"
#include "engine/app/game_engine_object.h"
#include "engine/app/lua_engine_state.h"
#include "engine/app/state_machine.h"
#include "engine/luabind/lua_runtime.h"
#include "platform/windows/files.h"

namespace {

// The current folder is read as at most 512 wide characters; each becomes
// at most three UTF-8 bytes.
constexpr size_t kWorkingFolderBytes = 512 * 3 + 1;
// Room the scripts may fill further before the table grows.
constexpr int kArgumentFields = 256;

void SetStringField(lua_State* state, int table, const char* name, const char* value) {
  lua_pushstring(state, value ? value : "");
  lua_setfield(state, table, name);
}

}  // namespace

bool paStateModuleName(const char* name, paFixedStringBase& moduleName) {
  moduleName.Clear();
  if (!name) return false;
  const size_t length = strlen(name);
  if (strstr(name, "_state")) {
    if (length > static_cast<size_t>(moduleName.GetCapacity())) return false;
    moduleName.Assign(name);
    return true;
  }
  const char* dot = strchr(name, '.');
  const size_t headLength = dot ? static_cast<size_t>(dot - name) : length;
  const char* rest = dot ? dot + 1 : "";
  const size_t restLength = strlen(rest);
  static constexpr char kSuffix[] = "_state";
  const size_t total = headLength + 1 + restLength + 1 + restLength + (sizeof(kSuffix) - 1);
  if (total > static_cast<size_t>(moduleName.GetCapacity())) return false;
  moduleName.Format("%.*s.%s.%s%s", static_cast<int>(headLength), name, rest, rest, kSuffix);
  return true;
}

CLuaState* paLoadStateByName(lua_State* state, const char* name) {
  paFixedString moduleName;
  if (!paStateModuleName(name, moduleName)) {
    if (paLuaScriptHost* host = paLuaScriptHost::Get()) {
      paFixedStringOf<128> text;
      text.Format("State name too long for a module: %.64s...", name ? name : "");
      static_cast<void>(host->HandleError(text.c_str()));
    }
    return nullptr;
  }
  return paLua::LoadStateModule(state, moduleName.c_str());
}

const char* paFirstStateName(const paEnvironment& switches) {
  // The test states other switches select are not part of this program;
  // those switches are read as absent.
  if (const paString* lua = switches.FindArg("lua")) return lua->GetText();
  return kFrontEndStateModule;
}

void paBuildFirstStateArguments(lua_State* state, const paEnvironment& switches, const char* version) {
  lua_createtable(state, 0, kArgumentFields);
  const int table = lua_gettop(state);
  switches.ForEach([state, table](const paEnvironmentSwitch& entry) {
    lua_pushlstring(state, entry.name.GetText(), static_cast<size_t>(entry.name.GetLength()));
    lua_pushlstring(state, entry.value.GetText(), static_cast<size_t>(entry.value.GetLength()));
    lua_rawset(state, table);
  });

  char folder[kWorkingFolderBytes];
  if (platform::GetCurrentFolder(folder, sizeof(folder)) <= 0) folder[0] = '\0';
  SetStringField(state, table, "workingdir", folder);
  SetStringField(state, table, "platform", CGameEngine::GetPlatform());
  SetStringField(state, table, "version", version);

  constexpr int kPinnedCount = static_cast<int>(sizeof(kPinnedStates) / sizeof(kPinnedStates[0]));
  lua_createtable(state, kPinnedCount, 0);
  for (int i = 0; i < kPinnedCount; ++i) {
    lua_pushstring(state, kPinnedStates[i]);
    lua_rawseti(state, -2, i + 1);
  }
  lua_setfield(state, table, "pinned");
}

bool paEnterFirstState(CGameEngine& engine, const paEnvironment& switches, const char* version) {
  paLuaScriptHost* host = paLuaScriptHost::Get();
  lua_State* state = host ? host->GetState() : nullptr;
  if (!state) return false;
  const int top = lua_gettop(state);

  paBuildFirstStateArguments(state, switches, version);
  const int arguments = lua_gettop(state);
  lua_newtable(state);
  const int second = lua_gettop(state);

  bool entered = false;
  if (CLuaState* first = paLoadStateByName(state, paFirstStateName(switches))) {
    const paTime start = paTime::Zero();
    // Refused only when the module handed back a state a machine holds
    // already; that state stays where it is.
    entered = engine.GetStateMachine().ChangeState(&engine, first, &start, {state, arguments}, {state, second});
  }
  lua_settop(state, top);
  return entered;
}
