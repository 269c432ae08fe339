#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/bytes/data_buffer.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "job_bindings_fixture.h"

namespace {

class LuaCompressionTest : public JobBindingsTest {
 protected:
  void SetUp() override {
    JobBindingsTest::SetUp();
    RunRegistrar(paLua::RegisterDataBuffers);
    RunRegistrar(paLua::RegisterCompressionTask);
    RunRegistrar(paLua::RegisterMinizHelper);
  }

  // Global `name`: a new "CDataBuffer" holding `bytes`.
  void MakeBuffer(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(Runs(std::string(name) + " = CDataBuffer(" + std::to_string(bytes.size()) + ")"));
    if (!bytes.empty()) memcpy(Buffer(name)->GetData(), bytes.data(), bytes.size());
  }

  paDataBuffer* Buffer(const char* name) {
    lua_getglobal(L, name);
    auto* buffer = static_cast<paDataBuffer*>(paLua::ToObject(L, paLua::GetDataBufferRecord(), -1));
    lua_pop(L, 1);
    return buffer;
  }

  std::vector<uint8_t> Bytes(const char* name) {
    const paDataBuffer* buffer = Buffer(name);
    if (!buffer || !buffer->GetData()) return {};
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetSize());
  }

  static std::vector<uint8_t> Sample() {
    std::vector<uint8_t> bytes(3000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 7) % 13);
    return bytes;
  }
};

TEST_F(LuaCompressionTest, EnumValues) {
  EXPECT_EQ(Eval("return EMinizOperation.Compress:toInt() .. EMinizOperation.Decompress:toInt() .. "
                 "EMinizOperation.Count .. tostring(EMinizOperation.DefaultValue == EMinizOperation.Compress)"),
            "012true");
}

// One-shot compression round-trips; the compressed form is a zlib stream.
TEST_F(LuaCompressionTest, HelperRoundTrip) {
  MakeBuffer("src", Sample());
  ASSERT_TRUE(Runs("packed = CMinizHelper.mzCompress(src) "
                   "unpacked = CMinizHelper.mzUncompress(packed, 3000)"));
  const std::vector<uint8_t> packed = Bytes("packed");
  ASSERT_GE(packed.size(), 2u);
  EXPECT_LT(packed.size(), 3000u);
  EXPECT_EQ(packed[0], 0x78);  // zlib header, 32 KiB window
  EXPECT_EQ(Bytes("unpacked"), Sample());
  EXPECT_EQ(Bytes("src"), Sample());  // the helper leaves its source alone
  // An empty input compresses and comes back empty.
  MakeBuffer("empty", {});
  EXPECT_EQ(Eval("return CMinizHelper.mzUncompress(CMinizHelper.mzCompress(empty), 0).size"), "0");
  EXPECT_TRUE(Fails("CMinizHelper.mzUncompress(src, -1)", "bad argument"));
  EXPECT_TRUE(Fails("CMinizHelper.mzCompress(5)", "CDataBuffer"));
}

// A task pair on the job pool: compress, then decompress with the size. The
// constructor takes the source over; an unexecuted task is complete.
TEST_F(LuaCompressionTest, TaskRoundTrip) {
  MakeBuffer("src", Sample());
  ASSERT_TRUE(Runs("task = CMinizCompressionTask(jobs, src, EMinizOperation.Compress) "
                   "before = tostring(task:isComplete()) .. task:getBuffer().size "
                   "task:execute() task:waitForTask() "
                   "packed = task:luaGetBuffer() "
                   "back = CMinizCompressionTask(jobs, packed, 1, 3000) "
                   "back:execute() "
                   "while not back:isComplete() do end "
                   "result = back:getBuffer() "
                   "back:dispose()"));
  EXPECT_EQ(Eval("return before"), "true0");
  EXPECT_EQ(Buffer("src")->GetData(), nullptr);
  EXPECT_EQ(Buffer("src")->GetSize(), 0u);
  EXPECT_EQ(Buffer("packed")->GetSize(), 0u);  // taken over by the second task
  EXPECT_EQ(Bytes("result"), Sample());
  EXPECT_EQ(Eval("return task:isComplete() and back:isComplete()"), "true");
  // Disposed tasks hold no job: executing again does nothing.
  ASSERT_TRUE(Runs("task:execute() task:dispose()"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// A task never executed gives its record back when collected; bad arguments
// are refused before anything is taken over.
TEST_F(LuaCompressionTest, TaskCollectionAndBadArguments) {
  MakeBuffer("src", Sample());
  ASSERT_TRUE(Runs("local t = CMinizCompressionTask(jobs, CDataBuffer(4), EMinizOperation.Compress) t = nil "
                   "collectgarbage() collectgarbage()"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
  for (const char* chunk : {"CMinizCompressionTask(jobs, src, EMinizOperation.Count)",
                            "CMinizCompressionTask(jobs, src, 2)", "CMinizCompressionTask(jobs, src, nil)",
                            "CMinizCompressionTask(jobs, src, 1, -1)", "CMinizCompressionTask(jobs, src, 1, 2^40)",
                            "CMinizCompressionTask(src, src, 0)", "CMinizCompressionTask(jobs, jobs, 0)"}) {
    EXPECT_NE(Run(chunk), "") << chunk;
  }
  EXPECT_EQ(Bytes("src"), Sample());
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

// "getBuffer" hands the task's own output: it keeps the task alive, and only
// the task frees it.
TEST_F(LuaCompressionTest, TaskBufferKeepsItsTaskAlive) {
  MakeBuffer("src", Sample());
  ASSERT_TRUE(Runs("local task = CMinizCompressionTask(jobs, src, EMinizOperation.Compress) "
                   "task:execute() task:waitForTask() "
                   "watch = setmetatable({ task }, { __mode = 'v' }) "
                   "out = task:getBuffer() task = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return watch[1] ~= nil and out.size > 0"), "true");
  EXPECT_TRUE(Fails("out:dispose()", "belongs to another object"));
  ASSERT_TRUE(Runs("out = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return watch[1] == nil"), "true");
}

// Results the heap cannot hold are Lua errors, from the helper and from a
// task alike; the state goes on.
TEST_F(LuaCompressionTest, ResultsBeyondTheHeapAreLuaErrors) {
  MakeBuffer("src", Sample());
  ASSERT_TRUE(Runs("packed = CMinizHelper.mzCompress(src)"));
  EXPECT_TRUE(Fails("CMinizHelper.mzUncompress(packed, 2147483647)", "not enough memory"));
  EXPECT_TRUE(Fails("local t = CMinizCompressionTask(jobs, packed, 1, 2147483647) t:execute() t:waitForTask()",
                    "not enough memory"));
  EXPECT_EQ(Eval("return CMinizHelper.mzUncompress(CMinizHelper.mzCompress(src), 3000).size"), "3000");
  ASSERT_TRUE(Runs("collectgarbage() collectgarbage()"));
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

}  // namespace
