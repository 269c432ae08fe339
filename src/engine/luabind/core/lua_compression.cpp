#include <cstdint>
#include <lua.hpp>
#include <new>

#include "engine/core/bytes/compression.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/types/enum_binder.h"

namespace {

constinit paLuaClassRecord s_taskRecord;
constinit paLuaClassRecord s_operationRecord;

// Sizes that scripts ask for, as the data buffers count them.
constexpr int64_t kMaxScriptSize = INT32_MAX;

// The decompressed size, when one is given.
struct OptionalSize {
  int64_t m_value;
  operator int64_t() const { return m_value; }
};

}  // namespace

// The operation: an "EMinizOperation" value or its number; "Count" is no
// operation.
template <>
struct paLuaStack<EMinizOperation> {
  static EMinizOperation Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) {
      return static_cast<EMinizOperation>(paLua::CheckIntegerIn(state, index, 0, 1));
    }
    const int32_t operation = paLua::CheckEnum(state, &s_operationRecord, index);
    if (operation != 0 && operation != 1) luaL_argerror(state, index, "not a compression operation");
    return static_cast<EMinizOperation>(operation);
  }
};

template <>
struct paLuaStack<OptionalSize> {
  static OptionalSize Get(lua_State* state, int index) {
    if (lua_isnoneornil(state, index)) return {CMinizCompressionTask::kNoSize};
    return {paLua::CheckIntegerIn(state, index, 0, kMaxScriptSize)};
  }
};

namespace {

// A new "CDataBuffer" that Lua owns (empty, or a copy of the one given), left
// pushed.
template <typename... Source>
paDataBuffer* PushNewBuffer(lua_State* state, const Source&... source) {
  void* storage = paLua::NewOwnedObject(state, paLua::GetDataBufferRecord(), sizeof(paDataBuffer), 0);
  return ::new (storage) paDataBuffer(source...);
}

constexpr const char* kNoMemoryText = "not enough memory for the %s result";

// The task's job could not have its result: the heap could not serve it.
CMinizCompressionTask& CheckTaskMemory(lua_State* state, CMinizCompressionTask& task) {
  if (task.IsComplete() && task.RanOutOfMemory()) luaL_error(state, kNoMemoryText, "compression task's");
  return task;
}

// The output by reference: it keeps the task alive while it lives, and is
// the task's to free.
int GetBufferFunction(lua_State* state) {
  CMinizCompressionTask& task = CheckTaskMemory(state, paLuaStack<CMinizCompressionTask&>::Get(state, 1));
  return paLua::PushMemberReference(state, 1, paLua::GetDataBufferRecord(), &task.GetBuffer());
}

// A copy of the output that Lua owns.
int LuaGetBufferFunction(lua_State* state) {
  PushNewBuffer(state, CheckTaskMemory(state, paLuaStack<CMinizCompressionTask&>::Get(state, 1)).GetBuffer());
  return 1;
}

int WaitForTaskFunction(lua_State* state) {
  CMinizCompressionTask& task = paLuaStack<CMinizCompressionTask&>::Get(state, 1);
  task.WaitForTask();
  CheckTaskMemory(state, task);
  return 0;
}

// The task takes a job record when it is made: with every record live, that
// is the script's error, raised before the object exists.
int CheckTaskArguments(lua_State* state, paLuaClassRecord* record, int, int first) {
  paJobPool& pool = paLuaStack<paJobPool&>::Get(state, first);
  paLuaStack<paDataBuffer&>::Get(state, first + 1);
  paLuaStack<EMinizOperation>::Get(state, first + 2);
  paLuaStack<OptionalSize>::Get(state, first + 3);
  if (pool.GetFreeRecordCount() < 1) luaL_error(state, "no free job record (%d live jobs)", paJobPool::kCapacity);
  return record->m_size;
}

// CMinizHelper. The results are new buffers that Lua owns; a failure gives
// an empty one, and a result the heap cannot hold is a Lua error.
int CompressFunction(lua_State* state) {
  const paDataBuffer& source = paLuaStack<paDataBuffer&>::Get(state, 1);
  bool outOfMemory = false;
  // Any other failure leaves the result empty, which is the script's answer.
  static_cast<void>(CMinizHelper::Compress(source, *PushNewBuffer(state), &outOfMemory));
  if (outOfMemory) luaL_error(state, kNoMemoryText, "compression");
  return 1;
}

int UncompressFunction(lua_State* state) {
  const paDataBuffer& source = paLuaStack<paDataBuffer&>::Get(state, 1);
  const auto size = static_cast<uint32_t>(paLua::CheckIntegerIn(state, 2, 0, kMaxScriptSize));
  bool outOfMemory = false;
  // Any other failure leaves the result empty, which is the script's answer.
  static_cast<void>(CMinizHelper::Uncompress(source, size, *PushNewBuffer(state), &outOfMemory));
  if (outOfMemory) luaL_error(state, kNoMemoryText, "decompression");
  return 1;
}

paLuaBinder s_taskBinder(&paLua::RegisterCompressionTask);
paLuaBinder s_helperBinder(&paLua::RegisterMinizHelper);

}  // namespace

namespace paLua {

paLuaClassRecord* GetCompressionTaskRecord() { return &s_taskRecord; }
paLuaClassRecord* GetMinizOperationRecord() { return &s_operationRecord; }

void RegisterCompressionTask(lua_State* state) {
  paLua::EnumClass(state, &s_operationRecord, "EMinizOperation")
      .Add(0, "Compress")
      .Add(1, "Decompress")
      .SetDefault(0)
      .End(2);

  // (pool, source, operation [, size]): the task takes the source's bytes
  // over; every argument is checked before the object exists. Collecting the
  // task waits for a job still queued or running.
  // A result the heap could not hold is a Lua error when the script waits
  // for it or reads it.
  auto task = OwnedClass<CMinizCompressionTask>(state, &s_taskRecord, "CMinizCompressionTask");
  task.Constructor<paJobPool&, paDataBuffer&, EMinizOperation, OptionalSize>()
      .Method<&CMinizCompressionTask::Execute>("execute")
      .Method<&CMinizCompressionTask::IsComplete>("isComplete")
      .Method("waitForTask", WaitForTaskFunction)
      .Method<&CMinizCompressionTask::Dispose>("dispose")
      .Method("getBuffer", GetBufferFunction)
      .Method("luaGetBuffer", LuaGetBufferFunction);
  s_taskRecord.m_ctorSize = &CheckTaskArguments;
  task.End();
}

void RegisterMinizHelper(lua_State* state) {
  lua_getfield(state, -1, "CMinizHelper");
  if (!lua_istable(state, -1)) {
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushvalue(state, -1);
    lua_setfield(state, -3, "CMinizHelper");
  }
  Namespace(state).Function("mzCompress", CompressFunction).Function("mzUncompress", UncompressFunction);
  lua_pop(state, 1);
}

}  // namespace paLua
