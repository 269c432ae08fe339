#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/text/fixed_string.h"
#include "engine/core/text/string.h"
#include "engine/luabind/lua_state.h"

// The script host: the one main Lua state, its memory, and what a Lua error
// does.
//
// The owner (the engine; a test) makes one host, gives it an error handler
// and a module source, and initialises it; the binders then register their
// classes and the scripts run:
//
//   class EngineErrors : public paLuaErrorHandler {
//     void Report(const char* text) override;      // the reporting mode's sink
//     bool Ask(const char* question) override;     // true: reload the scripts
//   };
//
//   paLuaScriptHost host(&errors);
//   if (!host.Initialise(heap, &loader)) ...       // false: no state was made
//   lua_State* L = host.GetState();                // also paLua::GetMainState()
//   lua_pushvalue(L, LUA_GLOBALSINDEX);            // the namespace table
//   paLuaBindingList::RunAll(L);                   // every paLuaBinder's registrar
//   lua_pop(L, 1);
//   host.SetErrorMode(paLuaErrorMode::Ask);        // Initialise leaves Report
//   host.RunScript("game.main");                   // the loader's chunk, run
//
// Calling a Lua function from engine code: push it and its arguments, then
// paLua::Call, which runs it under the traceback handler and the policy:
//
//   lua_getglobal(L, "onServe");
//   lua_pushnumber(L, speed);
//   if (paLua::Call(L, 1, 1)) { ... read the result at -1, pop it ... }
//
// The error policy. A failed paLua::Call, and a module RunScript cannot
// load, go to host.HandleError with the traceback rewritten to the
// "script-game\file.lua(line)" form. By mode: Silent and Report (the
// handler's Report sees the text) decline the error; Ask puts the question to
// the handler's Ask and reloads the scripts when it answers true; Reload
// reloads without asking. After a handled error Call answers false and the
// caller goes on; a declined one stops the program with the text on standard
// error. RunScript instead tries the module again, up to ten times, and
// answers false when none ran. An error raised outside every protected call
// stops the program too. paLua::ProtectedCall is the quiet form: it answers
// false with the text and leaves the policy out.
//
// host.FullGc() collects until a pass frees nothing (ten passes at most);
// host.Close() (also the destructor) runs every "__gc" and forgets the state,
// so a later Initialise starts afresh. The host's state, registry tables and slot stacks are
// process-wide (lua_state.h): one host is live at a time.

struct lua_State;
class paHeap;

// The text of a failed protected call, cut to its capacity.
inline constexpr int32_t kLuaErrorTextCapacity = 3073;
using paLuaErrorText = paFixedStringOf<kLuaErrorTextCapacity>;

// What the owner of the script host does with Lua errors. The engine itself
// implements it: Report sees every error in the reporting mode, Ask puts a
// question to the user and answers true when the user wants the scripts
// reloaded.
class paLuaErrorHandler {
 public:
  virtual ~paLuaErrorHandler() = default;
  virtual void Report(const char* text) = 0;
  virtual bool Ask(const char* question) = 0;
};

// Where the host finds modules by name. The script loader implements it; tests
// give their own. The operations keep the loader's slot order.
class paLuaModuleSource {
 public:
  virtual ~paLuaModuleSource() = default;
  // Pushes the compiled chunk (1), nil and an error text (2), or, when quiet
  // and the module is not found, nothing (0). Answers the count pushed.
  virtual int32_t LoadPackage(lua_State* state, const char* moduleName, bool quiet) = 0;
  // Pushes the file's bytes as a string (true), or nil and an error text.
  virtual bool ReadFile(lua_State* state, const char* fileName) = 0;
  // The full path of the module's file, or the empty string.
  virtual paString ResolvePath(const char* moduleName) = 0;
};

// What a Lua error that reaches the error policy does.
enum class paLuaErrorMode : int32_t {
  Unset = 0,   // before initialisation: declined
  Silent = 1,  // declined without a word
  Report = 2,  // handed to the handler's Report, declined
  Ask = 3,     // the user decides whether the scripts reload
  Reload = 4,  // scripts reload without asking (remote debugger attached)
};

// The one owner of the main Lua state. It makes the state over an engine
// heap, prepares the registry tables that the class binding relies on, runs
// modules by name, and decides what a Lua error does.
class paLuaScriptHost {
 public:
  explicit paLuaScriptHost(paLuaErrorHandler* errorHandler);
  // Closes the state when it is still open.
  ~paLuaScriptHost();
  paLuaScriptHost(const paLuaScriptHost&) = delete;
  paLuaScriptHost& operator=(const paLuaScriptHost&) = delete;

  // Makes the state over `heap`, opens the standard libraries and creates the
  // registry tables. False when the state cannot be made. Makes this host the
  // process-wide one and installs the registry-reference releaser.
  bool Initialise(paHeap* heap, paLuaModuleSource* loader);

  // Closes the state (running every "__gc"), resets the object slots and
  // clears the process-wide pointers. Safe to call twice.
  void Close();

  // Loads the module and runs it with `environmentIndex` (a stack index of a
  // table, 0 for none) as its environment. Up to ten attempts, each failure
  // going through the error policy; false when none ran.
  bool RunScript(const char* moduleName, int environmentIndex = 0);

  // The error policy: answers true when the error was handled (scripts
  // reloaded), false when declined.
  bool HandleError(const char* text);

  // Full collections until one frees nothing (at most ten); answers the
  // number of passes. `running` is the thread asking (a script's, for
  // "fullGc"), the main state when null. An error raised by a finaliser is
  // raised again on `running` once the allocator and the collecting flag are
  // as they were before: a Lua error for a script, the panic stop outside
  // every protected call.
  int32_t FullGc(lua_State* running = nullptr);

  lua_State* GetState() const { return m_state; }
  paLuaErrorHandler* GetErrorHandler() const { return m_errorHandler; }
  paLuaModuleSource* GetLoader() const { return m_loader; }
  paHeap* GetHeap() const { return m_heap; }
  paLuaErrorMode GetErrorMode() const { return m_errorMode; }
  void SetErrorMode(paLuaErrorMode mode) { m_errorMode = mode; }
  bool IsInitialised() const { return m_initialised; }

  // The process-wide host, null when none is initialised.
  static paLuaScriptHost* Get();

 private:
  bool RunScriptOnce(const char* moduleName, int environmentIndex, paLuaErrorText& errorText);
  bool Reload();

  lua_State* m_state = nullptr;
  paLuaErrorHandler* m_errorHandler = nullptr;
  paHeap* m_heap = nullptr;
  paLuaModuleSource* m_loader = nullptr;
  paLuaErrorMode m_errorMode = paLuaErrorMode::Unset;
  bool m_initialised = false;
};

namespace paLua {

// True while an explicit collection runs (read by the memory tracer).
bool IsCollecting();
void SetCollecting(bool collecting);

// Calls the function below the `argumentCount` arguments on the stack under
// the message handler. On failure stores the error text ("Unknown lua error"
// when the error value has none) and pops the error value.
bool ProtectedCall(lua_State* state, int argumentCount, int resultCount, paLuaErrorText& errorText);

// ProtectedCall; a failure is rewritten and handed to the host's error
// policy, and a declined error stops the program. The way engine code calls
// Lua. False when the call failed (and the policy handled it).
bool Call(lua_State* state, int argumentCount, int resultCount);

// Turns the "file.lua:line:" form of a traceback into "script-game\file.lua(line)"
// form. The result lives in a process-wide buffer of 4,096 characters, valid
// until the next call.
const char* RewriteTraceback(const char* text);

// "Lua callstack: not enabled", interned.
paString GetCallstack();

// Pushes the traceback message handler used by every protected call.
void PushMessageHandler(lua_State* state);

// Allocation hooks given to lua_newstate; exposed for the emergency path and
// for tests.
void* Allocate(void* userData, void* block, size_t oldSize, size_t newSize);
void* AllocateAligned(void* userData, void* block, size_t oldSize, size_t newSize, size_t alignment);

// Replaces the main state's allocator by one that takes every block from fresh
// virtual memory and never frees: Lua keeps running while an out-of-memory
// failure is reported.
void UseEmergencyAllocator();

// Sets the global functions of the runtime ("fullGc", "exitToOS",
// "loadPackage", "loadFile", "reloadScripts", "printLuaCallstack", "cbreak",
// "fatal", "getLuaCallstack", "printMiniStack", "getMiniStack") in the table at
// `namespaceIndex`.
void RegisterRuntimeFunctions(lua_State* state, int namespaceIndex);

// What "exitToOS" does; the application installs it. Without one the call
// does nothing.
using paExitRequestFunction = void (*)();
void SetExitRequestFunction(paExitRequestFunction function);

}  // namespace paLua
