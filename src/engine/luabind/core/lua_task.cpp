#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/core/runtime/task.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_time_argument.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_statusRecord;
constinit paLuaClassRecord s_taskRecord;
constinit paLuaClassRecord s_dummyRecord;

CTask* SelfTask(lua_State* state) { return static_cast<CTask*>(paLua::CheckObject(state, &s_taskRecord, 1)); }

CDummyTask* SelfDummy(lua_State* state) {
  return static_cast<CDummyTask*>(paLua::CheckObject(state, &s_dummyRecord, 1));
}

int UpdateFunction(lua_State* state) {
  CTask* task = SelfTask(state);
  paTime now;
  paLua::ToTime(state, 2, now);
  lua_pushboolean(state, task->Update(now));
  return 1;
}

int IsCompleteFunction(lua_State* state) {
  lua_pushboolean(state, SelfTask(state)->IsComplete());
  return 1;
}

int CancelFunction(lua_State* state) {
  lua_pushboolean(state, SelfTask(state)->Cancel());
  return 1;
}

int GetStatusFunction(lua_State* state) {
  int32_t status = static_cast<int32_t>(SelfTask(state)->GetStatus());
  return paLua::EnumPush(state, &s_statusRecord, &status);
}

int GetLastErrorFunction(lua_State* state) {
  paLua::PushErrorInfo(state, SelfTask(state)->GetLastError());
  return 1;
}

// A task that engine code handed over is destroyed here, once; a task that
// Lua owns is left to its collection.
int DisposeFunction(lua_State* state) {
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (header && !header->m_object) return 0;
  CTask* task = SelfTask(state);
  if (paLuaCoreObjectDetail::DetachReference(state)) delete task;
  return 0;
}

// CDummyTask(status, code): both checked before the object exists.
int DummySize(lua_State* state, paLuaClassRecord*, int, int first) {
  paLua::CheckEnum(state, &s_statusRecord, first);
  paLuaCoreObjectDetail::CheckIntegerIn(state, first + 1, INT32_MIN, INT32_MAX);
  return sizeof(CDummyTask);
}

void* DummyAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void DummyConstruct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  const auto status = static_cast<ETaskStatus>(paLua::CheckEnum(state, &s_statusRecord, first));
  ::new (storage) CDummyTask(status, static_cast<int32_t>(lua_tonumber(state, first + 1)));
}

void DummyFinish(lua_State*, paLuaClassRecord*, void*) {}

void DummyDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<CDummyTask*>(object)); }

int SetStatusFunction(lua_State* state) {
  CDummyTask* task = SelfDummy(state);
  task->SetStatus(static_cast<ETaskStatus>(paLua::CheckEnum(state, &s_statusRecord, 2)));
  return 0;
}

int SetLastErrorFunction(lua_State* state) {
  CDummyTask* task = SelfDummy(state);
  const auto* error = static_cast<const CErrorInfo*>(paLua::CheckObject(state, paLua::GetErrorInfoRecord(), 2));
  task->SetLastError(*error);
  return 0;
}

paLuaBinder s_taskBinder(&paLua::RegisterTasks);

}  // namespace

using paLuaCoreDetail::SetFunction;

namespace paLua {

paLuaClassRecord* GetTaskRecord() { return &s_taskRecord; }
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

  // An interface: every engine task crosses as "CTask", whatever its type.
  paLuaCoreDetail::BeginReferenceClass(state, &s_taskRecord, "CTask", sizeof(CTask), alignof(CTask));
  SetFunction(state, "update", UpdateFunction);
  SetFunction(state, "isComplete", IsCompleteFunction);
  SetFunction(state, "cancel", CancelFunction);
  SetFunction(state, "getStatus", GetStatusFunction);
  SetFunction(state, "getLastError", GetLastErrorFunction);
  SetFunction(state, "dispose", DisposeFunction);
  // Left pushed: the base of "CDummyTask".

  paLuaClassRecord* record = &s_dummyRecord;
  record->m_size = sizeof(CDummyTask);
  record->m_alignment = alignof(CDummyTask);
  record->m_ctorArgCount = 2;
  lua_pushvalue(state, -1);
  lua_pushlightuserdata(state, record);
  RegisterClass(state, "CDummyTask", true);
  record->m_kind = kLuaKindReference;
  record->m_getSelf = paLuaClassRecord::getChecked;
  record->m_push = paLuaClassRecord::pushRef;
  record->m_ctorSize = DummySize;
  record->m_ctorAllocate = DummyAllocate;
  record->m_ctorConstruct = DummyConstruct;
  record->m_ctorFinish = DummyFinish;
  record->m_destroy = DummyDestroy;
  SetGcHandler(state, paLuaClassRecord::gc, record);
  EnsureEqMetamethod(state);
  SetConstructor(state, record);
  SetFunction(state, "setLastError", SetLastErrorFunction);
  SetFunction(state, "setStatus", SetStatusFunction);
  // The namespace table lies under both class tables.
  lua_pushliteral(state, "CDummyTask");
  lua_insert(state, -2);
  lua_rawset(state, -4);
  paLuaCoreDetail::EndClass(state, "CTask");
}

}  // namespace paLua
