#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <new>

#include "engine/core/io/async_file_system.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/runtime/task.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/core_object_detail.h"
#include "engine/luabind/core/job_bindings.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

constinit paLuaClassRecord s_fileSystemRecord;
constinit paLuaClassRecord s_resultRecord;
constinit paLuaClassRecord s_fileTaskRecord;

// The receiving end of a script's read: its buffer is the "buffer" property.
struct paAsyncFileResult {
  paDataBuffer buffer;
};

CAsyncFileSystem* SelfFileSystem(lua_State* state) {
  return static_cast<CAsyncFileSystem*>(paLua::CheckObject(state, &s_fileSystemRecord, 1));
}

// Pushes a file task as a "CTask". A read's task keeps its result alive
// through the task object's environment: the task hands the bytes to the
// result's buffer when the script updates it, so the result must not be
// collected while the script can still do that. Once the task is disposed of
// nothing writes to the buffer any more.
int PushFileTask(lua_State* state, CTask* task, int keepIndex) {
  paLua::PushObject(state, paLua::GetTaskRecord(), task);
  if (keepIndex != 0) {
    lua_createtable(state, 1, 0);
    lua_pushvalue(state, keepIndex);
    lua_rawseti(state, -2, 1);
    lua_setfenv(state, -2);
  }
  return 1;
}

int ReadFunction(lua_State* state) {
  CAsyncFileSystem* fileSystem = SelfFileSystem(state);
  const char* path = luaL_checkstring(state, 2);
  auto* result = static_cast<paAsyncFileResult*>(paLua::CheckObject(state, &s_resultRecord, 3));
  return PushFileTask(state, fileSystem->ReadAsync(path, &result->buffer), 3);
}

// Empties the given buffer: the request takes its bytes over.
int WriteFunction(lua_State* state) {
  CAsyncFileSystem* fileSystem = SelfFileSystem(state);
  const char* path = luaL_checkstring(state, 2);
  auto* data = static_cast<paDataBuffer*>(paLua::CheckObject(state, paLua::GetDataBufferRecord(), 3));
  return PushFileTask(state, fileSystem->WriteAsync(path, *data), 0);
}

int ResultSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(paAsyncFileResult); }

void* ResultAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void ResultConstruct(lua_State*, paLuaClassRecord*, void* storage, int, int) { ::new (storage) paAsyncFileResult(); }

void ConstructFinish(lua_State*, paLuaClassRecord*, void*) {}

void ResultDestroy(paLuaClassRecord*, void* object) { std::destroy_at(static_cast<paAsyncFileResult*>(object)); }

int BufferGetter(lua_State* state, void* field) {
  return paLua::PushObject(state, paLua::GetDataBufferRecord(), field);
}

// Assigning a buffer copies its bytes into the result's buffer.
void BufferSetter(lua_State* state, int valueIndex, void* field) {
  const auto* source = static_cast<paDataBuffer*>(paLua::CheckObject(state, paLua::GetDataBufferRecord(), valueIndex));
  auto* buffer = static_cast<paDataBuffer*>(field);
  if (source != buffer) buffer->Assign(source->GetData(), source->GetSize());
}

CAsyncFileTask* SelfFileTask(lua_State* state) {
  return static_cast<CAsyncFileTask*>(paLua::CheckObject(state, &s_fileTaskRecord, 1));
}

int TaskUpdateFunction(lua_State* state) {
  CAsyncFileTask* task = SelfFileTask(state);
  paTime now;
  paLua::ToTime(state, 2, now);
  lua_pushboolean(state, task->Update(now));
  return 1;
}

// Deletes the task once; the Lua object is cleared so that no later call
// reaches the deleted task.
int TaskDestroyFunction(lua_State* state) {
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, 1);
  if (header && !header->m_object) return 0;
  CAsyncFileTask* task = SelfFileTask(state);
  if (paLuaCoreObjectDetail::DetachReference(state)) delete task;
  return 0;
}

paLuaBinder s_fileSystemBinder(&paLua::RegisterAsyncFileSystem);
paLuaBinder s_fileTaskBinder(&paLua::RegisterAsyncFileTask);

}  // namespace

using paLuaCoreDetail::BeginReferenceClass;
using paLuaCoreDetail::EndClass;
using paLuaCoreDetail::SetFunction;

namespace paLua {

paLuaClassRecord* GetAsyncFileSystemRecord() { return &s_fileSystemRecord; }
paLuaClassRecord* GetAsyncFileResultRecord() { return &s_resultRecord; }
paLuaClassRecord* GetAsyncFileTaskRecord() { return &s_fileTaskRecord; }

void PushAsyncFileSystem(lua_State* state, CAsyncFileSystem* fileSystem) {
  PushObject(state, &s_fileSystemRecord, fileSystem);
}

void RegisterAsyncFileSystem(lua_State* state) {
  BeginReferenceClass(state, &s_fileSystemRecord, "CAsyncFileSystem", sizeof(CAsyncFileSystem),
                      alignof(CAsyncFileSystem));
  SetFunction(state, "read", ReadFunction);
  SetFunction(state, "write", WriteFunction);
  EndClass(state, "CAsyncFileSystem");

  paLuaClassRecord* record = &s_resultRecord;
  BeginReferenceClass(state, record, "CAsyncFileResult", sizeof(paAsyncFileResult), alignof(paAsyncFileResult));
  record->m_ctorArgCount = 0;
  record->m_ctorSize = ResultSize;
  record->m_ctorAllocate = ResultAllocate;
  record->m_ctorConstruct = ResultConstruct;
  record->m_ctorFinish = ConstructFinish;
  record->m_destroy = ResultDestroy;
  SetConstructor(state, record);
  paLuaPropertyInfo* buffer = record->m_properties.GetOrAdd("buffer");
  buffer->m_getter = BufferGetter;
  buffer->m_setter = BufferSetter;
  buffer->m_offset = 0;
  EndClass(state, "CAsyncFileResult");
}

void RegisterAsyncFileTask(lua_State* state) {
  BeginReferenceClass(state, &s_fileTaskRecord, "CAsyncFileTask", sizeof(CAsyncFileTask), alignof(CAsyncFileTask));
  SetFunction(state, "update", TaskUpdateFunction);
  SetFunction(state, "destroy", TaskDestroyFunction);
  EndClass(state, "CAsyncFileTask");
}

}  // namespace paLua
