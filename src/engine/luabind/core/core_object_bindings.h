#pragma once

#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/bytes/sha256.h"
#include "engine/core/runtime/uuid.h"

class paDataBuffer;
struct lua_State;
struct paLuaClassRecord;

// The scripts' faces of the core runtime's objects: data buffers, ids, error
// values, tasks, hash digests and scopes. Each registrar is run by the
// binding list at start-up with the namespace table on the stack top, into
// which it stores its class tables.
namespace paLua {

// "CDataBuffer", "CDataBufferAligned" and "CDataBufferVram": buffers made by
// scripts are owned by their Lua objects; buffers that engine code hands over
// are referenced and live until the script calls "dispose".
void RegisterDataBuffers(lua_State* state);
paLuaClassRecord* GetDataBufferRecord();         // paDataBuffer
paLuaClassRecord* GetDataBufferAlignedRecord();  // paDataBufferHeapAligned
paLuaClassRecord* GetDataBufferVramRecord();     // paDataBufferAligned
// An optional "CDataBuffer" argument: null for nil or a missing argument,
// else the buffer (the type error naming the class for any other value).
paDataBuffer* ToOptionalDataBuffer(lua_State* state, int index);

// "CUuid" (a 16-byte value) and "CUuidGenerator" (referenced, no
// constructor).
void RegisterUuid(lua_State* state);
void RegisterUuidGenerator(lua_State* state);
paLuaClassRecord* GetUuidRecord();
paLuaClassRecord* GetUuidGeneratorRecord();
void PushUuid(lua_State* state, const paUuid& uuid);

// "CErrorInfo": an 8-byte value.
void RegisterErrorInfo(lua_State* state);
paLuaClassRecord* GetErrorInfoRecord();
void PushErrorInfo(lua_State* state, const paErrorInfo& info);

// The enum "ETaskStatus", "CTask" (every engine task, referenced until the
// script disposes of it) and "CDummyTask" (derived, constructed by scripts).
void RegisterTasks(lua_State* state);
// Runs the tasks' binder now unless it has run: for the registrar of a class
// derived from "CTask", whose table starts as a copy of the base's.
void RegisterTasksFirst(lua_State* state);
paLuaClassRecord* GetTaskRecord();
paLuaClassRecord* GetDummyTaskRecord();
paLuaClassRecord* GetTaskStatusRecord();

// "CHashDigest": a 32-byte value pushed by engine code.
void RegisterHashDigest(lua_State* state);
paLuaClassRecord* GetHashDigestRecord();
void PushHashDigest(lua_State* state, const paSha256Digest& digest);

// "CScope": opaque, handed to scripts only to be passed back.
void RegisterScope(lua_State* state);
paLuaClassRecord* GetScopeRecord();

}  // namespace paLua
