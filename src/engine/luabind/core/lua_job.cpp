#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <new>

#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/luabind/core/core_binding_detail.h"
#include "engine/luabind/core/job_bindings.h"
#include "engine/luabind/lua_class_record.h"

// Every count and index a script hands over is checked here with a Lua error:
// the native job code answers a bad one by stopping the program. The checks
// raise before any native state changes, and no local here needs destruction,
// so a raised error unwinds cleanly.

namespace {

constinit paLuaClassRecord s_poolRecord;
constinit paLuaClassRecord s_queueRecord;
constinit paLuaClassRecord s_batchRecord;
constinit paLuaClassRecord s_jobRecord;
constinit paLuaClassRecord s_groupRecord;

constexpr int32_t kMaxTag = paJobManager::kTagCount - 1;

// A whole number from lo to hi, else an argument error naming `what`.
int32_t CheckIntIn(lua_State* state, int index, int32_t lo, int32_t hi, const char* what) {
  const lua_Number value = luaL_checknumber(state, index);
  if (!(value >= lo && value <= hi) || value != static_cast<lua_Number>(static_cast<int32_t>(value))) {
    luaL_error(state, "bad argument #%d (%s must be a whole number from %d to %d)", index, what, lo, hi);
  }
  return static_cast<int32_t>(value);
}

// A byte count: a whole number that fits 32 bits unsigned.
uint32_t CheckSize(lua_State* state, int index) {
  const lua_Number value = luaL_checknumber(state, index);
  if (!(value >= 0 && value <= 4294967295.0)) luaL_error(state, "job slot size out of range");
  return static_cast<uint32_t>(value);
}

paJobPool* CheckPool(lua_State* state, int index) {
  return static_cast<paJobPool*>(paLua::CheckObject(state, &s_poolRecord, index));
}

paJobQueue* CheckQueue(lua_State* state, int index) {
  return static_cast<paJobQueue*>(paLua::CheckObject(state, &s_queueRecord, index));
}

paJobBatch* CheckBatch(lua_State* state, int index) {
  return static_cast<paJobBatch*>(paLua::CheckObject(state, &s_batchRecord, index));
}

// A record that has not been given back to its pool: a script holding a stale
// "CJob" must not write into or push a free record.
paJob* CheckJob(lua_State* state, int index) {
  auto* job = static_cast<paJob*>(paLua::CheckObject(state, &s_jobRecord, index));
  if (job->GetCompletion() == paJob::kFree) luaL_error(state, "the job has already been deleted");
  return job;
}

// A record that the pool can take back now.
paJob* CheckPoolJob(lua_State* state, paJobPool* pool, int index) {
  paJob* job = CheckJob(state, index);
  if (!pool->OwnsRecord(job)) luaL_error(state, "the job does not belong to this job manager");
  return job;
}

const char* OptionalName(lua_State* state, int index) { return luaL_optstring(state, index, ""); }

int PushJob(lua_State* state, paJob* job) { return paLua::PushObject(state, &s_jobRecord, job); }

// The pointer and byte size of a job input or output given by a script value.
struct ResolvedSlot {
  void* pointer;
  uint32_t size;
};

bool HasFields(lua_State* state, int index) {
  const int type = lua_type(state, index);
  return type == LUA_TTABLE || type == LUA_TUSERDATA;
}

// Pushes the value's field `name` when it is a function and answers true;
// otherwise pushes nothing.
bool PushMethod(lua_State* state, int index, const char* name) {
  if (!HasFields(state, index)) return false;
  lua_getfield(state, index, name);
  if (lua_isfunction(state, -1)) return true;
  lua_pop(state, 1);
  return false;
}

// The value at `index` (absolute) as a slot: the two results of its
// "getJobInputParams" when it has one; else its pointer with the number
// after it, or the result of its "getFetchSize", as the size.
ResolvedSlot ResolveInput(lua_State* state, int index, int position) {
  ResolvedSlot slot{};
  if (PushMethod(state, index, "getJobInputParams")) {
    lua_pushvalue(state, index);
    lua_call(state, 1, 2);
    slot.pointer = paLua::ToPointer(state, lua_gettop(state) - 1);
    slot.size = CheckSize(state, lua_gettop(state));
    lua_pop(state, 2);
    return slot;
  }
  slot.pointer = paLua::ToPointer(state, index);
  if (lua_type(state, index + 1) == LUA_TNUMBER) {
    slot.size = CheckSize(state, index + 1);
    return slot;
  }
  if (!PushMethod(state, index, "getFetchSize")) {
    luaL_error(state, "getFetchSize not implemented for argument %d", position);
  }
  lua_pushvalue(state, index);
  lua_call(state, 1, 1);
  slot.size = CheckSize(state, lua_gettop(state));
  lua_pop(state, 1);
  return slot;
}

void CheckRoom(lua_State* state, int32_t used, int32_t adding, int32_t capacity, const char* what) {
  if (used + adding > capacity) luaL_error(state, "too many job %s (at most %d)", what, capacity);
}

int AddSlot(lua_State* state, bool output) {
  paJob* job = CheckJob(state, 1);
  if (output) {
    CheckRoom(state, job->outputCount, 1, paJob::kMaxOutputs, "outputs");
  } else {
    CheckRoom(state, job->inputCount, 1, paJob::kMaxInputs, "inputs");
  }
  const ResolvedSlot slot = ResolveInput(state, 2, 1);
  lua_pushinteger(state, output ? job->AddOutput(slot.pointer, slot.size) : job->AddInput(slot.pointer, slot.size));
  return 1;
}

// t[1], t[2] ... up to the first nil; an element after that nil is an error,
// as it would be silently dropped.
int AddSlots(lua_State* state, bool output) {
  paJob* job = CheckJob(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  int32_t count = 0;
  for (;;) {
    lua_rawgeti(state, 2, count + 1);
    const bool present = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (!present) break;
    ++count;
    // More than any record holds: the room check below refuses it anyway.
    if (count > paJob::kMaxInputs) break;
  }
  lua_pushnil(state);
  while (lua_next(state, 2) != 0) {
    lua_pop(state, 1);
    if (lua_type(state, -1) == LUA_TNUMBER && lua_tonumber(state, -1) > count + 1) {
      luaL_error(state, "nil input at position %d", count + 1);
    }
  }
  if (output) {
    CheckRoom(state, job->outputCount, count, paJob::kMaxOutputs, "outputs");
  } else {
    CheckRoom(state, job->inputCount, count, paJob::kMaxInputs, "inputs");
  }
  // Every element is resolved before any is added, so that an element that
  // raises leaves the record as it was.
  ResolvedSlot slots[paJob::kMaxInputs];
  for (int32_t i = 0; i < count; ++i) {
    lua_rawgeti(state, 2, i + 1);
    slots[i] = ResolveInput(state, lua_gettop(state), i + 1);
    lua_pop(state, 1);
  }
  for (int32_t i = 0; i < count; ++i) {
    if (output) {
      job->AddOutput(slots[i].pointer, slots[i].size);
    } else {
      job->AddInput(slots[i].pointer, slots[i].size);
    }
  }
  return 0;
}

// A number as an integer, a bound object as its object pointer.
uint64_t CheckParam(lua_State* state, int index) {
  if (lua_type(state, index) == LUA_TNUMBER) {
    const lua_Number value = lua_tonumber(state, index);
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
      luaL_argerror(state, index, "param out of the 64-bit range");
    }
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  }
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header) luaL_typerror(state, index, "param");
  return reinterpret_cast<uintptr_t>(header->m_object);
}

// CJobManager.

int CreateJobFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 1);
  return PushJob(state, pool->AllocJob(OptionalName(state, 2)));
}

int WaitJobFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 1);
  pool->WaitForJob(CheckJob(state, 2));
  return 0;
}

int DeleteJobFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 1);
  pool->WaitAndFreeJob(CheckPoolJob(state, pool, 2));
  return 0;
}

int CreateJobListFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 1);
  const int32_t count = CheckIntIn(state, 2, 0, paJobManager::kRingCapacity, "job count");
  return paLua::PushObject(state, &s_batchRecord, pool->AllocJobBatch(count, count));
}

int DeleteJobListFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 1);
  pool->WaitAndFreeBatch(CheckBatch(state, 2));
  return 0;
}

int GetDefaultJobQueueFunction(lua_State* state) {
  return paLua::PushObject(state, &s_queueRecord, CheckPool(state, 1)->GetQueue());
}

// CJobQueue.

paJobManager* CheckManager(lua_State* state, paJobQueue* queue) {
  if (!queue->manager) luaL_error(state, "the job queue has been shut down");
  return queue->manager;
}

int QueuePushJobFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  paJob* job = CheckJob(state, 2);
  const int32_t tag = CheckIntIn(state, 3, 0, kMaxTag, "job tag");
  CheckManager(state, queue)->PushJob(*queue, job, tag);
  return 0;
}

int QueuePushJobListFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  paJobBatch* batch = CheckBatch(state, 2);
  const int32_t tag = CheckIntIn(state, 3, 0, kMaxTag, "job tag");
  CheckManager(state, queue)->PushJobBatch(*queue, batch, tag);
  return 0;
}

// Running out of tags is a script's fault, so it is a Lua error rather than
// the native stop.
void CheckFreeTag(lua_State* state, paJobQueue* queue) {
  bool anyFree = false;
  for (const paJobTagSlot& slot : queue->tagSlots) anyFree = anyFree || slot.value.load() != 1;
  if (!anyFree) luaL_error(state, "no free job tag");
}

int QueueAllocateTagFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  CheckFreeTag(state, queue);
  lua_pushinteger(state, paJobManager::AllocateTag(*queue));
  return 1;
}

int QueuePushReleaseTagFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  const int32_t tag = CheckIntIn(state, 2, 1, kMaxTag, "job tag");
  return PushJob(state, CheckManager(state, queue)->PushTagRelease(*queue, tag, OptionalName(state, 3)));
}

int QueuePushNotifyJobFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  const int32_t tag = CheckIntIn(state, 2, 0, kMaxTag, "job tag");
  return PushJob(state, CheckManager(state, queue)->PushNotifyJob(*queue, tag, OptionalName(state, 3)));
}

int QueuePushSyncFunction(lua_State* state) {
  paJobQueue* queue = CheckQueue(state, 1);
  const lua_Number tag = luaL_checknumber(state, 2);
  if (!(tag >= INT32_MIN && tag <= INT32_MAX)) luaL_argerror(state, 2, "job tag out of range");
  const uint32_t mask = uint32_t{1} << (static_cast<uint32_t>(static_cast<int32_t>(tag)) & 31u);
  CheckManager(state, queue)->PushReleaseTag(*queue, mask);
  return 0;
}

// CJobList.

int ListDisposeFunction(lua_State* state) {
  paJobBatch* batch = CheckBatch(state, 1);
  CheckPool(state, 2)->WaitAndFreeBatch(batch);
  return 0;
}

int ListPushFunction(lua_State* state) {
  paJobBatch* batch = CheckBatch(state, 1);
  paJobQueue* queue = CheckQueue(state, 2);
  const int32_t tag = CheckIntIn(state, 3, 0, kMaxTag, "job tag");
  CheckManager(state, queue)->PushJobBatch(*queue, batch, tag);
  return 0;
}

int ListGetJobFunction(lua_State* state) {
  paJobBatch* batch = CheckBatch(state, 1);
  if (batch->count < 1) luaL_error(state, "the job list is empty");
  const int32_t index = CheckIntIn(state, 2, 0, batch->count - 1, "job index");
  return PushJob(state, batch->GetJob(index));
}

// CJob.

int JobDisposeFunction(lua_State* state) {
  paJobPool* pool = CheckPool(state, 2);
  pool->WaitAndFreeJob(CheckPoolJob(state, pool, 1));
  return 0;
}

int JobPushFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  paJobQueue* queue = CheckQueue(state, 2);
  const int32_t tag = CheckIntIn(state, 3, 0, kMaxTag, "job tag");
  CheckManager(state, queue)->PushJob(*queue, job, tag);
  return 0;
}

// An unknown name is a script's typing error: raise it here rather than push
// a record that silently runs nothing.
int JobBindFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const char* name = luaL_checkstring(state, 2);
  if (!job->Bind(name)) luaL_error(state, "no job is registered as \"%s\"", name);
  return 0;
}

int JobAddInputFunction(lua_State* state) { return AddSlot(state, false); }
int JobAddOutputFunction(lua_State* state) { return AddSlot(state, true); }
int JobAddInputsFunction(lua_State* state) { return AddSlots(state, false); }
int JobAddOutputsFunction(lua_State* state) { return AddSlots(state, true); }

int JobSetInputFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const int32_t index = CheckIntIn(state, 2, 0, paJob::kMaxInputs - 1, "input index");
  job->SetInput(index, paLua::ToPointer(state, 3));
  return 0;
}

int JobReserveInputFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const uint32_t size = CheckSize(state, 2);
  CheckRoom(state, job->inputCount, 1, paJob::kMaxInputs, "inputs");
  lua_pushinteger(state, job->ReserveInput(size));
  return 1;
}

int JobReserveOutputFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const uint32_t size = CheckSize(state, 2);
  CheckRoom(state, job->outputCount, 1, paJob::kMaxOutputs, "outputs");
  lua_pushinteger(state, job->ReserveOutput(size));
  return 1;
}

int JobAddParamFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const uint64_t value = CheckParam(state, 2);
  CheckRoom(state, job->paramCount, 1, paJob::kMaxParams, "parameters");
  lua_pushinteger(state, job->AddParam(value));
  return 1;
}

int JobSetParamFunction(lua_State* state) {
  paJob* job = CheckJob(state, 1);
  const int32_t index = CheckIntIn(state, 2, 0, paJob::kMaxParams - 1, "parameter index");
  job->SetParam(index, CheckParam(state, 3));
  return 0;
}

int JobPointerAsStringFunction(lua_State* state) {
  const void* job = paLua::CheckObject(state, &s_jobRecord, 1);
  char text[32];
  snprintf(text, sizeof(text), "%p", job);
  lua_pushstring(state, text);
  return 1;
}

// CJobGroup.

CJobGroup* CheckGroup(lua_State* state, int index) {
  return static_cast<CJobGroup*>(paLua::CheckObject(state, &s_groupRecord, index));
}

int GroupAllocateTagFunction(lua_State* state) {
  CJobGroup* group = CheckGroup(state, 1);
  paJobQueue* queue = CheckQueue(state, 2);
  CheckFreeTag(state, queue);
  lua_pushinteger(state, group->AllocateTag(*queue));
  return 1;
}

int GroupPushReleaseTagFunction(lua_State* state) {
  CJobGroup* group = CheckGroup(state, 1);
  paJobQueue* queue = CheckQueue(state, 2);
  if (group->GetTag() < 1) luaL_error(state, "the job group has no tag");
  CheckManager(state, queue);
  return PushJob(state, group->PushReleaseTag(*queue, OptionalName(state, 3)));
}

int GroupWaitFunction(lua_State* state) {
  CJobGroup* group = CheckGroup(state, 1);
  paJobPool* pool = CheckPool(state, 2);
  if (group->GetReleaseJob() && !pool->OwnsRecord(group->GetReleaseJob())) {
    luaL_error(state, "the job group's job does not belong to this job manager");
  }
  group->Wait(*pool);
  return 0;
}

int GroupSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(CJobGroup); }

void* GroupAllocate(lua_State* state, paLuaClassRecord* record, int size, int metatableIndex) {
  return paLua::NewOwnedObject(state, record, size, metatableIndex);
}

void GroupConstruct(lua_State*, paLuaClassRecord*, void* storage, int, int) { ::new (storage) CJobGroup(); }

void GroupFinish(lua_State*, paLuaClassRecord*, void*) {}

void GroupDestroy(paLuaClassRecord*, void* object) { static_cast<CJobGroup*>(object)->~CJobGroup(); }

paLuaBinder s_jobBinder(&paLua::RegisterJobClasses);
paLuaBinder s_groupBinder(&paLua::RegisterJobGroup);

}  // namespace

using paLuaCoreDetail::BeginReferenceClass;
using paLuaCoreDetail::EndClass;
using paLuaCoreDetail::SetFunction;

namespace paLua {

paLuaClassRecord* GetJobPoolRecord() { return &s_poolRecord; }
paLuaClassRecord* GetJobQueueRecord() { return &s_queueRecord; }
paLuaClassRecord* GetJobBatchRecord() { return &s_batchRecord; }
paLuaClassRecord* GetJobRecord() { return &s_jobRecord; }
paLuaClassRecord* GetJobGroupRecord() { return &s_groupRecord; }

void PushJobPool(lua_State* state, paJobPool* pool) { PushObject(state, &s_poolRecord, pool); }

void RegisterJobClasses(lua_State* state) {
  BeginReferenceClass(state, &s_poolRecord, "CJobManager", sizeof(paJobPool), alignof(paJobPool));
  SetFunction(state, "createJob", CreateJobFunction);
  SetFunction(state, "waitJob", WaitJobFunction);
  SetFunction(state, "deleteJob", DeleteJobFunction);
  SetFunction(state, "createJobList", CreateJobListFunction);
  SetFunction(state, "deleteJobList", DeleteJobListFunction);
  SetFunction(state, "getDefaultJobQueue", GetDefaultJobQueueFunction);
  EndClass(state, "CJobManager");

  BeginReferenceClass(state, &s_queueRecord, "CJobQueue", sizeof(paJobQueue), alignof(paJobQueue));
  SetFunction(state, "pushJob", QueuePushJobFunction);
  SetFunction(state, "pushJobList", QueuePushJobListFunction);
  SetFunction(state, "allocateTag", QueueAllocateTagFunction);
  SetFunction(state, "pushReleaseTag", QueuePushReleaseTagFunction);
  SetFunction(state, "pushNotifyJob", QueuePushNotifyJobFunction);
  SetFunction(state, "pushSync", QueuePushSyncFunction);
  EndClass(state, "CJobQueue");

  BeginReferenceClass(state, &s_batchRecord, "CJobList", sizeof(paJobBatch), alignof(paJobBatch));
  SetFunction(state, "dispose", ListDisposeFunction);
  SetFunction(state, "push", ListPushFunction);
  SetFunction(state, "getJob", ListGetJobFunction);
  EndClass(state, "CJobList");

  BeginReferenceClass(state, &s_jobRecord, "CJob", sizeof(paJob), alignof(paJob));
  SetFunction(state, "dispose", JobDisposeFunction);
  SetFunction(state, "push", JobPushFunction);
  SetFunction(state, "bind", JobBindFunction);
  SetFunction(state, "addInput", JobAddInputFunction);
  SetFunction(state, "addOutput", JobAddOutputFunction);
  SetFunction(state, "addInputs", JobAddInputsFunction);
  SetFunction(state, "addOutputs", JobAddOutputsFunction);
  SetFunction(state, "setInput", JobSetInputFunction);
  SetFunction(state, "reserveInput", JobReserveInputFunction);
  SetFunction(state, "reserveOutput", JobReserveOutputFunction);
  SetFunction(state, "addParam", JobAddParamFunction);
  SetFunction(state, "setParam", JobSetParamFunction);
  SetFunction(state, "pointerAsString", JobPointerAsStringFunction);
  lua_pushstring(state, "MAX_JOB_INPUTS");
  lua_pushinteger(state, paJob::kMaxInputs);
  lua_rawset(state, -3);
  EndClass(state, "CJob");
}

void RegisterJobGroup(lua_State* state) {
  paLuaClassRecord* record = &s_groupRecord;
  BeginReferenceClass(state, record, "CJobGroup", sizeof(CJobGroup), alignof(CJobGroup));
  record->m_ctorArgCount = 0;
  record->m_ctorSize = GroupSize;
  record->m_ctorAllocate = GroupAllocate;
  record->m_ctorConstruct = GroupConstruct;
  record->m_ctorFinish = GroupFinish;
  record->m_destroy = GroupDestroy;
  SetConstructor(state, record);
  SetFunction(state, "allocateTag", GroupAllocateTagFunction);
  SetFunction(state, "pushReleaseTag", GroupPushReleaseTagFunction);
  SetFunction(state, "wait", GroupWaitFunction);
  EndClass(state, "CJobGroup");
}

}  // namespace paLua
