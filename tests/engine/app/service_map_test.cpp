#include "engine/app/service_map.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/app/frame_timer.h"
#include "engine/app/game_engine_object.h"
#include "engine/app/service_getters.h"
#include "engine/core/io/local_file_system.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

TEST(ServiceMap, SetReplacesInPlaceAndFindSeesNullEntries) {
  paServiceMap map;
  int a = 0;
  int b = 0;
  map.Set("gpu", &a);
  map.Set(paString::FromCString("gpu"), &b);  // same key: value replaced, no second entry
  map.Set("tilde", nullptr);
  EXPECT_EQ(map.GetCount(), 2);
  EXPECT_EQ(map.Find("gpu"), &b);
  EXPECT_TRUE(map.Contains("tilde"));
  EXPECT_EQ(map.Find("tilde"), nullptr);
  EXPECT_FALSE(map.Contains("window"));
  EXPECT_EQ(map.Find(nullptr), nullptr);
  map.Clear();
  EXPECT_EQ(map.GetCount(), 0);
  EXPECT_FALSE(map.Contains("gpu"));
}

TEST(ServiceMapDeathTest, InsertingPastTheReserveStops) {
  paServiceMap map;
  for (int32_t i = 0; i < paServiceMap::kCapacity; ++i) map.Set(("service" + std::to_string(i)).c_str(), nullptr);
  map.Set("service0", &map);  // a known key still fits
  EXPECT_EQ(map.GetCount(), paServiceMap::kCapacity);
  EXPECT_DEATH(map.Set("oneTooMany", nullptr), "");
}

TEST(ServiceGetters, RowsHaveUniqueKeysAndGetters) {
  std::set<std::string> keys;
  std::set<std::string> getters;
  for (int32_t i = 0; i < kServiceGetterCount; ++i) {
    keys.insert(paGetServiceGetters()[i].key);
    getters.insert(paGetServiceGetters()[i].getter);
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(kServiceGetterCount));
  EXPECT_EQ(getters.size(), static_cast<size_t>(kServiceGetterCount));
  EXPECT_EQ(keys.count("lua") + keys.count("tilde") + keys.count("environment"), 0u);
}

// Every bound class, an engine object as the global "engine", and a map
// built over a frame timer and a local file system.
class ServiceMapLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("engine", *paLua::GetGameEngineRecord(), &m_engine);
  }

  bool Build(void* networkHud = nullptr) {
    m_map.Set("frameTimer", &m_timer);
    if (networkHud) m_map.Set("networkHud", networkHud);
    return paBuildServiceMap(L, m_map, paServiceMapRoots{&m_host, nullptr, &m_switches}, &m_files);
  }

  CGameEngine m_engine;
  CFrameTimer m_timer;
  paLocalFileSystem m_files;
  int m_switches = 0;
  paServiceMap m_map;
};

TEST_F(ServiceMapLuaTest, TheMapHoldsEveryServiceKeyAndTheGivenFileSystem) {
  const int top = lua_gettop(L);
  ASSERT_TRUE(Build());
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(m_map.GetCount(), 98);  // three roots and 95 rows: no network HUD
  EXPECT_EQ(m_map.Find("lua"), &m_host);
  EXPECT_TRUE(m_map.Contains("tilde"));
  EXPECT_EQ(m_map.Find("environment"), &m_switches);
  EXPECT_EQ(m_map.Find("file"), static_cast<CFileSystem*>(&m_files));
  EXPECT_EQ(m_map.Find("frameTimer"), &m_timer);
  for (const char* absent : {"proxyControlManager", "qrsync", "debugCommandHandler", "autotestTraversal"}) {
    EXPECT_TRUE(m_map.Contains(absent)) << absent;
    EXPECT_EQ(m_map.Find(absent), nullptr) << absent;
  }
  EXPECT_FALSE(m_map.Contains("networkHud"));
}

TEST_F(ServiceMapLuaTest, GettersAnswerTheServiceFixedAtBuildOrNil) {
  ASSERT_TRUE(Build());
  CFrameTimer later;
  m_map.Set("frameTimer", &later);  // not seen by the getter
  SetGlobalObject("timer", *paLua::GetFrameTimerRecord(), &m_timer);
  ExpectTrue({
      "engine:getFrameTimer() == timer",
      "engine:getFrameTimer(1, 'x', {}) == timer",
      "engine.getFrameTimer() == timer",  // arguments, self included, are ignored
      "engine:getFileSystem() ~= nil",
      "engine:getProxyControlManager() == nil",
      "engine:getQrsync() == nil",
      "engine.getNetworkHud == nil",
  });
  // Every row's getter is a method of every engine object.
  for (int32_t i = 0; i < kServiceGetterCount; ++i) {
    const paServiceGetter& row = paGetServiceGetters()[i];
    const std::string expected = row.onlyWhenPresent ? "nil" : "function";
    EXPECT_EQ(Eval(std::string("type(CGameEngine.") + row.getter + ")"), expected) << row.getter;
  }
}

TEST_F(ServiceMapLuaTest, TheNetworkHudRowExistsOnlyWithTheHud) {
  int hud = 0;
  ASSERT_TRUE(Build(&hud));
  EXPECT_EQ(m_map.GetCount(), 99);
  EXPECT_EQ(m_map.Find("networkHud"), &hud);
  EXPECT_EQ(Eval("type(engine:getNetworkHud())"), "userdata");
}

TEST_F(ServiceMapLuaTest, AServiceWhoseClassIsNotBoundAnswersNilAndFailsTheBuild) {
  int window = 0;
  m_map.Set("window", &window);  // "CWindow" has no Lua class in this program
  EXPECT_FALSE(Build());
  EXPECT_EQ(m_map.Find("window"), &window);
  EXPECT_EQ(Eval("engine:getWindow()"), "nil");
  EXPECT_EQ(Eval("engine:getFrameTimer() ~= nil"), "true");
}

}  // namespace
