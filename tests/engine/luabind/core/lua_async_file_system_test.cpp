#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core_bindings_fixture.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/bytes/data_buffer.h"
#include "support/test_folder.h"
#include "engine/core/io/local_file_system.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/core/core_object_bindings.h"
#include "engine/luabind/core/job_bindings.h"

namespace {

// The local disk under a fresh folder behind an asynchronous file system,
// handed to the scripts as "files"; "settle(task)" updates a task until it
// finishes (ten seconds at most) and answers its status and error names.
class LuaAsyncFileSystemTest : public CoreBindingsTest {
 protected:
  void SetUp() override {
    CoreBindingsTest::SetUp();
    for (auto registrar : {paLua::RegisterDataBuffers, paLua::RegisterErrorInfo, paLua::RegisterTasks,
                           paLua::RegisterAsyncFileSystem, paLua::RegisterAsyncFileTask}) {
      RunRegistrar(registrar);
    }
    ASSERT_TRUE(m_folder.IsValid());
    m_disk.SetRoot(m_folder.Path().c_str());
    m_async = std::make_unique<CAsyncFileSystem>(&m_disk);
    paLua::PushAsyncFileSystem(L, m_async.get());
    lua_setglobal(L, "files");
    ASSERT_TRUE(Runs("function settle(task) "
                     "  local limit = os.clock() + 10 "
                     "  while not task:update(Time.ZeroTime()) and os.clock() < limit do end "
                     "  return tostring(task:getStatus()) .. ' ' .. task:getLastError().errorString "
                     "end"));
  }

  void TearDown() override {
    CoreBindingsTest::TearDown();
    m_async.reset();
  }

  // Global `name`: a "CDataBuffer" holding `text`.
  void MakeBuffer(const char* name, const std::string& text) {
    ASSERT_TRUE(Runs(std::string(name) + " = CDataBuffer(" + std::to_string(text.size()) + ")"));
    lua_getglobal(L, name);
    auto* buffer = static_cast<paDataBuffer*>(paLua::ToObject(L, paLua::GetDataBufferRecord(), -1));
    lua_pop(L, 1);
    memcpy(buffer->GetData(), text.data(), text.size());
  }

  paTestFolder m_folder;
  paLocalFileSystem m_disk;
  std::unique_ptr<CAsyncFileSystem> m_async;
};

// A write takes the buffer's bytes over; a read brings them back into the
// result's buffer; a missing file ends the task in error.
TEST_F(LuaAsyncFileSystemTest, WriteThenReadBack) {
  MakeBuffer("data", "hello");
  ASSERT_TRUE(Runs("local w = files:write('save.sav', data) "
                   "emptied = data.size "
                   "written = settle(w) w:dispose() "
                   "result = CAsyncFileResult() "
                   "before = result.buffer.size "
                   "local r = files:read('save.sav', result) "
                   "read = settle(r) r:dispose() "
                   "local m = files:read('absent.sav', CAsyncFileResult()) "
                   "missing = settle(m) m:dispose()"));
  EXPECT_EQ(Eval("return emptied .. ',' .. before"), "0,0");
  EXPECT_EQ(Eval("return written"), "success SUCCESS");
  EXPECT_EQ(Eval("return read"), "success SUCCESS");
  EXPECT_EQ(Eval("return result.buffer.size"), "5");
  lua_getglobal(L, "result");
  auto* buffer = static_cast<paDataBuffer*>(paLua::ToPointer(L, -1));  // the buffer lies at the start
  lua_pop(L, 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer->GetData()), buffer->GetSize()), "hello");
  EXPECT_EQ(Eval("return missing"), "error SAVE_NO_FILE");
}

// The read's task keeps its result alive until the task itself goes, so the
// bytes it hands over never land in a collected buffer.
TEST_F(LuaAsyncFileSystemTest, ReadTaskKeepsItsResultAlive) {
  MakeBuffer("data", "abc");
  ASSERT_TRUE(Runs("settle(files:write('keep.sav', data)) "
                   "local result = CAsyncFileResult() "
                   "watch = setmetatable({ result }, { __mode = 'v' }) "
                   "task = files:read('keep.sav', result) "
                   "result = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return watch[1] ~= nil"), "true");
  EXPECT_EQ(Eval("return settle(task) .. ' ' .. watch[1].buffer.size"), "success SUCCESS 3");
  ASSERT_TRUE(Runs("task:dispose() task = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return watch[1] == nil"), "true");
}

// Assigning a buffer to "buffer" copies its bytes; other values are refused.
TEST_F(LuaAsyncFileSystemTest, ResultBufferAssignmentAndBadArguments) {
  MakeBuffer("data", "xyz");
  ASSERT_TRUE(Runs("result = CAsyncFileResult() result.buffer = data"));
  EXPECT_EQ(Eval("return result.buffer.size .. ',' .. data.size"), "3,3");
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"result.buffer = 5", "CDataBuffer"},
      {"files:read('a', nil)", "CAsyncFileResult"},
      {"files:read(nil, result)", "string"},
      {"files:write('a', result)", "CDataBuffer"},
      {"CAsyncFileSystem()", "attempt to call"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
}

// "destroy" deletes the task once and leaves the Lua object unusable rather
// than dangling.
TEST_F(LuaAsyncFileSystemTest, FileTaskDestroy) {
  paLua::PushObject(L, paLua::GetAsyncFileTaskRecord(),
                    new CAsyncFileTask(CErrorInfo::FromErrorCode(EErrorCode::SAVE_NO_FILE)));
  lua_setglobal(L, "task");
  EXPECT_EQ(Eval("return task:update(Time.ZeroTime())"), "true");
  ASSERT_TRUE(Runs("task:destroy() task:destroy()"));
  EXPECT_NE(Run("task:update(Time.ZeroTime())"), "");
}

// The "buffer" reference keeps its result alive however long the script
// keeps it, and is the result's to free: disposing of it is refused.
TEST_F(LuaAsyncFileSystemTest, ResultBufferKeepsItsResultAlive) {
  MakeBuffer("data", "abcd");
  ASSERT_TRUE(Runs("local result = CAsyncFileResult() result.buffer = data "
                   "watch = setmetatable({ result }, { __mode = 'v' }) "
                   "buffer = result.buffer result = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return tostring(watch[1] ~= nil) .. buffer.size"), "true4");
  EXPECT_TRUE(Fails("buffer:dispose()", "belongs to another object"));
  EXPECT_EQ(Eval("return buffer.size .. tostring(buffer == watch[1].buffer)"), "4true");
  ASSERT_TRUE(Runs("buffer = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("return watch[1] == nil"), "true");
}

}  // namespace
