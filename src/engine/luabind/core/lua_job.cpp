#include <cstdint>
#include <cstdio>
#include <lua.hpp>
#include <optional>

#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/luabind/core/core_stack.h"
#include "engine/luabind/core/lua_id_pool.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_object_lifetime.h"

// Every count and index a script hands over is checked here with a Lua error:
// the native job code answers a bad one by stopping the program. The checks
// raise before any native state changes, and no value read here needs
// destruction, so a raised error unwinds cleanly.

namespace {

constinit paLuaClassRecord s_poolRecord;
constinit paLuaClassRecord s_queueRecord;
constinit paLuaClassRecord s_batchRecord;
constinit paLuaClassRecord s_jobRecord;
constinit paLuaClassRecord s_groupRecord;

constexpr int32_t kMaxTag = paJobManager::kTagCount - 1;

// A whole number from Low to High, else the argument error naming `What`.
template <int32_t Low, int32_t High, const char* What>
struct WholeIn {
  int32_t m_value;
  operator int32_t() const { return m_value; }
};

constexpr char kJobTag[] = "job tag";
constexpr char kJobCount[] = "job count";
constexpr char kJobIndex[] = "job index";
constexpr char kInputIndex[] = "input index";
constexpr char kParameterIndex[] = "parameter index";

using JobTag = WholeIn<0, kMaxTag, kJobTag>;
using ReleaseTag = WholeIn<1, kMaxTag, kJobTag>;
using JobCount = WholeIn<0, paJobManager::kRingCapacity, kJobCount>;
using InputIndex = WholeIn<0, paJob::kMaxInputs - 1, kInputIndex>;
using ParameterIndex = WholeIn<0, paJob::kMaxParams - 1, kParameterIndex>;

// A byte count: a whole number that fits 32 bits unsigned.
struct SlotSize {
  uint32_t m_value;
};

// A record that has not been given back to its pool: a script holding a stale
// "CJob" must not write into or push a free record.
struct LiveJob {
  paJob* m_job;
  paJob* operator->() const { return m_job; }
  operator paJob*() const { return m_job; }
};

// A job parameter: a number as an integer, a bound object as its object
// pointer.
struct Parameter {
  uint64_t m_value;
};

using Name = std::optional<const char*>;

int32_t CheckWholeIn(lua_State* state, int index, int32_t low, int32_t high, const char* what) {
  const lua_Number value = luaL_checknumber(state, index);
  if (!(value >= low && value <= high) || value != static_cast<lua_Number>(static_cast<int32_t>(value))) {
    luaL_error(state, "bad argument #%d (%s must be a whole number from %d to %d)", index, what, low, high);
  }
  return static_cast<int32_t>(value);
}

uint32_t CheckSize(lua_State* state, int index) {
  const lua_Number value = luaL_checknumber(state, index);
  if (!(value >= 0 && value <= 4294967295.0)) luaL_error(state, "job slot size out of range");
  return static_cast<uint32_t>(value);
}

}  // namespace

template <int32_t Low, int32_t High, const char* What>
struct paLuaStack<WholeIn<Low, High, What>> {
  static WholeIn<Low, High, What> Get(lua_State* state, int index) {
    return {CheckWholeIn(state, index, Low, High, What)};
  }
};

template <>
struct paLuaStack<SlotSize> {
  static SlotSize Get(lua_State* state, int index) { return {CheckSize(state, index)}; }
};

template <>
struct paLuaStack<LiveJob> {
  static LiveJob Get(lua_State* state, int index) {
    paJob* job = paLuaStack<paJob*>::Get(state, index);
    if (job->GetCompletion() == paJob::kFree) luaL_error(state, "the job has already been deleted");
    return {job};
  }
};

template <>
struct paLuaStack<Parameter> {
  static Parameter Get(lua_State* state, int index) {
    if (lua_type(state, index) == LUA_TNUMBER) {
      const lua_Number value = lua_tonumber(state, index);
      if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0)) {
        luaL_argerror(state, index, "param out of the 64-bit range");
      }
      return {static_cast<uint64_t>(static_cast<int64_t>(value))};
    }
    const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
    if (!header) luaL_typerror(state, index, "param");
    return {reinterpret_cast<uintptr_t>(header->m_object)};
  }
};

namespace {

void CheckRoom(lua_State* state, int32_t used, int32_t adding, int32_t capacity, const char* what) {
  if (used + adding > capacity) luaL_error(state, "too many job %s (at most %d)", what, capacity);
}

void CheckRoom(lua_State* state, const paJob& job, bool output, int32_t adding) {
  if (output) {
    CheckRoom(state, job.outputCount, adding, paJob::kMaxOutputs, "outputs");
  } else {
    CheckRoom(state, job.inputCount, adding, paJob::kMaxInputs, "inputs");
  }
}

paJobManager& CheckManager(lua_State* state, paJobQueue& queue) {
  if (!queue.manager) luaL_error(state, "the job queue has been shut down");
  return *queue.manager;
}

// A push the queue's incoming ring has room for (the dispatcher empties it;
// fences alone never wake it), and for the jobs the manager makes itself a
// free record: otherwise the native push would stop the program.
paJobManager& CheckQueueRoom(lua_State* state, paJobQueue& queue, bool needsRecord) {
  paJobManager& manager = CheckManager(state, queue);
  if (manager.GetIncomingRoom() < 1) {
    luaL_error(state, "the job queue is full (%d entries not yet dispatched)", paJobManager::kRingCapacity);
  }
  if (needsRecord && queue.records->GetFreeRecordCount() < 1) {
    luaL_error(state, "no free job record (%d jobs live)", paJobPool::kCapacity);
  }
  return manager;
}

// Running out of tags is a script's fault, so it is a Lua error rather than
// the native stop.
void CheckFreeTag(lua_State* state, const paJobQueue& queue) {
  if (!paJobManager::HasFreeTag(queue)) luaL_error(state, "no free job tag");
}

// A record that the pool can take back now.
paJob* CheckPoolJob(lua_State* state, paJobPool& pool, LiveJob job) {
  if (!pool.OwnsRecord(job)) luaL_error(state, "the job does not belong to this job manager");
  return job;
}

// ---------------------------------------------------------------------------
// Inputs and outputs: script values walked for their pointer and size

// The pointer and byte size of a job input or output given by a script value.
struct ResolvedSlot {
  void* pointer;
  uint32_t size;
};

// A size given for an object that lives in its Lua value's own storage (an
// object Lua owns, or a value) must lie within that storage. An engine
// object's extent is not known here: its class says nothing of it.
void CheckWithinObject(lua_State* state, int index, const ResolvedSlot& slot, int position) {
  if (lua_type(state, index) != LUA_TUSERDATA) return;
  const paLuaObjectHeader* header = paLua::ToObjectHeader(state, index);
  if (!header || !header->m_object) return;
  const char* payload = static_cast<const char*>(lua_touserdata(state, index));
  const char* end = payload + lua_objlen(state, index);
  const char* object = static_cast<const char*>(header->m_object);
  if (object < payload || object >= end) return;
  if (slot.size > static_cast<size_t>(end - object)) {
    luaL_error(state, "size %u of argument %d is beyond its object (%d bytes)", slot.size, position,
               static_cast<int>(end - object));
  }
}

const char* SlotWord(bool output) { return output ? "output" : "input"; }
const char* JobName(const paJob& job) { return job.name ? job.name : "?"; }

// The rule the bound job's descriptor gives slot `slot`, or null.
const paJobSlotRule* FindRule(const paJob& job, bool output, int32_t slot) {
  const paJobLayout* layout = job.GetLayout();
  if (!layout) return nullptr;
  if (slot >= (output ? layout->outputCount : layout->inputCount)) return nullptr;
  return &(output ? layout->outputs : layout->inputs)[slot];
}

// Where the descriptor asks for a data buffer, the value given must be a
// "CDataBuffer" (a pointer from anywhere else would be read as one).
void CheckSlotKind(lua_State* state, const paJob& job, bool output, int32_t slot, int valueIndex, void* pointer) {
  const paJobSlotRule* rule = FindRule(job, output, slot);
  if (!rule || rule->kind != paJobSlotKind::DataBuffer) return;
  if (lua_type(state, valueIndex) != LUA_TUSERDATA ||
      paLua::ToObject(state, paLua::GetDataBufferRecord(), valueIndex) != pointer || !pointer) {
    luaL_error(state, "%s %d of job \"%s\" must be a CDataBuffer", SlotWord(output), slot, JobName(job));
  }
}

// Before a push: every slot the descriptor lists is there (an optional one
// may be left out), points somewhere and is as large as the job reads.
void CheckSlotsMet(lua_State* state, const paJob& job, bool output, const paJobSlotRule* rules, int32_t ruleCount,
                   const paJobSlot* slots, int32_t count) {
  for (int32_t i = 0; i < ruleCount; ++i) {
    if (i >= count || !slots[i].pointer) {
      if (rules[i].optional) continue;
      luaL_error(state, "job \"%s\" is missing %s %d", JobName(job), SlotWord(output), i);
    }
    if (slots[i].size < rules[i].minimumSize) {
      luaL_error(state, "%s %d of job \"%s\" is %u bytes; the job reads %u", SlotWord(output), i, JobName(job),
                 slots[i].size, rules[i].minimumSize);
    }
  }
}

void CheckLayoutMet(lua_State* state, const paJob& job) {
  const paJobLayout* layout = job.GetLayout();
  if (!layout) return;
  CheckSlotsMet(state, job, false, layout->inputs, layout->inputCount, job.inputs, job.inputCount);
  CheckSlotsMet(state, job, true, layout->outputs, layout->outputCount, job.outputs, job.outputCount);
}

void CheckLayoutMet(lua_State* state, paJobBatch& batch) {
  for (int32_t i = 0; i < batch.count; ++i) CheckLayoutMet(state, *batch.GetJob(i));
}

// Pushes the value's field `name` when it is a function and answers true;
// otherwise pushes nothing.
bool PushMethod(lua_State* state, int index, const char* name) {
  const int type = lua_type(state, index);
  if (type != LUA_TTABLE && type != LUA_TUSERDATA) return false;
  lua_getfield(state, index, name);
  if (lua_isfunction(state, -1)) return true;
  lua_pop(state, 1);
  return false;
}

// The value at `index` (absolute) as a slot: the two results of its
// "getJobInputParams" when it has one; else its pointer with the number
// after it, or the result of its "getFetchSize", as the size.
ResolvedSlot ResolveSlot(lua_State* state, int index, int position) {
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
    CheckWithinObject(state, index, slot, position);
    return slot;
  }
  if (!PushMethod(state, index, "getFetchSize")) {
    luaL_error(state, "getFetchSize not implemented for argument %d", position);
  }
  lua_pushvalue(state, index);
  lua_call(state, 1, 1);
  slot.size = CheckSize(state, lua_gettop(state));
  lua_pop(state, 1);
  CheckWithinObject(state, index, slot, position);
  return slot;
}

int32_t AddSlot(paJob& job, bool output, const ResolvedSlot& slot) {
  return output ? job.AddOutput(slot.pointer, slot.size) : job.AddInput(slot.pointer, slot.size);
}

// job:addInput(value [, size]) and job:addOutput(value [, size]).
template <bool Output>
int AddSlotFunction(lua_State* state) {
  paJob* job = paLuaStack<LiveJob>::Get(state, 1);
  CheckRoom(state, *job, Output, 1);
  const ResolvedSlot slot = ResolveSlot(state, 2, 1);
  CheckSlotKind(state, *job, Output, Output ? job->outputCount : job->inputCount, 2, slot.pointer);
  lua_pushinteger(state, AddSlot(*job, Output, slot));
  return 1;
}

// job:addInputs(t) and job:addOutputs(t): t[1], t[2] ... up to the first
// nil; an element after that nil is an error, as it would be silently
// dropped. Every element is resolved before any is added, so that an element
// that raises leaves the record as it was.
template <bool Output>
int AddSlotsFunction(lua_State* state) {
  paJob* job = paLuaStack<LiveJob>::Get(state, 1);
  luaL_checktype(state, 2, LUA_TTABLE);
  int32_t count = 0;
  // More than any record holds: the room check below refuses it anyway.
  while (count <= paJob::kMaxInputs) {
    lua_rawgeti(state, 2, count + 1);
    const bool present = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (!present) break;
    ++count;
  }
  lua_pushnil(state);
  while (lua_next(state, 2) != 0) {
    lua_pop(state, 1);
    if (lua_type(state, -1) == LUA_TNUMBER && lua_tonumber(state, -1) > count + 1) {
      luaL_error(state, "nil input at position %d", count + 1);
    }
  }
  CheckRoom(state, *job, Output, count);
  ResolvedSlot slots[paJob::kMaxInputs];
  for (int32_t i = 0; i < count; ++i) {
    lua_rawgeti(state, 2, i + 1);
    slots[i] = ResolveSlot(state, lua_gettop(state), i + 1);
    CheckSlotKind(state, *job, Output, (Output ? job->outputCount : job->inputCount) + i, lua_gettop(state),
                  slots[i].pointer);
    lua_pop(state, 1);
  }
  for (int32_t i = 0; i < count; ++i) AddSlot(*job, Output, slots[i]);
  return 0;
}

// ---------------------------------------------------------------------------
// CJobManager

// With every record live this is the script's error, not the native stop.
paJob* CreateJob(lua_State* state, paJobPool& pool, Name name) {
  paJob* job = pool.TryAllocJob(name.value_or(""));
  if (!job) luaL_error(state, "no free job record (%d jobs live)", paJobPool::kCapacity);
  return job;
}
void WaitJob(paJobPool& pool, LiveJob job) { pool.WaitForJob(job); }
void DeleteJob(lua_State* state, paJobPool& pool, LiveJob job) { pool.WaitAndFreeJob(CheckPoolJob(state, pool, job)); }
paJobBatch* CreateJobList(paJobPool& pool, JobCount count) { return pool.AllocJobBatch(count, count); }

// The block goes: the list's Lua object and those of its records are marked
// dead first, so that any later use of them (a second free included) is a
// Lua error rather than a use of freed memory.
void FreeJobList(lua_State* state, paJobPool& pool, paJobBatch& batch) {
  for (int32_t i = 0; i < batch.count; ++i) paLua::MarkObjectDead(state, &s_jobRecord, batch.GetJob(i));
  paLua::MarkObjectDead(state, &s_batchRecord, &batch);
  pool.WaitAndFreeBatch(&batch);
}
void DeleteJobList(lua_State* state, paJobPool& pool, paJobBatch& batch) { FreeJobList(state, pool, batch); }

// ---------------------------------------------------------------------------
// CJobQueue

void PushOne(lua_State* state, paJobQueue& queue, paJob* job, int32_t tag) {
  paJobManager& manager = CheckQueueRoom(state, queue, false);
  CheckLayoutMet(state, *job);
  manager.PushJob(queue, job, tag);
}

void PushList(lua_State* state, paJobQueue& queue, paJobBatch& batch, int32_t tag) {
  paJobManager& manager = CheckQueueRoom(state, queue, false);
  CheckLayoutMet(state, batch);
  manager.PushJobBatch(queue, &batch, tag);
}

void QueuePushJob(lua_State* state, paJobQueue& queue, LiveJob job, JobTag tag) { PushOne(state, queue, job, tag); }

void QueuePushJobList(lua_State* state, paJobQueue& queue, paJobBatch& batch, JobTag tag) {
  PushList(state, queue, batch, tag);
}

int32_t QueueAllocateTag(lua_State* state, paJobQueue& queue) {
  CheckFreeTag(state, queue);
  return paJobManager::AllocateTag(queue);
}

paJob* QueuePushReleaseTag(lua_State* state, paJobQueue& queue, ReleaseTag tag, Name name) {
  return CheckQueueRoom(state, queue, true).PushTagRelease(queue, tag, name.value_or(""));
}

paJob* QueuePushNotifyJob(lua_State* state, paJobQueue& queue, JobTag tag, Name name) {
  return CheckQueueRoom(state, queue, true).PushNotifyJob(queue, tag, name.value_or(""));
}

// A fence on the tag's low five bits.
void QueuePushSync(lua_State* state, paJobQueue& queue, double tag) {
  if (!(tag >= INT32_MIN && tag <= INT32_MAX)) luaL_argerror(state, 2, "job tag out of range");
  const uint32_t mask = uint32_t{1} << (static_cast<uint32_t>(static_cast<int32_t>(tag)) & 31u);
  CheckQueueRoom(state, queue, false).PushReleaseTag(queue, mask);
}

// ---------------------------------------------------------------------------
// CJobList

void ListDispose(lua_State* state, paJobBatch& batch, paJobPool& pool) { FreeJobList(state, pool, batch); }

void ListPush(lua_State* state, paJobBatch& batch, paJobQueue& queue, JobTag tag) { PushList(state, queue, batch, tag); }

// The index's range is the list's own, and an empty list has none.
int ListGetJobFunction(lua_State* state) {
  paJobBatch& batch = paLuaStack<paJobBatch&>::Get(state, 1);
  if (batch.count < 1) luaL_error(state, "the job list is empty");
  const int32_t index = CheckWholeIn(state, 2, 0, batch.count - 1, kJobIndex);
  return paLuaStack<paJob*>::Push(state, batch.GetJob(index));
}

// ---------------------------------------------------------------------------
// CJob

void JobDispose(lua_State* state, LiveJob job, paJobPool& pool) { pool.WaitAndFreeJob(CheckPoolJob(state, pool, job)); }

void JobPush(lua_State* state, LiveJob job, paJobQueue& queue, JobTag tag) { PushOne(state, queue, job, tag); }

// An unknown name is a script's typing error: raise it here rather than push
// a record that silently runs nothing. A job whose descriptor states its
// slots checks each as it is added, so it is bound before any is.
void JobBind(lua_State* state, LiveJob job, const char* name) {
  const paJobDescriptor* descriptor = paJobRegistry::Find(name);
  if (descriptor && descriptor->layout && (job->inputCount != 0 || job->outputCount != 0)) {
    luaL_error(state, "bind the job \"%s\" before adding its inputs and outputs", name);
  }
  if (!job->Bind(name)) luaL_error(state, "no job is registered as \"%s\"", name);
}

// job:addIdPoolAliasInput(pool): the pool named by its 144-byte header; a job
// reads the rest of the block through the header's own layout.
int32_t JobAddIdPoolAliasInput(lua_State* state, LiveJob job, paIdMap& pool) {
  CheckRoom(state, *job.m_job, false, 1);
  CheckSlotKind(state, *job, false, job->inputCount, 2, &pool);
  return job->AddInput(&pool, paIdMap::kHeaderSize);
}

int JobSetInputFunction(lua_State* state) {
  paJob* job = paLuaStack<LiveJob>::Get(state, 1);
  const int32_t index = paLuaStack<InputIndex>::Get(state, 2);
  void* pointer = paLua::ToPointer(state, 3);
  CheckSlotKind(state, *job, false, index, 3, pointer);
  job->SetInput(index, pointer);
  return 0;
}

int32_t JobReserveInput(lua_State* state, LiveJob job, SlotSize size) {
  CheckRoom(state, *job.m_job, false, 1);
  return job->ReserveInput(size.m_value);
}

int32_t JobReserveOutput(lua_State* state, LiveJob job, SlotSize size) {
  CheckRoom(state, *job.m_job, true, 1);
  return job->ReserveOutput(size.m_value);
}

int32_t JobAddParam(lua_State* state, LiveJob job, Parameter value) {
  CheckRoom(state, job->paramCount, 1, paJob::kMaxParams, "parameters");
  return job->AddParam(value.m_value);
}

void JobSetParam(LiveJob job, ParameterIndex index, Parameter value) { job->SetParam(index, value.m_value); }

// The record's address as "%p" prints it, free or not.
int JobPointerAsStringFunction(lua_State* state) {
  char text[32];
  snprintf(text, sizeof(text), "%p", static_cast<void*>(paLuaStack<paJob*>::Get(state, 1)));
  lua_pushstring(state, text);
  return 1;
}

// ---------------------------------------------------------------------------
// CJobGroup

int32_t GroupAllocateTag(lua_State* state, CJobGroup& group, paJobQueue& queue) {
  CheckFreeTag(state, queue);
  return group.AllocateTag(queue);
}

paJob* GroupPushReleaseTag(lua_State* state, CJobGroup& group, paJobQueue& queue, Name name) {
  if (group.GetTag() < 1) luaL_error(state, "the job group has no tag");
  CheckQueueRoom(state, queue, true);
  return group.PushReleaseTag(queue, name.value_or(""));
}

void GroupWait(lua_State* state, CJobGroup& group, paJobPool& pool) {
  if (group.GetReleaseJob() && !pool.OwnsRecord(group.GetReleaseJob())) {
    luaL_error(state, "the job group's job does not belong to this job manager");
  }
  if (group.GetReleaseJob() && group.GetReleaseJob()->GetCompletion() == paJob::kFree) {
    luaL_error(state, "the job group's release job has already been deleted");
  }
  group.Wait(pool);
}

paLuaBinder s_jobBinder(&paLua::RegisterJobClasses);
paLuaBinder s_groupBinder(&paLua::RegisterJobGroup);

}  // namespace

namespace paLua {

paLuaClassRecord* GetJobPoolRecord() { return &s_poolRecord; }
paLuaClassRecord* GetJobQueueRecord() { return &s_queueRecord; }
paLuaClassRecord* GetJobBatchRecord() { return &s_batchRecord; }
paLuaClassRecord* GetJobRecord() { return &s_jobRecord; }
paLuaClassRecord* GetJobGroupRecord() { return &s_groupRecord; }

void PushJobPool(lua_State* state, paJobPool* pool) { paLuaStack<paJobPool*>::Push(state, pool); }

void RegisterJobClasses(lua_State* state) {
  ReferenceClass<paJobPool>(state, &s_poolRecord, "CJobManager")
      .Method<&CreateJob>("createJob")
      .Method<&WaitJob>("waitJob")
      .Method<&DeleteJob>("deleteJob")
      .Method<&CreateJobList>("createJobList")
      .Method<&DeleteJobList>("deleteJobList")
      .Method<&paJobPool::GetQueue>("getDefaultJobQueue")
      .End();

  ReferenceClass<paJobQueue>(state, &s_queueRecord, "CJobQueue")
      .Method<&QueuePushJob>("pushJob")
      .Method<&QueuePushJobList>("pushJobList")
      .Method<&QueueAllocateTag>("allocateTag")
      .Method<&QueuePushReleaseTag>("pushReleaseTag")
      .Method<&QueuePushNotifyJob>("pushNotifyJob")
      .Method<&QueuePushSync>("pushSync")
      .End();

  ReferenceClass<paJobBatch>(state, &s_batchRecord, "CJobList")
      .Method<&ListDispose>("dispose")
      .Method<&ListPush>("push")
      .Method("getJob", ListGetJobFunction)
      .End();

  auto job = ReferenceClass<paJob>(state, &s_jobRecord, "CJob");
  job.Method<&JobDispose>("dispose")
      .Method<&JobPush>("push")
      .Method<&JobBind>("bind")
      .Method("addInput", AddSlotFunction<false>)
      .Method<&JobAddIdPoolAliasInput>("addIdPoolAliasInput")
      .Method("addOutput", AddSlotFunction<true>)
      .Method("addInputs", AddSlotsFunction<false>)
      .Method("addOutputs", AddSlotsFunction<true>)
      .Method("setInput", JobSetInputFunction)
      .Method<&JobReserveInput>("reserveInput")
      .Method<&JobReserveOutput>("reserveOutput")
      .Method<&JobAddParam>("addParam")
      .Method<&JobSetParam>("setParam")
      .Method("pointerAsString", JobPointerAsStringFunction);
  // A plain number in the class table, not a function.
  lua_pushliteral(state, "MAX_JOB_INPUTS");
  lua_pushinteger(state, paJob::kMaxInputs);
  lua_rawset(state, job.GetTableIndex());
  job.End();
}

// Owned by its Lua object, made with no arguments.
void RegisterJobGroup(lua_State* state) {
  OwnedClass<CJobGroup>(state, &s_groupRecord, "CJobGroup")
      .Method<&GroupAllocateTag>("allocateTag")
      .Method<&GroupPushReleaseTag>("pushReleaseTag")
      .Method<&GroupWait>("wait")
      .End();
}

}  // namespace paLua
