#include <gtest/gtest.h>
#include <dirent.h>

#include <string>

#include "engine/core/io/local_file_system.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/core/lua_memory_profilers.h"
#include "engine/luabind/lua_test_fixture.h"
#include "support/test_folder.h"

namespace {

// The engine's two tools published to the scripts, and a folder on the disk
// as "files".
class LuaMemoryProfilersTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterAllocationCounter);
    RunRegistrar(paLua::RegisterMemoryTracer);
  }
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    LuaTest::SetUp();
    m_files.SetRoot(m_folder.Path().c_str());
    paLua::PushFileSystem(L, &m_files);
    lua_setglobal(L, "files");
    CLuaAllocationCounter::SetEngineInstance(&m_counter);
    CLuaMemoryTracer::SetEngineInstance(&m_tracer);
  }
  void TearDown() override {
    m_counter.Remove(L);
    m_tracer.Remove(L);
    CLuaAllocationCounter::SetEngineInstance(nullptr);
    CLuaMemoryTracer::SetEngineInstance(nullptr);
    LuaTest::TearDown();
  }

  int CountFiles() {
    int count = 0;
    if (DIR* dir = opendir(m_folder.Path().c_str())) {
      while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
      closedir(dir);
    }
    return count;
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  CLuaAllocationCounter m_counter;
  CLuaMemoryTracer m_tracer;
};

TEST_F(LuaMemoryProfilersTest, ScriptsDriveTheEnginesTools) {
  ExpectTexts({{"getMemoryTracer() == getMemoryTracer()", "true"},
               {"getMemoryTracer().active", "false"},
               {"getAllocationCounter().install ~= nil", "true"},
               {"CLuaMemoryTracer.install == CILuaProfiler.install", "true"}});

  // The tracer: on, written, off; nothing is written while it is off.
  ASSERT_TRUE(Runs("local tracer = getMemoryTracer() tracer:install(nil) assert(tracer.active)"));
  EXPECT_TRUE(m_tracer.IsActive());
  ASSERT_TRUE(Runs("local t = {} for i = 1, 50 do t[i] = {} end getMemoryTracer():dump(files)"));
  EXPECT_EQ(CountFiles(), 1);
  ASSERT_TRUE(Runs("getMemoryTracer():remove() assert(not getMemoryTracer().active)"));
  EXPECT_FALSE(m_tracer.IsActive());
  ASSERT_TRUE(Runs("getMemoryTracer():dump(files)"));
  EXPECT_EQ(CountFiles(), 1);

  // The counter, through the base class's members.
  ASSERT_TRUE(Runs("getAllocationCounter():install() local t = {} for i = 1, 50 do t[i] = {} end"));
  ASSERT_NE(m_counter.GetRoot(), nullptr);
  EXPECT_GE(m_counter.GetRoot()->GetTotal(), 50);
  ASSERT_TRUE(Runs("getAllocationCounter():remove()"));
  EXPECT_FALSE(m_counter.IsInstalled());

  ExpectErrors({{"getMemoryTracer():dump(42)", "CFileSystem"},
                {"getMemoryTracer().dump(getAllocationCounter(), files)", "CLuaMemoryTracer"}});
}

TEST_F(LuaMemoryProfilersTest, GettersAnswerNilWithoutTheEnginesTools) {
  CLuaAllocationCounter::SetEngineInstance(nullptr);
  CLuaMemoryTracer::SetEngineInstance(nullptr);
  ExpectTexts({{"getAllocationCounter()", "nil"}, {"getMemoryTracer()", "nil"}});
}

}  // namespace
