#pragma once

#include <cstdint>
#include <lua.hpp>
#include <string_view>

#include "engine/luabind/core/core_bindings.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/job_bindings.h"
#include "engine/luabind/lua_object_lifetime.h"
#include "engine/luabind/lua_stack.h"

// How the core runtime's types cross the Lua stack: the records of the
// classes this folder binds (paLuaClassOf, so that bound signatures read and
// push them) and the readers of the types that are not classes.

class paTimer;
class paScope;
class paStringTableU16;
class paUuidGenerator;
class paDataBuffer;
class paDataBufferHeapAligned;
class paDataBufferAligned;
class CTask;
class CDummyTask;
class paJobPool;
struct paJobQueue;
struct paJobBatch;
struct paJob;
class CJobGroup;
class CMinizCompressionTask;
class CAsyncFileSystem;
class CAsyncFileTask;
enum class ETaskStatus : int32_t;

// Value classes.
template <>
struct paLuaClassOf<paUuid> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetUuidRecord(); }
};
template <>
struct paLuaClassOf<paErrorInfo> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetErrorInfoRecord(); }
};
template <>
struct paLuaClassOf<paSha256Digest> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paLua::GetHashDigestRecord(); }
};

// Reference classes (owned ones included).
template <>
struct paLuaClassOf<paTimer> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetTimerRecord(); }
};
template <>
struct paLuaClassOf<paScope> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetScopeRecord(); }
};
// Its objects are the tables' bytes themselves.
template <>
struct paLuaClassOf<paStringTableU16> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetStringTableU16Record(); }
};
template <>
struct paLuaClassOf<paUuidGenerator> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetUuidGeneratorRecord(); }
};
template <>
struct paLuaClassOf<paDataBuffer> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataBufferRecord(); }
};
template <>
struct paLuaClassOf<paDataBufferHeapAligned> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataBufferAlignedRecord(); }
};
template <>
struct paLuaClassOf<paDataBufferAligned> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDataBufferVramRecord(); }
};
template <>
struct paLuaClassOf<CTask> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetTaskRecord(); }
};
template <>
struct paLuaClassOf<CDummyTask> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetDummyTaskRecord(); }
};
template <>
struct paLuaClassOf<paJobPool> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJobPoolRecord(); }
};
template <>
struct paLuaClassOf<paJobQueue> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJobQueueRecord(); }
};
template <>
struct paLuaClassOf<paJobBatch> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJobBatchRecord(); }
};
template <>
struct paLuaClassOf<paJob> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJobRecord(); }
};
template <>
struct paLuaClassOf<CJobGroup> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetJobGroupRecord(); }
};
template <>
struct paLuaClassOf<CMinizCompressionTask> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetCompressionTaskRecord(); }
};
template <>
struct paLuaClassOf<CAsyncFileSystem> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAsyncFileSystemRecord(); }
};
template <>
struct paLuaClassOf<CAsyncFileTask> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetAsyncFileTaskRecord(); }
};

// A task status: an "ETaskStatus" value (the type error naming it
// otherwise).
template <>
struct paLuaStack<ETaskStatus> {
  static ETaskStatus Get(lua_State* state, int index);
  static int Push(lua_State* state, ETaskStatus status);
};

// A byte range of text: read as the Lua string's bytes (valid while the
// value stays on the stack), pushed as a Lua string of exactly those bytes.
template <>
struct paLuaStack<std::string_view> {
  static std::string_view Get(lua_State* state, int index) {
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return std::string_view(text, length);
  }
  static int Push(lua_State* state, std::string_view text) {
    lua_pushlstring(state, text.data(), text.size());
    return 1;
  }
};

namespace paLua {

// For "dispose" of a referenced object at index 1 (already checked as one of
// the class): forgets its live reference and clears the Lua object's object
// pointer, answering the object for the caller to delete. Answers null for
// an object that Lua owns (its collection frees it) or one disposed already.
void* DetachReference(lua_State* state);

// The "dispose" of a class whose objects engine code hands over for scripts
// to free: such an object is deleted, once; one that Lua owns is left to its
// collection; disposing again does nothing.
// A member of another object (PushMemberReference) is that object's to free:
// disposing of it is a Lua error.
template <paLuaBoundClass T>
int DisposeFunction(lua_State* state) {
  const paLuaObjectHeader* header = ToObjectHeader(state, 1);
  if (header && !header->m_object) return 0;
  CheckNotMemberReference(state, 1);
  T* object = paLuaStack<T*>::Get(state, 1);
  if (DetachReference(state)) delete object;
  return 0;
}

}  // namespace paLua
