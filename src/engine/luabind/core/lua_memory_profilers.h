#pragma once

#include "engine/luabind/lua_allocation_counter.h"
#include "engine/luabind/lua_memory_tracer.h"
#include "engine/luabind/lua_stack.h"

// The scripts' face of the memory profilers (lua_profiler.h): the classes
// "CILuaProfiler", "CLuaAllocationCounter" and "CLuaMemoryTracer" (the two
// tools with the first as their base; the engine owns the objects) and the
// globals that hand out the engine's tools:
//
//   local tracer = getMemoryTracer()      -- nil until the engine publishes one
//   tracer:install(state)                 -- hooks the main state
//   if tracer.active then tracer:dump(files) end   -- files: a CFileSystem
//   tracer:remove(state)
//   getAllocationCounter():install(state)
//
// The state argument of "install" and "remove" is accepted and not read:
// the main state is the one state they act on. They live here, above the
// bridge, because "dump" takes a "CFileSystem" and that class's script face
// is one of the core's.

struct lua_State;
struct paLuaClassRecord;

namespace paLua {

paLuaClassRecord* GetLuaProfilerRecord();
paLuaClassRecord* GetAllocationCounterRecord();
paLuaClassRecord* GetMemoryTracerRecord();

// The registrars, each with the namespace table on the stack top; the two
// tools' run the base's first.
void RegisterLuaProfiler(lua_State* state);
void RegisterAllocationCounter(lua_State* state);
void RegisterMemoryTracer(lua_State* state);

}  // namespace paLua

template <>
struct paLuaClassOf<CILuaProfiler> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetLuaProfilerRecord(); }
};
template <>
struct paLuaClassOf<CLuaAllocationCounter> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAllocationCounterRecord(); }
};
template <>
struct paLuaClassOf<CLuaMemoryTracer> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMemoryTracerRecord(); }
};
