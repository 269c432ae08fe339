#include "engine/luabind/lua_runtime.h"

#include <cstdio>
#include <cstring>
#include <lua.hpp>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/malloc/virtual_memory.h"
#include "engine/luabind/lua_binding_detail.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_profiler.h"
#include "engine/luabind/lua_table.h"

namespace {

paLuaScriptHost* s_host = nullptr;
paHeap* s_heap = nullptr;
bool s_collecting = false;
paLua::paExitRequestFunction s_exitRequest = nullptr;

constexpr int32_t kScriptAttempts = 10;
constexpr int32_t kMaxGcPasses = 10;
constexpr const char* kUnknownError = "Unknown lua error";
constexpr const char* kUnknownFatalError = "Unknown fatal error";
constexpr const char* kScriptPrefix = "script-game\\";
constexpr const char* kBareTracebackHeader = "\nstack traceback:";

// ---------------------------------------------------------------------------
// Allocation

// Blocks keep the 8-byte alignment the 64-bit runtime relies on for its values.
constexpr size_t kStandardAlignment = 8;
constexpr size_t kMaxInPlaceShrink = 4095;
constexpr size_t kSmallShrink = 16;

bool IsAligned(const void* block, size_t alignment) {
  return alignment == 0 || (reinterpret_cast<uintptr_t>(block) & (alignment - 1)) == 0;
}

// A shrink that removes little keeps the block: no copy for the common case of
// a buffer trimmed after use.
bool ShrinksInPlace(size_t oldSize, size_t newSize) {
  if (newSize == 0 || newSize > oldSize) return false;
  const size_t removed = oldSize - newSize;
  if (removed > kMaxInPlaceShrink) return false;
  return newSize >= removed || removed <= kSmallShrink;
}

paHeap* LuaHeap() { return s_heap ? s_heap : paHeapManager::Get().GetGlobalHeap(); }

void* Reallocate(void* block, size_t oldSize, size_t newSize, size_t alignment) {
  if (newSize == 0) {
    if (block) paHeap::Free(block);
    return nullptr;
  }
  if (block && ShrinksInPlace(oldSize, newSize) && IsAligned(block, alignment)) return block;
  void* fresh = LuaHeap()->Alloc(newSize, alignment);
  if (!fresh) return nullptr;  // the old block stays valid
  if (block) {
    memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
    paHeap::Free(block);
  }
  return fresh;
}

void* EmergencyAllocate(void*, void* block, size_t oldSize, size_t newSize) {
  if (newSize == 0) return nullptr;  // nothing is freed while the failure is reported
  void* fresh = paReserveVirtualMemory(newSize);
  if (fresh && block) memcpy(fresh, block, oldSize < newSize ? oldSize : newSize);
  return fresh;
}

// The wrapper a full collection installs to see whether a pass freed anything.
struct CountingAllocator {
  lua_Alloc inner = nullptr;
  void* innerUserData = nullptr;
  int64_t frees = 0;
};

void* CountFrees(void* userData, void* block, size_t oldSize, size_t newSize) {
  auto* counter = static_cast<CountingAllocator*>(userData);
  if (newSize == 0 && block) ++counter->frees;
  return counter->inner(counter->innerUserData, block, oldSize, newSize);
}

// The passes of one full collection, run as a protected call: a finaliser
// that raises an error stops them there, and the host puts its settings back
// before the error goes on to its caller.
struct Collection {
  CountingAllocator* counter = nullptr;
  int32_t passes = 0;
};

int CollectUntilNothingIsFreed(lua_State* state) {
  auto* collection = static_cast<Collection*>(lua_touserdata(state, 1));
  lua_pop(state, 1);
  CountingAllocator* counter = collection->counter;
  while (collection->passes < kMaxGcPasses) {
    counter->frees = 0;
    lua_gc(state, LUA_GCCOLLECT, 0);
    if (counter->frees == 0) lua_gc(state, LUA_GCCOLLECT, 0);
    ++collection->passes;
    if (counter->frees == 0) break;
  }
  return 0;
}

// The registry key of CollectUntilNothingIsFreed as a function value. Made
// once per state: a function made per call (as lua_cpcall makes one) would be
// garbage that the next collection's first pass frees, so no collection
// would ever end after one pass.
constinit char s_collectFunctionKey = 0;

void PushCollectFunction(lua_State* state) {
  lua_pushlightuserdata(state, &s_collectFunctionKey);
  lua_rawget(state, LUA_REGISTRYINDEX);
  if (lua_isfunction(state, -1)) return;
  lua_pop(state, 1);
  lua_pushcfunction(state, CollectUntilNothingIsFreed);
  lua_pushlightuserdata(state, &s_collectFunctionKey);
  lua_pushvalue(state, -2);
  lua_rawset(state, LUA_REGISTRYINDEX);
}

// ---------------------------------------------------------------------------
// Error texts

void CopyErrorValue(lua_State* state, paLuaErrorText& errorText, const char* fallback) {
  const char* text = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
  errorText.Assign(text ? text : fallback);
}

[[noreturn]] void StopWithText(const char* text) {
  fprintf(stderr, "Lua error: %s\n", text);
  fflush(stderr);
  paFatalStop();
}

// An error raised outside every protected call.
int OnPanic(lua_State* state) {
  paLuaErrorText text;
  CopyErrorValue(state, text, kUnknownFatalError);
  StopWithText(paLua::RewriteTraceback(text.c_str()));
}

// The message handler of every protected call: the traceback, rewritten.
int MessageHandler(lua_State* state) {
  lua_getfield(state, LUA_GLOBALSINDEX, "debug");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    return 1;
  }
  lua_getfield(state, -1, "traceback");
  if (!lua_isfunction(state, -1)) {
    lua_pop(state, 2);
    return 1;
  }
  lua_pushvalue(state, 1);
  lua_pushinteger(state, 2);
  lua_call(state, 2, 1);
  if (lua_type(state, -1) == LUA_TSTRING && strcmp(lua_tostring(state, -1), kBareTracebackHeader) != 0) {
    lua_pushstring(state, paLua::RewriteTraceback(lua_tostring(state, -1)));
    return 1;
  }
  lua_pop(state, 2);
  return 1;
}

// ---------------------------------------------------------------------------
// Global functions

paLuaScriptHost* HostOrError(lua_State* state) {
  paLuaScriptHost* host = paLuaScriptHost::Get();
  if (!host) luaL_error(state, "no script host");
  return host;
}

int32_t FullGc(lua_State* state) { return HostOrError(state)->FullGc(state); }

void ExitToOs() {
  if (s_exitRequest) s_exitRequest();
}

int LoadPackageFunction(lua_State* state) {
  const char* name = luaL_checkstring(state, 1);
  const bool quiet = lua_toboolean(state, 2) != 0;
  paLuaModuleSource* loader = HostOrError(state)->GetLoader();
  if (!loader) {
    lua_pushnil(state);
    lua_pushfstring(state, "Could not open package %s", name);
    return 2;
  }
  return loader->LoadPackage(state, name, quiet);
}

int LoadFileFunction(lua_State* state) {
  const char* name = luaL_checkstring(state, 1);
  paLuaModuleSource* loader = HostOrError(state)->GetLoader();
  if (!loader) {
    lua_pushnil(state);
    lua_pushfstring(state, "Could not read file %s", name);
    return 2;
  }
  return loader->ReadFile(state, name) ? 1 : 2;
}

void ReloadScripts(lua_State* state) {
  paLuaScriptHost* host = HostOrError(state);
  for (int32_t attempt = 0; attempt < kScriptAttempts; ++attempt) {
    if (!host->HandleError("")) StopWithText("reloadScripts: the error policy declined");
  }
}

void PrintLuaCallstack() { paLua::GetCallstack(); }

void Nothing() {}

[[noreturn]] void Fatal(const char* text) { StopWithText(text); }

void PrintMiniStack(const char*) {}

const char* GetMiniStack() { return ""; }

// ---------------------------------------------------------------------------
// Registry tables

int32_t CreateRegistryTable(lua_State* state, int32_t arraySize, int32_t keyedSize, bool weakValues) {
  lua_createtable(state, arraySize, keyedSize);
  if (weakValues) {
    lua_createtable(state, 0, 1);
    lua_pushstring(state, "v");
    lua_setfield(state, -2, "__mode");
    lua_setmetatable(state, -2);
  }
  return luaL_ref(state, LUA_REGISTRYINDEX);
}

// The full collection the object code runs when a slot stack is exhausted.
int32_t HostFullGc(lua_State* running) { return s_host->FullGc(running); }

void RegisterRuntimeFunctionsInNamespace(lua_State* state) { paLua::RegisterRuntimeFunctions(state, -1); }

paLuaBinder s_runtimeFunctionsBinder(&RegisterRuntimeFunctionsInNamespace);

}  // namespace

// ---------------------------------------------------------------------------
// paLuaScriptHost

paLuaScriptHost::paLuaScriptHost(paLuaErrorHandler* errorHandler) : m_errorHandler(errorHandler) {}

paLuaScriptHost::~paLuaScriptHost() { Close(); }

paLuaScriptHost* paLuaScriptHost::Get() { return s_host; }

bool paLuaScriptHost::Initialise(paHeap* heap, paLuaModuleSource* loader) {
  m_heap = heap ? heap : paHeapManager::Get().GetGlobalHeap();
  m_loader = loader;
  s_heap = m_heap;

  lua_State* state = lua_newstate(paLua::Allocate, &m_state);
  if (!state) return false;
  m_state = state;
  s_host = this;
  paLua::detail::SetMainState(state, HostFullGc);
  paLuaRef::InstallReleaser(paLua::ReleaseRegistryReference);

  lua_atpanic(state, OnPanic);

  // One long string up front grows the runtime's string buffer once.
  char questionMarks[2047];
  memset(questionMarks, '?', sizeof(questionMarks));
  lua_pushlstring(state, questionMarks, sizeof(questionMarks));
  lua_pushvalue(state, -1);
  lua_concat(state, 2);
  lua_pop(state, 1);

  luaL_openlibs(state);

  paLua::RegistryTables& tables = paLua::GetRegistryTables();
  tables.classRegistry = CreateRegistryTable(state, 0, 1264, true);
  tables.liveObjects = CreateRegistryTable(state, paLua::kLiveObjectSlots, 0, true);
  paLua::detail::ResetObjectSlots();
  tables.enumCategories = CreateRegistryTable(state, 256, 0, false);
  tables.instanceTables[0] = CreateRegistryTable(state, paLua::kInstanceSlots, 0, true);
  tables.instanceTables[1] = CreateRegistryTable(state, paLua::kInstanceSlots, 0, false);
  paLua::detail::ResetInstanceSlots();
  tables.weakReferences = CreateRegistryTable(state, 1000, 0, true);

  m_initialised = true;
  m_errorMode = paLuaErrorMode::Report;
  return true;
}

void paLuaScriptHost::Close() {
  if (!m_state) return;
  // The memory profilers' hooks must not run while the state is torn down.
  CILuaProfiler::RemoveAllFrom(m_state);
  lua_close(m_state);
  m_state = nullptr;
  m_initialised = false;
  if (s_host == this) {
    s_host = nullptr;
    paLua::detail::SetMainState(nullptr, nullptr);
    paLua::GetRegistryTables() = paLua::RegistryTables();
    // Slots of the closed state's objects must not survive into the next one.
    paLua::detail::ResetObjectSlots();
    paLua::detail::ResetInstanceSlots();
  }
}

bool paLuaScriptHost::Reload() {
  lua_getfield(m_state, LUA_GLOBALSINDEX, "reloadPackages");
  lua_call(m_state, 0, 0);
  return true;
}

bool paLuaScriptHost::HandleError(const char* text) {
  switch (m_errorMode) {
    case paLuaErrorMode::Report:
      if (m_errorHandler) m_errorHandler->Report(text);
      return false;
    case paLuaErrorMode::Ask: {
      paFixedStringOf<4095> question("Lua error. Reload scripts?\n\n");
      question.Append(text);
      if (!m_errorHandler || !m_errorHandler->Ask(question.c_str())) return false;
      return Reload();
    }
    case paLuaErrorMode::Reload:
      return Reload();
    default:
      return false;
  }
}

bool paLuaScriptHost::RunScriptOnce(const char* moduleName, int environmentIndex, paLuaErrorText& errorText) {
  const int top = lua_gettop(m_state);
  const int32_t pushed = m_loader ? m_loader->LoadPackage(m_state, moduleName, false) : 0;
  bool ran = false;
  if (pushed == 1 && lua_isfunction(m_state, -1)) {
    if (environmentIndex != 0) {
      lua_pushvalue(m_state, environmentIndex);
      lua_setfenv(m_state, -2);
    }
    paLua::Call(m_state, 0, 0);
    ran = true;
  } else if (pushed > 0) {
    CopyErrorValue(m_state, errorText, kUnknownError);
  } else {
    errorText.Format("Could not open package %s", moduleName);
  }
  lua_settop(m_state, top);
  return ran;
}

bool paLuaScriptHost::RunScript(const char* moduleName, int environmentIndex) {
  if (!m_state) return false;
  if (environmentIndex < 0 && environmentIndex > LUA_REGISTRYINDEX) {
    environmentIndex = lua_gettop(m_state) + environmentIndex + 1;
  }
  for (int32_t attempt = 0; attempt < kScriptAttempts; ++attempt) {
    paLuaErrorText errorText;
    if (RunScriptOnce(moduleName, environmentIndex, errorText)) return true;
    // A reload by the policy takes effect in the next attempt.
    HandleError(paLua::RewriteTraceback(errorText.c_str()));
  }
  return false;
}

int32_t paLuaScriptHost::FullGc(lua_State* running) {
  if (!m_state) return 0;
  lua_State* state = running ? running : m_state;
  // Everything changed for the collection, saved first.
  CountingAllocator counter;
  counter.inner = lua_getallocf(state, &counter.innerUserData);
  const bool wasCollecting = s_collecting;
  Collection collection;
  collection.counter = &counter;
  PushCollectFunction(state);
  lua_pushlightuserdata(state, &collection);

  lua_setallocf(state, CountFrees, &counter);
  s_collecting = true;
  // A finaliser's error unwinds to this protected call, never past the
  // restore below, whatever way the runtime unwinds C frames.
  const int status = lua_pcall(state, 1, 0, 0);
  s_collecting = wasCollecting;
  lua_setallocf(state, counter.inner, counter.innerUserData);

  // The error value on the top goes on to the caller, as if the collection
  // had raised it directly.
  if (status != 0) lua_error(state);
  return collection.passes;
}

// ---------------------------------------------------------------------------
// paLua

namespace paLua {

bool IsCollecting() { return s_collecting; }
void SetCollecting(bool collecting) { s_collecting = collecting; }

void* Allocate(void*, void* block, size_t oldSize, size_t newSize) {
  return Reallocate(block, oldSize, newSize, kStandardAlignment);
}

void* AllocateAligned(void*, void* block, size_t oldSize, size_t newSize, size_t alignment) {
  return Reallocate(block, oldSize, newSize, alignment < kStandardAlignment ? kStandardAlignment : alignment);
}

void UseEmergencyAllocator() {
  if (lua_State* state = GetMainState()) lua_setallocf(state, EmergencyAllocate, nullptr);
}

void PushMessageHandler(lua_State* state) { lua_pushcfunction(state, MessageHandler); }

bool ProtectedCall(lua_State* state, int argumentCount, int resultCount, paLuaErrorText& errorText) {
  const int handlerIndex = lua_gettop(state) - argumentCount;
  lua_pushcfunction(state, MessageHandler);
  lua_insert(state, handlerIndex);
  const int status = lua_pcall(state, argumentCount, resultCount, handlerIndex);
  if (status != 0) {
    CopyErrorValue(state, errorText, kUnknownError);
    lua_pop(state, 1);
  }
  lua_remove(state, handlerIndex);
  return status == 0;
}

bool Call(lua_State* state, int argumentCount, int resultCount) {
  paLuaErrorText errorText;
  if (ProtectedCall(state, argumentCount, resultCount, errorText)) return true;
  // The message handler has already rewritten the traceback; a second pass
  // would prefix the script folder twice.
  paLuaScriptHost* host = paLuaScriptHost::Get();
  if (host && host->HandleError(errorText.c_str())) return false;
  StopWithText(errorText.c_str());
}

const char* RewriteTraceback(const char* text) {
  constexpr int32_t kCapacity = 4096;
  static char s_output[kCapacity + 1];
  enum class LineState { Start, AfterTab, InPath, InLineNumber, Rest };
  static constexpr char kLuaSuffix[] = ".lua:";
  constexpr int32_t kLuaSuffixLength = 5;

  int32_t length = 0;
  auto put = [&](char c) {
    if (length < kCapacity) s_output[length++] = c;
  };
  auto putText = [&](const char* part) {
    while (*part) put(*part++);
  };

  LineState lineState = LineState::Start;
  int32_t matched = 0;  // characters of ".lua:" matched on this line's path
  for (const char* cursor = text ? text : ""; *cursor; ++cursor) {
    const char c = *cursor;
    switch (lineState) {
      case LineState::Start:
        lineState = c == '\t' ? LineState::AfterTab : LineState::Rest;
        put(c);
        break;
      case LineState::AfterTab:
        if (c != '[') {
          putText(kScriptPrefix);
          lineState = LineState::InPath;
          matched = c == kLuaSuffix[0] ? 1 : 0;
        } else {
          lineState = LineState::Rest;
        }
        put(c);
        break;
      case LineState::InPath:
        if (c == kLuaSuffix[matched]) {
          ++matched;
        } else {
          matched = c == kLuaSuffix[0] ? 1 : 0;
        }
        if (matched == kLuaSuffixLength) {
          put('(');
          lineState = LineState::InLineNumber;
        } else {
          put(c);
        }
        break;
      case LineState::InLineNumber:
        if (c == ':') {
          put(')');
          lineState = LineState::Rest;
        } else {
          put(c);
        }
        break;
      case LineState::Rest:
        if (c == '\r' || c == '\n') {
          if (cursor[1] == '\r' || cursor[1] == '\n') ++cursor;
          put('\n');
          lineState = LineState::Start;
        } else {
          put(c);
        }
        break;
    }
  }
  s_output[length] = '\0';
  return s_output;
}

paString GetCallstack() {
  paFixedStringOf<4097> text("Lua callstack:");
  text.Append(" not enabled");
  return text.ToString();
}

void RegisterRuntimeFunctions(lua_State* state, int namespaceIndex) {
  Namespace(state, namespaceIndex)
      .Function<&FullGc>("fullGc")
      .Function<&ExitToOs>("exitToOS")
      .Function("loadPackage", LoadPackageFunction)
      .Function("loadFile", LoadFileFunction)
      .Function<&ReloadScripts>("reloadScripts")
      .Function<&PrintLuaCallstack>("printLuaCallstack")
      .Function<&Nothing>("cbreak")
      .Function<&Fatal>("fatal")
      .Function<&GetCallstack>("getLuaCallstack")
      .Function<&PrintMiniStack>("printMiniStack")
      .Function<&GetMiniStack>("getMiniStack");
}

void SetExitRequestFunction(paExitRequestFunction function) { s_exitRequest = function; }

}  // namespace paLua
