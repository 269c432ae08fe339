#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/core/jobs/job.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/lua_object_cast.h"
#include "job_bindings_fixture.h"

namespace {

// What a job saw of its record. Output 0 points at it.
struct SlotLog {
  uint32_t inputCount = 0;
  uint32_t outputCount = 0;
  paJobSlot inputs[paJob::kMaxInputs] = {};
  paJobSlot outputs[paJob::kMaxOutputs] = {};
  uint32_t paramCount = 0;
  uint64_t params[paJob::kMaxParams] = {};
};

void paLuaTestRecord_job_(paScope*, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                          uint32_t outputCount) {
  auto* log = static_cast<SlotLog*>(outputs[0].pointer);
  log->inputCount = inputCount;
  log->outputCount = outputCount;
  memcpy(log->inputs, inputs, inputCount * sizeof(paJobSlot));
  memcpy(log->outputs, outputs, outputCount * sizeof(paJobSlot));
  log->paramCount = job->paramCount;
  memcpy(log->params, job->params, sizeof(job->params));
}
PA_REGISTER_JOB(paLuaTestRecord_job_);

// Adds parameter 0 to the std::atomic<int64_t> that output 0 points at.
void paLuaTestAdd_job_(paScope*, paJob* job, paJobSlot*, uint32_t, paJobSlot* outputs, uint32_t) {
  static_cast<std::atomic<int64_t>*>(outputs[0].pointer)->fetch_add(static_cast<int64_t>(job->params[0]));
}
PA_REGISTER_JOB(paLuaTestAdd_job_);

// Holds a worker until the test opens it.
struct Gate {
  std::atomic<bool> started{false};
  std::atomic<bool> open{false};
};

void paLuaTestGate_job_(paScope*, paJob*, paJobSlot* inputs, uint32_t, paJobSlot*, uint32_t) {
  auto* gate = static_cast<Gate*>(inputs[0].pointer);
  gate->started.store(true);
  while (!gate->open.load()) std::this_thread::yield();
}
PA_REGISTER_JOB(paLuaTestGate_job_);

class LuaJobTest : public JobBindingsTest {
 protected:
  void TearDown() override {
    // A gate left shut would hold a worker, and the shut-down, for ever.
    m_gate.open.store(true);
    JobBindingsTest::TearDown();
  }

  Gate m_gate;
  SlotLog m_log;
  std::atomic<int64_t> m_sum{0};
  int64_t m_cells[4] = {};
};

// Inputs from every source a script has: a size argument, "getFetchSize",
// "getJobInputParams" (whose size wins over an argument), a table of them;
// parameters from numbers and bound objects; the job runs on the pool and
// sees exactly that.
TEST_F(LuaJobTest, ScriptJobSeesItsSlotsAndParameters) {
  SetPointer("log", &m_log);
  SetPointer("a", &m_cells[0]);
  SetPointer("b", &m_cells[1]);
  SetPointer("c", &m_cells[2]);
  ASSERT_TRUE(Runs("group = CJobGroup() "
                   "CJobGroup.getFetchSize = function() return 16 end "
                   "local viaParams = { getJobInputParams = function() return c, 40 end } "
                   "local viaB = { getJobInputParams = function() return b, 8 end } "
                   "job = jobs:createJob('script') "
                   "job:bind('paLuaTestRecord_job_') "
                   "indices = { job:addInput(a, 8), job:addInput(group), job:addInput(viaParams, 99) } "
                   "job:addInputs({ viaB, viaParams }) "
                   "indices[4] = job:reserveInput(12) "
                   "job:setInput(indices[4], a) "
                   "indices[5] = job:addOutput(log, 7) "
                   "indices[6] = job:reserveOutput(5) "
                   "indices[7] = job:addParam(-3) "
                   "indices[8] = job:addParam(group) "
                   "job:addParam(0) "
                   "job:setParam(2, 2^40) "
                   "job:push(queue, 0) "
                   "jobs:waitJob(job) "
                   "job:dispose(jobs)"));
  EXPECT_EQ(Eval("return table.concat(indices, ',')"), "0,1,2,5,0,1,0,1");
  lua_getglobal(L, "group");
  void* group = paLua::ToPointer(L, -1);
  lua_pop(L, 1);

  ASSERT_EQ(m_log.inputCount, 6u);
  const paJobSlot inputs[] = {{8, &m_cells[0]}, {16, group},       {40, &m_cells[2]},
                              {8, &m_cells[1]}, {40, &m_cells[2]}, {12, &m_cells[0]}};
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(m_log.inputs[i].size, inputs[i].size) << i;
    EXPECT_EQ(m_log.inputs[i].pointer, inputs[i].pointer) << i;
  }
  ASSERT_EQ(m_log.outputCount, 2u);
  EXPECT_EQ(m_log.outputs[0].size, 7u);
  EXPECT_EQ(m_log.outputs[1].size, 5u);
  EXPECT_EQ(m_log.outputs[1].pointer, nullptr);
  ASSERT_EQ(m_log.paramCount, 3u);
  EXPECT_EQ(static_cast<int64_t>(m_log.params[0]), -3);
  EXPECT_EQ(m_log.params[1], reinterpret_cast<uintptr_t>(group));
  EXPECT_EQ(m_log.params[2], uint64_t{1} << 40);
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// Everything a script can get wrong is a Lua error, never the native stop,
// and leaves the record as it was.
TEST_F(LuaJobTest, BadArgumentsAreLuaErrors) {
  SetPointer("a", &m_cells[0]);
  ASSERT_TRUE(Runs("viaA = { getJobInputParams = function() return a, 8 end } "
                   "job = jobs:createJob('bad') list = jobs:createJobList(2, 'bad') group = CJobGroup()"));
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"job:addInput(nil, 8)", "void"},
      {"job:addInput(group)", "getFetchSize not implemented for argument 1"},
      {"job:addInput({ getJobInputParams = function() return 5, 8 end })", "void"},
      {"job:addInputs({ viaA, viaA, nil, viaA })", "nil input at position 3"},
      {"job:addOutputs({ nil, viaA })", "nil input at position 1"},
      {"job:addInputs({ viaA, { } })", "void"},
      // Elements of a table have no size argument after them.
      {"job:addInputs({ a })", "getFetchSize not implemented for argument 1"},
      {"job:addInput(a, -1)", "size"},
      // A size beyond an object the Lua value holds itself.
      {"CJobGroup.getFetchSize = function() return 24 end job:addInput(group)", "beyond its object"},
      {"job:addParam(a)", "param"},
      {"job:addParam('7')", "param"},
      {"job:addParam(2^63)", "param"},
      {"job:addParam(0/0)", "param"},
      {"job:setParam(0, nil)", "param"},
      {"job:setParam(4, 1)", "parameter index"},
      {"job:setParam(-1, 1)", "parameter index"},
      {"job:setInput(96, a)", "input index"},
      {"job:bind('noSuchJob_job_')", "noSuchJob_job_"},
      {"job:push(queue, 16)", "job tag"},
      {"job:push(queue, -1)", "job tag"},
      {"job:push(queue, 1.5)", "job tag"},
      {"list:push(queue, 16)", "job tag"},
      {"queue:pushJob(job, 99)", "job tag"},
      {"queue:pushReleaseTag(0)", "job tag"},
      {"queue:pushNotifyJob(16)", "job tag"},
      {"list:getJob(2)", "job index"},
      {"list:getJob(-1)", "job index"},
      {"jobs:createJobList(8193)", "job count"},
      {"jobs:deleteJob(list:getJob(0))", "does not belong"},
      {"group:pushReleaseTag(queue)", "no tag"},
      {"jobs:waitJob(group)", "CJob"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
  EXPECT_EQ(Eval("return job:addInput(a, 8)"), "0");
  EXPECT_EQ(Eval("return job:addParam(1)"), "0");
  EXPECT_TRUE(Fails("return jobs:createJobList(0):getJob(0)", "the job list is empty"));
}

// Each record holds 4 parameters, 96 inputs and 12 outputs; one more is
// refused, including by a table that would overflow part-way.
TEST_F(LuaJobTest, SlotLimits) {
  SetPointer("a", &m_cells[0]);
  EXPECT_EQ(Eval("return CJob.MAX_JOB_INPUTS"), "96");
  ASSERT_TRUE(Runs("viaA = { getJobInputParams = function() return a, 8 end } "
                   "job = jobs:createJob('full') "
                   "for i = 1, 4 do job:addParam(i) end "
                   "for i = 1, 90 do job:addInput(a, 8) end "
                   "for i = 1, 12 do job:reserveOutput(8) end"));
  EXPECT_TRUE(Fails("job:addParam(5)", "parameters"));
  EXPECT_TRUE(Fails("job:addOutput(a, 8)", "outputs"));
  EXPECT_TRUE(Fails("job:reserveOutput(8)", "outputs"));
  EXPECT_TRUE(Fails("job:addInputs({ viaA, viaA, viaA, viaA, viaA, viaA, viaA })", "inputs"));
  EXPECT_EQ(Eval("return job:addInputs({ viaA, viaA, viaA, viaA, viaA }) or job:reserveInput(8)"), "95");
  EXPECT_TRUE(Fails("job:reserveInput(8)", "inputs"));
  EXPECT_TRUE(Fails("job:addInput(a, 8)", "inputs"));
}

// A record given back to the pool is no longer the script's to touch.
TEST_F(LuaJobTest, DeletedJobIsRefused) {
  ASSERT_TRUE(Runs("job = jobs:createJob('once') jobs:deleteJob(job)"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
  for (const char* chunk : {"jobs:deleteJob(job)", "job:dispose(jobs)", "job:push(queue, 0)", "job:addParam(1)",
                            "job:bind('paLuaTestAdd_job_')"}) {
    EXPECT_TRUE(Fails(chunk, "already been deleted")) << chunk;
  }
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// The group's sequence: tag, a batch under it, a fence, the release job, the
// wait; the tag is free again afterwards. A wait with nothing pushed is a
// no-op.
TEST_F(LuaJobTest, GroupRunsBatchBehindFenceAndFreesTag) {
  SetPointer("sum", &m_sum);
  ASSERT_TRUE(Runs("group = CJobGroup() group:wait(jobs) "
                   "tag = group:allocateTag(queue) "
                   "list = jobs:createJobList(5, 'sum') "
                   "for i = 0, 4 do "
                   "  local job = list:getJob(i) "
                   "  job:bind('paLuaTestAdd_job_') job:addParam(i + 1) job:addOutput(sum, 8) "
                   "end "
                   "list:push(queue, tag) "
                   "queue:pushSync(tag) "
                   "releaseJob = group:pushReleaseTag(queue, 'release') "
                   "group:wait(jobs) group:wait(jobs) "
                   "list:dispose(jobs)"));
  EXPECT_EQ(m_sum.load(), 15);
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
  EXPECT_EQ(Eval("return tag == queue:allocateTag()"), "true");
  EXPECT_TRUE(Fails("group:pushReleaseTag(queue)", "no tag"));
}

// Tags 1 to 15 exist; the sixteenth allocation is a Lua error. A released
// tag is allocatable again.
TEST_F(LuaJobTest, RunningOutOfTagsIsALuaError) {
  ASSERT_TRUE(Runs("tags = {} for i = 1, 15 do tags[i] = queue:allocateTag() end"));
  EXPECT_EQ(Eval("return table.concat(tags, ',')"), "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
  EXPECT_TRUE(Fails("queue:allocateTag()", "no free job tag"));
  EXPECT_TRUE(Fails("CJobGroup():allocateTag(queue)", "no free job tag"));
  ASSERT_TRUE(Runs("local job = queue:pushReleaseTag(7, 'release') jobs:deleteJob(job)"));
  EXPECT_EQ(Eval("return queue:allocateTag()"), "7");
}

// "pushSync" fences the tag's low five bits: 35 holds back tag 3 behind a
// running tag-3 job while tag 4 goes straight through.
TEST_F(LuaJobTest, PushSyncFencesTagModuloThirtyTwo) {
  SetPointer("gate", &m_gate);
  SetPointer("sum", &m_sum);
  ASSERT_TRUE(Runs("gateJob = jobs:createJob('gate') gateJob:bind('paLuaTestGate_job_') gateJob:addInput(gate, 1) "
                   "gateJob:push(queue, 3)"));
  while (!m_gate.started.load()) std::this_thread::yield();
  ASSERT_TRUE(Runs("queue:pushSync(35) "
                   "held = jobs:createJob('held') held:bind('paLuaTestAdd_job_') "
                   "held:addParam(1) held:addOutput(sum, 8) "
                   "free = jobs:createJob('free') free:bind('paLuaTestAdd_job_') "
                   "free:addParam(10) free:addOutput(sum, 8) "
                   "queue:pushJob(held, 3) queue:pushJob(free, 4) "
                   "jobs:waitJob(free)"));
  EXPECT_EQ(m_sum.load(), 10);
  m_gate.open.store(true);
  ASSERT_TRUE(Runs("jobs:deleteJob(held) jobs:deleteJob(free) jobs:deleteJob(gateJob)"));
  EXPECT_EQ(m_sum.load(), 11);
}

TEST_F(LuaJobTest, NotifyJobAndPointerText) {
  ASSERT_TRUE(Runs("job = queue:pushNotifyJob(0, 'marker') jobs:waitJob(job)"));
  lua_getglobal(L, "job");
  auto* job = static_cast<paJob*>(paLua::ToPointer(L, -1));
  lua_pop(L, 1);
  EXPECT_TRUE(job->IsDone());
  char text[32];
  snprintf(text, sizeof(text), "%p", static_cast<void*>(job));
  EXPECT_EQ(Eval("return job:pointerAsString()"), text);
  ASSERT_TRUE(Runs("jobs:deleteJob(job)"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// A freed list, and the records taken from it, are dead Lua objects: any
// later use, a second free included, is a Lua error.
TEST_F(LuaJobTest, FreedJobListIsDead) {
  ASSERT_TRUE(Runs("list = jobs:createJobList(2, 'l') job = list:getJob(1) list:dispose(jobs) "
                   "other = jobs:createJobList(1, 'o') jobs:deleteJobList(other)"));
  for (const char* chunk : {"list:dispose(jobs)", "jobs:deleteJobList(list)", "list:push(queue, 0)",
                            "list:getJob(0)", "queue:pushJobList(list, 0)", "jobs:deleteJobList(other)"}) {
    EXPECT_TRUE(Fails(chunk, "CJobList")) << chunk;
  }
  EXPECT_TRUE(Fails("job:addParam(1)", "CJob"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// The compression job states its slots: a script binding it by name must give
// data buffers where it reads them, and every slot it needs before a push.
TEST_F(LuaJobTest, JobLayoutIsCheckedFromScripts) {
  SetPointer("a", &m_cells[0]);
  RunRegistrar(paLua::RegisterDataBuffers);
  ASSERT_TRUE(Runs("job = jobs:createJob('miniz') job:bind('MinizHelper_job_')"));
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"job:push(queue, 0)", "missing input 0"},
      {"job:addInput(a, 24)", "must be a CDataBuffer"},
      {"job:addInputs({ { getJobInputParams = function() return a, 24 end } })", "must be a CDataBuffer"},
      {"local j = jobs:createJob('x') j:addInput(a, 8) j:bind('MinizHelper_job_')", "before adding"},
      {"job:addInput(CDataBuffer(4), 24) job:push(queue, 0)", "missing output 0"},
      {"job:setInput(0, a)", "must be a CDataBuffer"},
      // A size beyond an object the Lua value holds itself.
      {"job:addInput(CDataBuffer(1), 25)", "beyond its object"},
      {"job:addOutput(CDataBuffer(0), 8) job:push(queue, 0)", "output 0 of job \"MinizHelper_job_\" is 8 bytes"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
  // Met: it runs, compressing into the output buffer.
  ASSERT_TRUE(Runs("local job = jobs:createJob('ok') job:bind('MinizHelper_job_') "
                   "job:addParam(0) job:addParam(-1) "
                   "job:addInput(CDataBuffer(64), 24) out = CDataBuffer(0) job:addOutput(out, 24) "
                   "job:push(queue, 0) jobs:waitJob(job) jobs:deleteJob(job)"));
  EXPECT_EQ(Eval("return out.size > 0"), "true");
}

// Limits a script can reach are Lua errors, never the native stop: the
// 8,193rd live job, a full incoming ring of fences, a group whose release job
// was deleted.
TEST_F(LuaJobTest, CapacityLimitsAreLuaErrors) {
  ASSERT_TRUE(Runs("held = {} for i = 1, 8192 do held[i] = jobs:createJob('hold') end"));
  EXPECT_TRUE(Fails("jobs:createJob('one more')", "no free job record"));
  EXPECT_TRUE(Fails("queue:pushNotifyJob(0, 'n')", "no free job record"));
  ASSERT_TRUE(Runs("for i = 1, 8192 do jobs:deleteJob(held[i]) end held = nil"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);

  EXPECT_TRUE(Fails("group = CJobGroup() group:allocateTag(queue) release = group:pushReleaseTag(queue, 'r') "
                    "jobs:deleteJob(release) group:wait(jobs)",
                    "release job has already been deleted"));

  // Fences never wake the dispatcher, so nothing empties the ring meanwhile.
  EXPECT_TRUE(Fails("for i = 1, 100000 do queue:pushSync(9) end", "the job queue is full"));
}

}  // namespace
