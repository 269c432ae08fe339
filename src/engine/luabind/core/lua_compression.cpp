#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/core/bytes/compression.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/core/job_bindings.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/types/enum_binder.h"

using paLuaCoreObjectDetail::CheckIntegerIn;

namespace {

constinit paLuaClassRecord s_taskRecord;
constinit paLuaClassRecord s_operationRecord;

// Sizes that scripts ask for, as the data buffers count them.
constexpr int64_t kMaxScriptSize = INT32_MAX;

paDataBuffer* CheckBuffer(lua_State* state, int index) {
  return static_cast<paDataBuffer*>(paLua::CheckObject(state, paLua::GetDataBufferRecord(), index));
}

// The operation: an "EMinizOperation" value or its number; "Count" is no
// operation.
int32_t CheckOperation(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TNUMBER) {
    return static_cast<int32_t>(CheckIntegerIn(state, index, 0, 1));
  }
  const int32_t operation = paLua::CheckEnum(state, &s_operationRecord, index);
  if (operation != 0 && operation != 1) luaL_argerror(state, index, "not a compression operation");
  return operation;
}

// The decompressed size, when one is given.
int64_t OptionalSize(lua_State* state, int index) {
  if (lua_isnoneornil(state, index)) return CMinizCompressionTask::kNoSize;
  return CheckIntegerIn(state, index, 0, kMaxScriptSize);
}

CMinizCompressionTask* SelfTask(lua_State* state) {
  return static_cast<CMinizCompressionTask*>(paLua::CheckObject(state, &s_taskRecord, 1));
}

// Every argument is checked before the object exists, so that an argument
// error never leaves a Lua object whose storage was not built.
int TaskSize(lua_State* state, paLuaClassRecord*, int, int first) {
  paLua::CheckObject(state, paLua::GetJobPoolRecord(), first);
  CheckBuffer(state, first + 1);
  CheckOperation(state, first + 2);
  OptionalSize(state, first + 3);
  return sizeof(CMinizCompressionTask);
}

void* TaskAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void TaskConstruct(lua_State* state, paLuaClassRecord*, void* storage, int, int first) {
  auto* pool = static_cast<paJobPool*>(paLua::ToObject(state, paLua::GetJobPoolRecord(), first));
  paDataBuffer* source = CheckBuffer(state, first + 1);
  const auto operation = static_cast<EMinizOperation>(CheckOperation(state, first + 2));
  ::new (storage) CMinizCompressionTask(*pool, *source, operation, OptionalSize(state, first + 3));
}

void TaskFinish(lua_State*, paLuaClassRecord*, void*) {}

// Waits for a job still queued or running before the buffers it writes go.
void TaskDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<CMinizCompressionTask*>(object)); }

int ExecuteFunction(lua_State* state) {
  SelfTask(state)->Execute();
  return 0;
}

int IsCompleteFunction(lua_State* state) {
  lua_pushboolean(state, SelfTask(state)->IsComplete());
  return 1;
}

int WaitForTaskFunction(lua_State* state) {
  SelfTask(state)->WaitForTask();
  return 0;
}

// The output by reference: valid while the task lives.
int GetBufferFunction(lua_State* state) {
  return paLua::PushObject(state, paLua::GetDataBufferRecord(), &SelfTask(state)->GetBuffer());
}

int LuaGetBufferFunction(lua_State* state) {
  CMinizCompressionTask* task = SelfTask(state);
  paLuaClassRecord* record = paLua::GetDataBufferRecord();
  ::new (paLua::NewOwnedObject(state, record, sizeof(paDataBuffer), 0)) paDataBuffer(task->GetBuffer());
  return 1;
}

// CMinizHelper. A failure gives an empty buffer.
int CompressFunction(lua_State* state) {
  const paDataBuffer* source = CheckBuffer(state, 1);
  paDataBuffer* result = ::new (paLua::NewOwnedObject(state, paLua::GetDataBufferRecord(), sizeof(paDataBuffer), 0))
      paDataBuffer();
  // A failure leaves the result empty, which is the script's answer.
  static_cast<void>(CMinizHelper::Compress(*source, *result));
  return 1;
}

int UncompressFunction(lua_State* state) {
  const paDataBuffer* source = CheckBuffer(state, 1);
  const auto size = static_cast<uint32_t>(CheckIntegerIn(state, 2, 0, kMaxScriptSize));
  paDataBuffer* result = ::new (paLua::NewOwnedObject(state, paLua::GetDataBufferRecord(), sizeof(paDataBuffer), 0))
      paDataBuffer();
  // A failure leaves the result empty, which is the script's answer.
  static_cast<void>(CMinizHelper::Uncompress(*source, size, *result));
  return 1;
}

paLuaBinder s_taskBinder(&paLua::RegisterCompressionTask);
paLuaBinder s_helperBinder(&paLua::RegisterMinizHelper);

}  // namespace

using paLuaCoreDetail::SetFunction;

namespace paLua {

paLuaClassRecord* GetCompressionTaskRecord() { return &s_taskRecord; }
paLuaClassRecord* GetMinizOperationRecord() { return &s_operationRecord; }

void RegisterCompressionTask(lua_State* state) {
  paEnumBinder::RegisterEnumClass(state, &s_operationRecord, "EMinizOperation");
  paEnumBinder::Begin(state, &s_operationRecord, "EMinizOperation")
      .Add(0, "Compress")
      .Add(1, "Decompress")
      .SetDefault(0)
      .End(2);
  lua_pop(state, 1);

  paLuaClassRecord* record = &s_taskRecord;
  paLuaCoreDetail::BeginReferenceClass(state, record, "CMinizCompressionTask", sizeof(CMinizCompressionTask),
                                       alignof(CMinizCompressionTask));
  record->m_ctorArgCount = 4;
  record->m_ctorSize = TaskSize;
  record->m_ctorAllocate = TaskAllocate;
  record->m_ctorConstruct = TaskConstruct;
  record->m_ctorFinish = TaskFinish;
  record->m_destroy = TaskDestroy;
  SetConstructor(state, record);
  SetFunction(state, "execute", ExecuteFunction);
  SetFunction(state, "isComplete", IsCompleteFunction);
  SetFunction(state, "waitForTask", WaitForTaskFunction);
  SetFunction(state, "dispose", WaitForTaskFunction);
  SetFunction(state, "getBuffer", GetBufferFunction);
  SetFunction(state, "luaGetBuffer", LuaGetBufferFunction);
  paLuaCoreDetail::EndClass(state, "CMinizCompressionTask");
}

void RegisterMinizHelper(lua_State* state) {
  lua_getfield(state, -1, "CMinizHelper");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, "CMinizHelper");
  }
  SetFunction(state, "mzCompress", CompressFunction);
  SetFunction(state, "mzUncompress", UncompressFunction);
  lua_pop(state, 1);
}

}  // namespace paLua
