#pragma once

struct lua_State;
struct paLuaClassRecord;
class paJobPool;
class CAsyncFileSystem;

// The scripts' faces of the job system ("CJobManager" (the pool),
// "CJobQueue", "CJobList" (a batch), "CJob" (a record), "CJobGroup") and of
// the work built on it: compression and asynchronous file requests. Each
// registrar is run by the binding list at start-up with the namespace table
// on the stack top.
namespace paLua {

// "CJobManager", "CJobQueue", "CJobList" and "CJob", all pushed by reference.
void RegisterJobClasses(lua_State* state);
// "CJobGroup": owned by its Lua object, made with no arguments.
void RegisterJobGroup(lua_State* state);

paLuaClassRecord* GetJobPoolRecord();
paLuaClassRecord* GetJobQueueRecord();
paLuaClassRecord* GetJobBatchRecord();
paLuaClassRecord* GetJobRecord();
paLuaClassRecord* GetJobGroupRecord();

// Pushes the pool by reference as a "CJobManager".
void PushJobPool(lua_State* state, paJobPool* pool);

// The enum "EMinizOperation" and "CMinizCompressionTask", owned by its Lua
// object and made from a "CJobManager", a "CDataBuffer" and an operation.
void RegisterCompressionTask(lua_State* state);
paLuaClassRecord* GetCompressionTaskRecord();
paLuaClassRecord* GetMinizOperationRecord();

// The table "CMinizHelper" ("mzCompress", "mzUncompress"), made when absent.
void RegisterMinizHelper(lua_State* state);

// "CAsyncFileSystem" (referenced, no constructor) and "CAsyncFileResult"
// (owned, made with no arguments, its "buffer" a "CDataBuffer" by
// reference). The tasks of "read" and "write" cross as "CTask" and live
// until the script disposes of them.
void RegisterAsyncFileSystem(lua_State* state);
// "CAsyncFileTask": "update" and "destroy".
void RegisterAsyncFileTask(lua_State* state);
paLuaClassRecord* GetAsyncFileSystemRecord();
paLuaClassRecord* GetAsyncFileResultRecord();
paLuaClassRecord* GetAsyncFileTaskRecord();
void PushAsyncFileSystem(lua_State* state, CAsyncFileSystem* fileSystem);

}  // namespace paLua
