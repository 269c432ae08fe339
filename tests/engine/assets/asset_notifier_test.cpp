#include "engine/assets/asset_notifier.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/assets/asset_join.h"
#include "engine/assets/asset_load_monitor.h"
#include "engine/luabind/lua_instance.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

struct TestAsset final : CIAsset {
  explicit TestAsset(const char* name) : name(name) {}
  bool IsFinishedLoading() override { return finished; }
  const char* GetName() override { return name; }
  const char* name;
  bool finished = false;
};

// Native callbacks append "<letter>" (loaded) or "~<letter>" (cancelled).
struct Log {
  std::string text;
};
struct Tag {
  Log* log;
  char letter;
};
void Loaded(CIAsset*, void* user) {
  auto* tag = static_cast<Tag*>(user);
  tag->log->text += tag->letter;
}
void Cancelled(const void*, void* user) {
  auto* tag = static_cast<Tag*>(user);
  tag->log->text += std::string("~") + tag->letter;
}

class AssetNotifierTest : public ::testing::Test {
 protected:
  void Add(TestAsset& asset, Tag& tag) { m_notifier.AddCallback("test", &asset, Loaded, Cancelled, &tag); }

  paAssetNotifier m_notifier;
  Log m_log;
  Tag m_a{&m_log, 'A'}, m_b{&m_log, 'B'}, m_c{&m_log, 'C'};
};

TEST_F(AssetNotifierTest, ChainsRunAfterTheirFirstRecordAndCountObjects) {
  TestAsset first("first"), second("second");
  Add(first, m_a);
  Add(first, m_b);
  Add(first, m_c);
  Add(second, m_a);
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 4);
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 2) << "objects, not records";
  ASSERT_TRUE(m_notifier.JoinIncrement(nullptr));
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 3) << "plus the join total";

  EXPECT_EQ(m_notifier.OnAssetLoaded(&first), 3);
  EXPECT_EQ(m_log.text, "ACB");
  EXPECT_EQ(m_notifier.OnAssetLoaded(&first), 0) << "the chain ran once";
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 1);

  m_notifier.JoinDecrement(nullptr);
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 1);
}

TEST_F(AssetNotifierTest, FinishedObjectsRunAtOnceAndReleasesRunOnlyCancels) {
  TestAsset done("done"), dropped("dropped");
  done.finished = true;
  Add(done, m_a);
  EXPECT_EQ(m_log.text, "A");
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 0) << "not kept";
  m_notifier.OnAssetReleased(&done);
  EXPECT_EQ(m_log.text, "A") << "its cancel is never called";

  m_log.text.clear();
  Add(dropped, m_a);
  Add(dropped, m_b);
  Add(dropped, m_c);
  m_notifier.OnAssetReleased(&dropped);
  EXPECT_EQ(m_log.text, "~A~C~B") << "cancels in chain order, no load callback";
  EXPECT_EQ(m_notifier.OnAssetLoaded(&dropped), 0);
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 0);
}

TEST_F(AssetNotifierTest, FlushDropsEveryChainWithoutCallingAnything) {
  TestAsset assets[3] = {TestAsset("a"), TestAsset("b"), TestAsset("c")};
  for (TestAsset& asset : assets) {
    Add(asset, m_a);
    Add(asset, m_b);
  }
  m_notifier.FlushPendingLoads();
  EXPECT_EQ(m_log.text, "");
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 0);
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 0);
  EXPECT_EQ(m_notifier.GetPeakRecordsInUse(), 6);
  for (TestAsset& asset : assets) EXPECT_EQ(m_notifier.OnAssetLoaded(&asset), 0);
}

TEST_F(AssetNotifierTest, LoadMonitorSumsItsSources) {
  struct Source final : paAssetLoadSource {
    int32_t GetPendingLoadCount() override { return pending; }
    void PrintPendingLoads() override { ++printed; }
    void FlushPendingLoads() override {}
    const char* GetName() override { return "source"; }
    int32_t pending = 0;
    int32_t printed = 0;
  } idle, busy;
  busy.pending = 4;
  CAssetLoadMonitor monitor;
  ASSERT_TRUE(monitor.Add(&m_notifier));
  ASSERT_TRUE(monitor.Add(&idle));
  EXPECT_FALSE(monitor.Add(nullptr));
  EXPECT_FALSE(monitor.HasPendingLoads());
  ASSERT_TRUE(monitor.Add(&busy));
  TestAsset asset("a");
  Add(asset, m_a);
  EXPECT_EQ(monitor.GetPendingLoadCount(), 5);
  EXPECT_TRUE(monitor.HasPendingLoads());
  monitor.PrintPendingLoads();
  EXPECT_EQ(busy.printed, 1);
  EXPECT_EQ(idle.printed, 0) << "only sources with loads pending";
  m_notifier.FlushPendingLoads();
}

// ---------------------------------------------------------------------------
// From Lua

class AssetNotifierLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
    SetGlobalObject("notifier", *paLua::GetAssetNotifierRecord(), &m_notifier);
    SetGlobalObject("monitor", *paLua::GetAssetLoadMonitorRecord(), &m_monitor);
    for (TestAsset* asset : {&m_first, &m_second, &m_done}) {
      paLuaStack<CIAsset*>::Push(L, asset);
      lua_setglobal(L, asset->name);
    }
    m_done.finished = true;
    ASSERT_TRUE(m_monitor.Add(&m_notifier));
    ASSERT_TRUE(Runs("log = '' function note(text) return function() log = log .. text end end"));
  }
  void TearDown() override {
    m_notifier.FlushPendingLoads();
    LuaTest::TearDown();
  }

  paAssetNotifier m_notifier;
  CAssetLoadMonitor m_monitor;
  TestAsset m_first{"first"}, m_second{"second"}, m_done{"done"};
};

TEST_F(AssetNotifierLuaTest, CallbacksFromScriptsFollowTheChainRules) {
  ASSERT_TRUE(Runs(R"(
    first:addCallback(notifier, note('A'), note('~A'))
    notifier:addCallback(first, note('B'), nil, 'named')
    notifier:addCallback(first, note('C'), note('~C'))
    second:addCallback(notifier, note('D'), note('~D'))
    done:addCallback(notifier, note('now'), note('never'))
  )"));
  EXPECT_EQ(Eval("log"), "now");
  EXPECT_EQ(Eval("monitor:getPendingLoadCount()"), "2");
  EXPECT_EQ(Eval("monitor:pendingLoads()"), "true");
  EXPECT_EQ(m_notifier.OnAssetLoaded(&m_first), 3);
  EXPECT_EQ(Eval("log"), "nowACB");
  m_notifier.OnAssetReleased(&m_second);
  EXPECT_EQ(Eval("log"), "nowACB~D");
  EXPECT_EQ(Eval("monitor:pendingLoads()"), "false");
  EXPECT_TRUE(Runs("monitor:printPendingLoads() monitor:startLoadTransition('x') monitor:endLoadTransition()"));

  ExpectErrors({{"first:addCallback(notifier, 5)", "function expected"},
                {"first:addCallback(notifier, note('x'), 'no')", "function expected"},
                {"notifier:addCallback(first, {})", "function expected"},
                {"notifier:addCallback(first, note('x'), nil, {})", "string expected"},
                {"notifier:addCallback(notifier, note('x'))", "CIAsset expected"}});
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 0) << "refused calls keep nothing";
}

TEST_F(AssetNotifierLuaTest, CallbacksAddedWhileRunningRunOrStartANewChain) {
  ASSERT_TRUE(Runs(R"(
    notifier:addCallback(first, function()
      log = log .. 'outer'
      notifier:addCallback(first, note('+inner'))
    end)
  )"));
  m_notifier.OnAssetLoaded(&m_first);
  EXPECT_EQ(Eval("log"), "outer") << "not finished yet: a new chain";
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 1);
  m_first.finished = true;
  EXPECT_EQ(m_notifier.OnAssetLoaded(&m_first), 1);
  EXPECT_EQ(Eval("log"), "outer+inner");
}

TEST_F(AssetNotifierLuaTest, RefusalsPastTheLimitsAreLuaErrors) {
  // Each level adds the next from inside a callback run at once; the level
  // past the limit is refused, and the one beneath it sees the error.
  ASSERT_TRUE(Runs(R"(
    depth, refusal = 0, nil
    local function nest()
      depth = depth + 1
      local ok, err = pcall(notifier.addCallback, notifier, done, nest)
      if not ok and not refusal then refusal = err end
    end
    notifier:addCallback(done, nest)
  )"));
  EXPECT_EQ(Eval("depth"), "8");
  EXPECT_NE(Eval("refusal").find("nested more than 8 deep"), std::string::npos);
  EXPECT_EQ(paAssetNotifier::GetDepth(), 0);

  ASSERT_TRUE(Runs("for i = 1, 8192 do notifier:addCallback(first, note('x')) end"));
  EXPECT_TRUE(Fails("notifier:addCallback(second, note('y'))", "8192 callbacks are waiting already"));
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 1);
  EXPECT_EQ(m_notifier.OnAssetLoaded(&m_first), 8192);
}

TEST_F(AssetNotifierLuaTest, LoadingRefsShowTheChains) {
  ASSERT_TRUE(Runs(R"(
    first:addCallback(notifier, note('A'), note('~A'))
    first:addCallback(notifier, note('B'))
    second:addCallback(notifier, note('C'))
    refs = notifier.loadingRefs
  )"));
  ExpectTexts({{"refs.count", "2"},
               {"refs:get(done)", "nil"},
               {"select('#', refs:at(done))", "0"},
               {"type(refs:get(first).callbackClosureRef)", "function"},
               {"type(refs:get(first).cancelCallbackClosureRef)", "function"},
               {"refs:get(first).next.next", "nil"},
               {"refs:get(first).next.cancelCallbackClosureRef", "nil"},
               {"refs:get(first).alias", ""},
               {"type(refs:get(first).callbackFn)", "userdata"},
               {"refs:get(second).userdata == nil", "false"},
               {"refs.asTable[first] == refs:get(first)", "true"},
               {"refs:insert(done, refs:get(first))", "false"}});
  EXPECT_TRUE(Runs(R"(
    local seen = 0
    for object, record in refs:iter() do
      assert(refs:get(object) == record)
      seen = seen + 1
    end
    assert(seen == 2)
    refs:clear()
  )"));
  EXPECT_EQ(m_notifier.GetRecordsInUse(), 0) << "clear gives the records back";
  EXPECT_EQ(Eval("log"), "") << "and calls nothing";
}

TEST_F(AssetNotifierLuaTest, JoinCountsWithAndWithoutNames) {
  ASSERT_TRUE(Runs(R"(
    notifier:assetJoinIncrement()
    notifier:assetJoinIncrement('menu')
    notifier:assetJoinIncrement('menu')
    notifier:assetJoinIncrement(7)
  )"));
  ExpectTexts({{"notifier.luaAssetJoinsCount", "4"},
               {"notifier.luaAssetJoinsCountDict.count", "1"},
               {"notifier.luaAssetJoinsCountDict:get('menu')", "2"}});
  EXPECT_EQ(m_notifier.GetPendingLoadCount(), 4);
  ASSERT_TRUE(Runs(R"(
    notifier:assetJoinDecrement('menu')
    notifier:assetJoinDecrement('menu')
    notifier:assetJoinDecrement('unknown')
  )"));
  ExpectTexts({{"notifier.luaAssetJoinsCount", "1"},
               {"notifier.luaAssetJoinsCountDict:get('menu')", "nil"},
               {"notifier.luaAssetJoinsCountDict:get('unknown')", "nil"}});
}

TEST_F(AssetNotifierLuaTest, HoldsKeepTheirJoinUntilReleased) {
  const int32_t freeSlots = paLua::GetFreeInstanceSlotCount();
  ASSERT_TRUE(Runs(R"(
    join = CJoin(notifier, 'menu')
    local music = CHold(join, 'music')
    local art = CHold(join, 'art')
    assert(music.identifier == 'menu->music' and join.holdsWaiting == 2)
    assert(join.assetNotifier == notifier and not join.cancelled)
    holds = setmetatable({music, art}, {__mode = 'v'})
  )"));
  FullGc();
  ExpectTexts({{"#holds", "2"}, {"join:hasHoldsWaiting()", "true"}});

  // Only the holds keep the join: it survives its script's last reference.
  ASSERT_TRUE(Runs("weakJoin = setmetatable({join}, {__mode = 'v'}) join = nil"));
  FullGc();
  EXPECT_EQ(Eval("weakJoin[1].identifier"), "menu");

  ASSERT_TRUE(Runs(R"(
    local j = weakJoin[1]
    j:releaseHold(holds[1])
    assert(holds[1].identifier == '' and j.holdsWaiting == 1 and not j.cancelled)
    j:cancelHold(holds[2])
    assert(j.cancelled and not j:hasHoldsWaiting())
  )"));
  ExpectErrors({{"weakJoin[1]:releaseHold(holds[1])", "released already"},
                {"weakJoin[1]:cancelHold(holds[2])", "released already"},
                {"CHold(notifier, 'x')", "CJoin expected"}});
  FullGc();
  EXPECT_EQ(Eval("#holds + #weakJoin"), "0") << "released: collected with their scripts' references";
  EXPECT_EQ(paLua::GetFreeInstanceSlotCount(), freeSlots);
}

}  // namespace
