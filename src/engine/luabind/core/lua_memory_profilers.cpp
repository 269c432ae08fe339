#include "engine/luabind/core/lua_memory_profilers.h"

#include <lua.hpp>

#include "engine/core/io/file_system.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_state.h"

namespace {

constinit paLuaClassRecord s_profilerRecord;
constinit paLuaClassRecord s_counterRecord;
constinit paLuaClassRecord s_tracerRecord;

// "install" and "remove" take the state a script names and act on the main
// state, the one state there is.
void InstallFromLua(CILuaProfiler& profiler) { (void)profiler.Install(paLua::GetMainState()); }
void RemoveFromLua(CILuaProfiler& profiler) { profiler.Remove(paLua::GetMainState()); }

void DumpFromLua(CLuaMemoryTracer& tracer, CFileSystem& files) { (void)tracer.Dump(&files); }

CLuaAllocationCounter* GetAllocationCounter() { return CLuaAllocationCounter::GetEngineInstance(); }
CLuaMemoryTracer* GetMemoryTracer() { return CLuaMemoryTracer::GetEngineInstance(); }

paLuaBinder s_profilerBinder(&paLua::RegisterLuaProfiler);
paLuaBinder s_counterBinder(&paLua::RegisterAllocationCounter);
paLuaBinder s_tracerBinder(&paLua::RegisterMemoryTracer);

}  // namespace

namespace paLua {

paLuaClassRecord* GetLuaProfilerRecord() { return &s_profilerRecord; }
paLuaClassRecord* GetAllocationCounterRecord() { return &s_counterRecord; }
paLuaClassRecord* GetMemoryTracerRecord() { return &s_tracerRecord; }

void RegisterLuaProfiler(lua_State* state) {
  paLua::ReferenceClass<CILuaProfiler>(state, &s_profilerRecord, "CILuaProfiler")
      .Method<&InstallFromLua>("install")
      .Method<&RemoveFromLua>("remove")
      .End();
}

void RegisterAllocationCounter(lua_State* state) {
  s_profilerBinder.RunFirst(state);
  paLua::ReferenceClass<CLuaAllocationCounter>(state, &s_counterRecord, "CLuaAllocationCounter", &s_profilerRecord)
      .NamespaceFunction<&GetAllocationCounter>("getAllocationCounter")
      .End();
}

void RegisterMemoryTracer(lua_State* state) {
  s_profilerBinder.RunFirst(state);
  paLua::RegisterFileSystemFirst(state);
  paLua::ReferenceClass<CLuaMemoryTracer>(state, &s_tracerRecord, "CLuaMemoryTracer", &s_profilerRecord)
      .Method<&DumpFromLua>("dump")
      .Property<&CLuaMemoryTracer::IsActive>("active")
      .NamespaceFunction<&GetMemoryTracer>("getMemoryTracer")
      .End();
}

}  // namespace paLua
