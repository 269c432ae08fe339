#pragma once

#include <cstdint>

// The design maps: the data configuration types ("dataConfigMap", Lua
// "DataConfigMap") declared by the Lua design modules, built once on
// "InitThread" before the registration modules run:
//
//   const int32_t added = paBuildDataConfigMap(host, paDataConfigRegistry::Get());
//
// Each module runs in a fresh script environment that is not kept and
// returns a module table ({ Data = { { TypeName = { option = {...}, ... } }, ... } });
// its types go into the registry in module order.

class paDataConfigRegistry;
class paLuaScriptHost;

// The modules in the order their types are added.
inline constexpr int32_t kDesignMapModuleCount = 6;
const char* const* paGetDesignMapModules();

// Adds the types of every design module to `registry`. A module that cannot
// be run, that returns no table, or whose types the registry refuses is
// named on standard error and left out; the others still go in. Answers the
// number of modules whose types were added.
int32_t paBuildDataConfigMap(paLuaScriptHost& host, paDataConfigRegistry& registry);
