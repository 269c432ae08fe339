#pragma once

#include <cstdint>

// The registration of the script packages: the eleven registration modules
// run in one script environment in a fixed order, with full collections
// after the ai, sim and app groups, then the environment's
// "postRegistrationCallback" with the marshalling registrar, so the scripts
// bind their serialisable types.
//
//   paRegisterScriptModules(runtime, &registrarHolder,
//                           [](const void* engine) { return ...quit requested...; }, &engine);
//
// A module that fails to load or run goes through the script host's error
// policy (which may ask the user and reload); the registration then goes on
// with the next one. A quit request seen after a step leaves the later
// steps, and the callback, undone. The module "tools" and the editor
// library are not part of it.

class paEngineLuaRuntime;
struct paMarshallingRegistrarHolder;

// One step of the registration: a module, or a full collection (null).
inline constexpr int32_t kRegistrationStepCount = 14;
const char* const* paGetRegistrationSteps();

// Whether the engine has been asked to quit; `context` is the caller's.
using paQuitRequestCheck = bool (*)(const void* context);

// Runs the steps in a new script environment of the runtime, then the
// callback when the environment defines one (a Lua error there goes
// through the error policy). Answers the number of modules that ran. Leaves
// the Lua stack as it was.
int32_t paRegisterScriptModules(paEngineLuaRuntime& runtime, paMarshallingRegistrarHolder* registrar,
                                paQuitRequestCheck isQuitRequested, const void* context);
