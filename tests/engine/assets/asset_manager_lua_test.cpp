#include <gtest/gtest.h>

#include <deque>

#include "asset_test_support.h"
#include "engine/assets/asset_manager.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

class AssetManagerLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("assets", *paLua::GetAssetManagerRecord(), &m_manager);
  }
  void TearDown() override {
    EXPECT_TRUE(m_manager.UnloadAll(true));
    LuaTest::TearDown();
  }
  paTestAsset* AddGlobal(const char* global, const char* key, paTestAssetScript& script) {
    auto* asset = new paTestAsset(script);
    m_manager.AddAsset(paString::FromCString(key), asset);
    SetGlobalObject(global, *paLua::GetAssetBaseRecord(), static_cast<CAssetBase*>(asset));
    return asset;
  }

  std::deque<paTestAssetScript> m_scripts;
  paAssetManager m_manager{"Game", nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(AssetManagerLuaTest, AssetsAnswerTheirNamesStateAndOwners) {
  paTestAssetScript& script = m_scripts.emplace_back();
  script.binds = {0, 1};
  paTestAsset* asset = AddGlobal("a", "sets/court/net.tex#Blob", script);
  ExpectTexts({{"a:getFilename()", "sets/court/net.tex"},
               {"a:getAssetName()", "sets/court/net.tex#Blob"},
               {"a:getName()", "sets/court/net.tex#Blob"},
               {"a:getShortName()", "net.tex"},
               {"a:isReadyForUse()", "false"},
               {"a:isFinishedLoading()", "false"},
               {"a:isLoaded()", "false"}});
  EXPECT_TRUE(Returns("assets:update() return assets:pendingLoads()", {true}));  // still binding
  EXPECT_TRUE(Runs("assets:renderThreadBind(0)"));
  EXPECT_TRUE(Returns("return a:isReadyForUse(), a:isFinishedLoading(), assets:pendingLoads()", {true, true, false}));

  EXPECT_TRUE(Runs("a:addReference()"));
  EXPECT_EQ(asset->GetReferenceCount(), 2);
  EXPECT_TRUE(Returns("return a:unload()", {false}));
  EXPECT_TRUE(Returns("return a:unload()", {true}));
  EXPECT_TRUE(script.destroyed);
  // The Lua object of the destroyed asset is dead, not dangling.
  EXPECT_TRUE(Fails("a:getFilename()", "CAssetBase expected"));
}

TEST_F(AssetManagerLuaTest, ScriptsDriveTheManager) {
  paTestAssetScript& slow = m_scripts.emplace_back();
  slow.polls = {0, 0, 1};
  paTestAssetScript& refusing = m_scripts.emplace_back();
  refusing.unload = 0;
  AddGlobal("slow", "slow", slow);
  paTestAsset* kept = AddGlobal("kept", "kept", refusing);
  EXPECT_TRUE(Runs("calls = 0 assets:waitForAll(function() calls = calls + 1 end)"));
  EXPECT_EQ(Eval("calls"), "1");
  EXPECT_EQ(slow.loadedCount, 1);
  EXPECT_TRUE(Runs("assets:printInfo() assets:renderThreadBind(Time(5)) assets:waitForAll()"));

  // An asset left with no references, and one over-released by a script.
  EXPECT_TRUE(Returns("return kept:unload()", {false}));
  EXPECT_TRUE(Fails("kept:unload()", "has no references left"));
  EXPECT_EQ(kept->GetReferenceCount(), 0);
  EXPECT_TRUE(Returns("return assets:unloadAll(false, 'ignored')", {false}));  // slow is still owned
  EXPECT_TRUE(refusing.destroyed);
  EXPECT_FALSE(slow.destroyed);
  EXPECT_TRUE(Fails("kept:isLoaded()", "CIAsset expected"));
  EXPECT_TRUE(Returns("return slow:unload()", {true}));

  EXPECT_TRUE(Runs("assets:setLockdown(true)"));
  EXPECT_TRUE(m_manager.IsLockedDown());
  EXPECT_TRUE(Runs("assets:setLockdown(nil)"));
  EXPECT_FALSE(m_manager.IsLockedDown());
  ExpectErrors({{"assets:waitForAll(5)", "function expected"},
                {"assets:renderThreadBind('x')", "Time expected"},
                {"CAssetManager.update(5)", "CAssetManager expected"}});
}

}  // namespace
