#include "engine/assets/asset_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "asset_test_support.h"

namespace {

class AssetManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(m_manager.UnloadAll(true)); }

  paTestAssetScript& Script() { return m_scripts.emplace_back(); }
  paTestAsset* Add(const char* key, paTestAssetScript& script) {
    auto* asset = new paTestAsset(script, &m_log);
    EXPECT_EQ(m_manager.AddAsset(paString::FromCString(key), asset), asset);
    return asset;
  }
  CAssetBase* Find(const char* key) { return m_manager.FindAndReference(paString::FromCString(key)); }
  void Pump() {
    m_manager.Update(paTime(0));
    m_manager.RunRenderThreadBinds(paTime(0));
  }

  std::deque<paTestAssetScript> m_scripts;
  std::vector<std::string> m_log;
  paTestAssetListener m_listener;
  paAssetManager m_manager{"Game", nullptr, nullptr, nullptr, nullptr, &m_listener};
};

// ---------------------------------------------------------------------------
// Loading in two phases

TEST_F(AssetManagerTest, AnAssetIsPolledThenBoundThenReadyAndAnnounced) {
  paTestAssetScript& script = Script();
  script.polls = {0, 0, 1};
  script.binds = {0, 1};
  paTestAsset* asset = Add("models/a.model#Model", script);
  EXPECT_EQ(asset->GetState(), CAssetBase::kLoading);
  EXPECT_EQ(asset->GetReferenceCount(), 2);  // the registrant and the queue
  EXPECT_EQ(asset->GetFileName().GetText(), std::string("models/a.model"));
  EXPECT_EQ(m_manager.GetPendingLoadCount(), 1);

  m_manager.Update(paTime(0));  // no limit: until the Finalize queue is empty
  EXPECT_EQ(script.pollCount, 3);
  EXPECT_EQ(asset->GetState(), CAssetBase::kLoading);
  EXPECT_EQ(m_manager.GetPendingLoadCount(), 0);
  EXPECT_TRUE(m_manager.HasPendingLoads()) << "waiting in the Binding queue";
  EXPECT_FALSE(asset->IsFinishedLoading());

  m_manager.RunRenderThreadBinds(paTime(0));
  EXPECT_EQ(script.bindCount, 2);
  EXPECT_TRUE(asset->IsReadyForUse());
  EXPECT_EQ(script.loadedCount, 1);
  EXPECT_EQ(asset->GetReferenceCount(), 1);
  EXPECT_FALSE(m_manager.HasPendingLoads());
  EXPECT_EQ(m_listener.events, std::vector<std::string>{"loaded models/a.model#Model"});

  EXPECT_TRUE(m_manager.ReleaseAsset(asset));
  EXPECT_TRUE(script.destroyed);
  EXPECT_EQ(script.unloadCount, 1);
  EXPECT_EQ(m_manager.GetAssetCount(), 0);
  EXPECT_EQ(m_listener.events.back(), "released models/a.model#Model");
}

TEST_F(AssetManagerTest, AnAssetThatIsNotReadyWaitsBehindTheOthers) {
  paTestAssetScript& slow = Script();
  slow.polls = {0, 0, 1};
  Add("b", Script());
  Add("c", Script());
  Add("slow", slow);  // new assets join at the head: slow is stepped first
  m_manager.Update(paTime(0));
  EXPECT_EQ(m_log, (std::vector<std::string>{"slow", "c", "b", "slow", "slow"}));
}

TEST_F(AssetManagerTest, PollAnsweringThreeEndsThePassAndLeavesTheQueue) {
  paTestAssetScript& leaving = Script();
  leaving.polls = {3};
  Add("other", Script());
  paTestAsset* asset = Add("leaving", leaving);
  m_manager.Update(paTime(0));
  EXPECT_EQ(m_log, std::vector<std::string>{"leaving"});
  EXPECT_FALSE(asset->IsQueued());
  EXPECT_EQ(asset->GetState(), CAssetBase::kLoading);
  m_manager.Update(paTime(0));
  EXPECT_EQ(m_log, (std::vector<std::string>{"leaving", "other"}));
  m_manager.RunRenderThreadBinds(paTime(0));
  // The leaving asset still holds the queue's reference; release it here so
  // that UnloadAll finds nothing pending.
  EXPECT_FALSE(m_manager.ReleaseAsset(asset));
  EXPECT_TRUE(m_manager.ReleaseAsset(asset));
  m_manager.Update(paTime(0));  // an empty queue resets its counter
  EXPECT_FALSE(m_manager.HasPendingLoads());
}

TEST_F(AssetManagerTest, TheBudgetIsCheckedBeforeEachStep) {
  std::vector<paTestAssetScript*> scripts;
  for (const char* key : {"a", "b", "c"}) {
    paTestAssetScript& script = Script();
    script.pollTime = std::chrono::milliseconds(30);
    scripts.push_back(&script);
    Add(key, script);
  }
  // One slow step overruns a 10 ms budget; the next check stops the pass.
  m_manager.Update(paTime(10000));
  EXPECT_EQ(m_log.size(), 1u);
  // A budget of 0 runs until the queue is empty.
  m_manager.Update(paTime(0));
  EXPECT_EQ(m_log.size(), 3u);
  EXPECT_EQ(m_manager.GetPendingLoadCount(), 0);
  m_manager.RunRenderThreadBinds(paTime(0));
  for (paTestAssetScript* script : scripts) EXPECT_EQ(script->loadedCount, 1);
}

TEST_F(AssetManagerTest, FailedStepsLeaveTheAssetFailedWithOnlyItsRegistrant) {
  struct Case {
    const char* what;
    int32_t begin;
    std::vector<int32_t> polls;
    std::vector<int32_t> binds;
  };
  const Case cases[] = {
      {"BeginLoad", 0, {1}, {1}},
      {"PollLoad", 1, {0, 5}, {1}},
      {"ContinueLoad", 1, {1}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paTestAssetScript& script = Script();
    script.begin = c.begin;
    script.polls = c.polls;
    script.binds = c.binds;
    paTestAsset* asset = Add(c.what, script);
    Pump();
    Pump();
    EXPECT_EQ(asset->GetState(), CAssetBase::kFailed);
    EXPECT_TRUE(asset->IsFinishedLoading());
    EXPECT_FALSE(asset->IsQueued());
    EXPECT_EQ(asset->GetReferenceCount(), 1);
    EXPECT_FALSE(m_manager.HasPendingLoads());
    EXPECT_EQ(script.loadedCount, 0);
    CAssetBase* found = Find(c.what);
    EXPECT_EQ(found, asset) << "a failed asset stays registered";
    EXPECT_FALSE(m_manager.ReleaseAsset(asset));
    EXPECT_TRUE(m_manager.ReleaseAsset(asset));
    EXPECT_TRUE(script.destroyed);
  }
  for (const std::string& event : m_listener.events) EXPECT_EQ(event.rfind("released ", 0), 0u) << event;
}

// ---------------------------------------------------------------------------
// Owners and unloading

TEST_F(AssetManagerTest, ReleasingAQueuedAssetLeavesItToTheQueue) {
  paTestAssetScript& script = Script();
  paTestAsset* asset = Add("queued", script);
  EXPECT_FALSE(m_manager.ReleaseAsset(asset));
  EXPECT_EQ(asset->GetReferenceCount(), 1);
  EXPECT_FALSE(script.destroyed);
  Pump();  // the binding completes and the queue's release is the last
  EXPECT_TRUE(script.destroyed);
  EXPECT_EQ(script.loadedCount, 1);
  EXPECT_EQ(m_listener.events, (std::vector<std::string>{"loaded queued", "released queued"}));
  EXPECT_EQ(Find("queued"), nullptr);
}

TEST_F(AssetManagerTest, AnAssetWhoseUnloadRefusesStaysFindableWithNoOwners) {
  paTestAssetScript& script = Script();
  script.unload = 0;
  paTestAsset* asset = Add("kept", script);
  Pump();
  EXPECT_FALSE(m_manager.ReleaseAsset(asset));
  EXPECT_FALSE(script.destroyed);
  EXPECT_EQ(asset->GetReferenceCount(), 0);
  EXPECT_EQ(m_listener.events.back(), "released kept");
  EXPECT_EQ(Find("kept"), asset);
  EXPECT_EQ(asset->GetReferenceCount(), 1);
  script.unload = 1;
  EXPECT_TRUE(m_manager.ReleaseAsset(asset));
  EXPECT_TRUE(script.destroyed);
}

TEST_F(AssetManagerTest, UnloadAllDestroysWhatHasNoOwnersOrEverythingWhenForced) {
  paTestAssetScript& owned = Script();
  paTestAssetScript& ownerless = Script();
  ownerless.unload = 0;
  paTestAsset* ownedAsset = Add("owned", owned);
  paTestAsset* ownerlessAsset = Add("ownerless", ownerless);
  Pump();
  EXPECT_FALSE(m_manager.ReleaseAsset(ownerlessAsset));

  EXPECT_FALSE(m_manager.UnloadAll(false));
  EXPECT_TRUE(ownerless.destroyed);
  EXPECT_EQ(ownerless.unloadCount, 1) << "destroyed directly, not unloaded again";
  EXPECT_FALSE(owned.destroyed);
  EXPECT_EQ(m_manager.GetAssetCount(), 0);
  EXPECT_EQ(Find("owned"), nullptr);

  // The key taken again by a new asset is not the old asset's to remove.
  paTestAssetScript& newer = Script();
  paTestAsset* newerAsset = Add("owned", newer);
  EXPECT_TRUE(m_manager.ReleaseAsset(ownedAsset));
  EXPECT_TRUE(owned.destroyed);
  EXPECT_EQ(Find("owned"), newerAsset);

  EXPECT_TRUE(m_manager.UnloadAll(true));
  EXPECT_TRUE(newer.destroyed);
  EXPECT_EQ(newer.unloadCount, 0);
  EXPECT_EQ(m_manager.GetAssetCount(), 0);
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(AssetManagerTest, KeysAreInternedAndFoundByIdentityParentFirst) {
  Add("textures/court.tex#Blob", Script());
  Pump();
  const paString key = paAssetManager::MakeKey("textures/court.tex", paString::FromCString("#Blob"));
  CAssetBase* found = m_manager.FindAndReference(key);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetKey(), key);
  EXPECT_EQ(found->GetReferenceCount(), 2);
  EXPECT_EQ(Find("textures/court.tex#Model"), nullptr);
  EXPECT_FALSE(m_manager.ReleaseAsset(found));

  paAssetManager parent("Parent", nullptr, nullptr, nullptr, nullptr, nullptr);
  paTestAssetScript parentScript;
  auto* shadow = new paTestAsset(parentScript);
  parent.AddAsset(key, shadow);
  m_manager.SetParent(&parent);
  EXPECT_EQ(m_manager.FindAndReference(key), shadow);
  m_manager.SetParent(nullptr);
  EXPECT_TRUE(parent.UnloadAll(true));

  const std::string longName(300, 'n');
  EXPECT_EQ(paAssetManager::MakeKey(longName.c_str(), key).GetLength(), paAssetManager::kKeyCapacity);
}

TEST_F(AssetManagerTest, ShortNameIsTheTextAfterTheLastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"a/b/c.tex#Blob", "c.tex"}, {"c.tex", "c.tex"}, {"a/b/#Blob", "a/b"}, {"/", ""}, {"#Blob", ""}};
  for (const auto& [key, expected] : cases) {
    SCOPED_TRACE(key);
    paTestAsset* asset = Add(key, Script());
    EXPECT_EQ(std::string(asset->GetShortName().GetText()), expected);
  }
}

// ---------------------------------------------------------------------------
// Waits

TEST_F(AssetManagerTest, WaitsOnTheOwnerThreadPumpTheQueues) {
  paTestAssetScript& first = Script();
  first.polls = {0, 0, 0, 1};
  paTestAssetScript& second = Script();
  second.binds = {0, 0, 1};
  paTestAsset* firstAsset = Add("first", first);
  Add("second", second);
  m_manager.WaitUntilLoaded(firstAsset);
  EXPECT_TRUE(firstAsset->IsReadyForUse());
  m_manager.WaitForAll();
  EXPECT_EQ(second.loadedCount, 1);
  EXPECT_FALSE(m_manager.HasPendingLoads());
}

TEST_F(AssetManagerTest, WaitsOnAnotherThreadOnlySleepOrCallBack) {
  paTestAssetScript& script = Script();
  script.polls = {0, 0, 0, 0, 1};
  paTestAsset* asset = Add("awaited", script);
  std::atomic<bool> done{false};
  std::atomic<int32_t> callbacks{0};
  std::thread waiter([&] {
    m_manager.WaitUntilLoaded(asset);
    m_manager.WaitForAll(
        [](void* count) {
          ++*static_cast<std::atomic<int32_t>*>(count);
          platform::Sleep(1);
        },
        &callbacks);
    done = true;
  });
  const uint32_t owner = platform::GetCurrentThreadId();
  while (!done) {
    m_manager.Update(paTime(1000));
    m_manager.RunRenderThreadBinds(paTime(1000));
    platform::Sleep(1);
  }
  waiter.join();
  EXPECT_TRUE(asset->IsReadyForUse());
  for (uint32_t thread : script.pollThreads) EXPECT_EQ(thread, owner) << "only the owner steps the queues";
}

}  // namespace
