#include <cstdint>
#include <lua.hpp>

#include "engine/core/runtime/task.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_statusRecord;
constinit paLuaClassRecord s_taskRecord;
constinit paLuaClassRecord s_dummyRecord;

paLuaBinder s_taskBinder(&paLua::RegisterTasks);

}  // namespace

namespace paLua {

paLuaClassRecord* GetTaskRecord() { return &s_taskRecord; }
void RegisterTasksFirst(lua_State* state) { s_taskBinder.RunFirst(state); }
paLuaClassRecord* GetDummyTaskRecord() { return &s_dummyRecord; }
paLuaClassRecord* GetTaskStatusRecord() { return &s_statusRecord; }

void RegisterTasks(lua_State* state) {
  paLua::EnumClass(state, &s_statusRecord, "ETaskStatus")
      .Add(static_cast<int32_t>(ETaskStatus::Idle), "idle")
      .Add(static_cast<int32_t>(ETaskStatus::Busy), "busy")
      .Add(static_cast<int32_t>(ETaskStatus::Error), "error")
      .Add(static_cast<int32_t>(ETaskStatus::Success), "success")
      .Add(static_cast<int32_t>(ETaskStatus::Cancelled), "cancelled")
      .SetDefault(static_cast<int32_t>(ETaskStatus::Idle))
      .End(static_cast<int32_t>(ETaskStatus::Count));

  // An interface: every engine task crosses as "CTask", whatever its type,
  // and lives until the script disposes of it.
  ReferenceClass<CTask>(state, &s_taskRecord, "CTask")
      .Method<&CTask::Update>("update")
      .Method<&CTask::IsComplete>("isComplete")
      .Method<&CTask::Cancel>("cancel")
      .Method<&CTask::GetStatus>("getStatus")
      .Method<&CTask::GetLastError>("getLastError")
      .Method("dispose", DisposeFunction<CTask>)
      .End();

  // CDummyTask(status, code): both checked before the object exists.
  OwnedClass<CDummyTask>(state, &s_dummyRecord, "CDummyTask", &s_taskRecord)
      .Constructor<ETaskStatus, paLuaIntegerIn<INT32_MIN, INT32_MAX>>()
      .Method<&CDummyTask::SetLastError>("setLastError")
      .Method<&CDummyTask::SetStatus>("setStatus")
      .End();
}

}  // namespace paLua
