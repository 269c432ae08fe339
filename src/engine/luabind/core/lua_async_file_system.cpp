#include <cstdint>
#include <lua.hpp>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/runtime/task.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"

namespace {

constinit paLuaClassRecord s_fileSystemRecord;
constinit paLuaClassRecord s_resultRecord;
constinit paLuaClassRecord s_fileTaskRecord;

// The receiving end of a script's read: its buffer is the "buffer" property.
struct paAsyncFileResult {
  paDataBuffer buffer;

  // Assigning a buffer copies its bytes (assigning the result's own buffer
  // changes nothing).
  void SetBuffer(const paDataBuffer& source) {
    if (&source != &buffer) buffer.Assign(source.GetData(), source.GetSize());
  }
};

}  // namespace

template <>
struct paLuaClassOf<paAsyncFileResult> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return &s_resultRecord; }
};

namespace {

// read(path, result): the task crosses as a "CTask" and keeps its result
// alive through the task object's environment: the task hands the bytes to
// the result's buffer when the script updates it, so the result must not be
// collected while the script can still do that. Once the task is disposed of
// nothing writes to the buffer any more.
int ReadFunction(lua_State* state) {
  CAsyncFileSystem& fileSystem = paLuaStack<CAsyncFileSystem&>::Get(state, 1);
  const char* path = luaL_checkstring(state, 2);
  paAsyncFileResult& result = paLuaStack<paAsyncFileResult&>::Get(state, 3);
  paLuaStack<CTask*>::Push(state, fileSystem.ReadAsync(path, &result.buffer));
  paLua::KeepAlive(state, -1, 3);
  return 1;
}

// write(path, data): empties the given buffer, the request taking its bytes
// over; the task crosses as a "CTask".
CTask* Write(CAsyncFileSystem& fileSystem, const char* path, paDataBuffer& data) {
  return fileSystem.WriteAsync(path, data);
}

// The buffer reads as a "CDataBuffer" by reference that keeps the result
// alive while it lives; it cannot be disposed of on its own.
int GetResultBufferFunction(lua_State* state) {
  paAsyncFileResult& result = paLuaStack<paAsyncFileResult&>::Get(state, 1);
  return paLua::PushMemberReference(state, 1, paLua::GetDataBufferRecord(), &result.buffer);
}

paLuaBinder s_fileSystemBinder(&paLua::RegisterAsyncFileSystem);
paLuaBinder s_fileTaskBinder(&paLua::RegisterAsyncFileTask);

}  // namespace

namespace paLua {

paLuaClassRecord* GetAsyncFileSystemRecord() { return &s_fileSystemRecord; }
paLuaClassRecord* GetAsyncFileResultRecord() { return &s_resultRecord; }
paLuaClassRecord* GetAsyncFileTaskRecord() { return &s_fileTaskRecord; }

void PushAsyncFileSystem(lua_State* state, CAsyncFileSystem* fileSystem) {
  paLuaStack<CAsyncFileSystem*>::Push(state, fileSystem);
}

void RegisterAsyncFileSystem(lua_State* state) {
  ReferenceClass<CAsyncFileSystem>(state, &s_fileSystemRecord, "CAsyncFileSystem")
      .Method("read", ReadFunction)
      .Method<&Write>("write")
      .End();

  OwnedClass<paAsyncFileResult>(state, &s_resultRecord, "CAsyncFileResult")
      .Property("buffer", GetResultBufferFunction, &paLua::Bind<&paAsyncFileResult::SetBuffer>)
      .End();
}

// The task is deleted once, by "destroy"; the Lua object is cleared so that
// no later call reaches the deleted task.
void RegisterAsyncFileTask(lua_State* state) {
  ReferenceClass<CAsyncFileTask>(state, &s_fileTaskRecord, "CAsyncFileTask")
      .Method<&CAsyncFileTask::Update>("update")
      .Method("destroy", DisposeFunction<CAsyncFileTask>)
      .End();
}

}  // namespace paLua
