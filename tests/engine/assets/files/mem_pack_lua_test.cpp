#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/files/mem_pack_manager.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_test_fixture.h"
#include "mem_pack_test_env.h"

namespace {

class MemPackLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    m_env = std::make_unique<paTestMemPackEnv>();
    m_env->StorePack("mempacks/lua.mempack", {{"scripts/a.lua", "line one\nline two\n"}});
    m_manager = std::make_unique<CMemPackmanager>(m_env->files.get());
    RunAllBinders();
    paLua::PushFileSystem(L, m_env->files.get());
    lua_setglobal(L, "files");
    SetGlobalObject("packs", *paLua::GetMemPackManagerRecord(), m_manager.get());
  }
  void TearDown() override {
    LuaTest::TearDown();
    m_manager.reset();
    m_env.reset();
  }

  std::unique_ptr<paTestMemPackEnv> m_env;
  std::unique_ptr<CMemPackmanager> m_manager;
};

}  // namespace

TEST_F(MemPackLuaTest, APackIsAnAssetAndItsMembersReadThroughTheFileSystem) {
  CMemPack* pack = m_manager->Load("MemPacks/Lua.mempack");
  EXPECT_EQ(m_manager->Find("mempacks/lua.mempack"), pack);
  SetGlobalObject("pack", *paLua::GetMemPackRecord(), pack);
  ASSERT_TRUE(paTestMemPackEnv::Wait(pack));

  EXPECT_TRUE(Returns("return pack:isLoaded(), pack:getName()", {true, "mempacks/lua.mempack"}));
  EXPECT_TRUE(Returns("local f = files:fopen('Scripts/A.lua') local text = f:read() f:close() return text",
                      {"line one\nline two\n"}));
  EXPECT_TRUE(Returns("local f = files:fopen('scripts/a.lua') local a, b = f:readLine(), f:readLine() "
                      "local c = f:readLine() f:close() return a, b, c",
                      {"line one", "line two", nullptr}));
  EXPECT_TRUE(Returns("return files:fexists('SCRIPTS/A.LUA'), files:fexists('scripts/none.lua')", {true, false}));
  // The manager has its collector and nothing else.
  EXPECT_TRUE(Returns("return type(CMemPackmanager.__gc), packs.load", {"function", nullptr}));
  ExpectErrors({{"CMemPack.isLoaded(packs)", "CIAsset expected"}});
}
