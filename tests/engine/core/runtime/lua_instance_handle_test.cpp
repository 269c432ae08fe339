#include "engine/core/runtime/lua_instance_handle.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/runtime/lua_ref.h"
#include "engine/core/runtime/lua_instance_test_support.h"

TEST(LuaInstanceHandle, FirstHolderRetainsAndLastHolderReleasesThenDestroys) {
  paCountingInstance object;
  {
    paLuaInstanceHandle first(&object);
    EXPECT_EQ(object.GetHolderCount(), 1);
    {
      paLuaInstanceHandle second(first);
      paLuaInstanceHandle third;
      third = second;
      third = third;  // assigning a handle its own object keeps it held
      EXPECT_EQ(object.GetHolderCount(), 3);
      paLuaInstanceHandle moved(std::move(third));
      EXPECT_EQ(object.GetHolderCount(), 3);
      EXPECT_EQ(third.Get(), nullptr);
    }
    EXPECT_EQ(object.GetHolderCount(), 1);
    EXPECT_EQ(object.retains, 1);
    EXPECT_EQ(object.releases, 0);
  }
  EXPECT_EQ(object.GetHolderCount(), 0);
  EXPECT_EQ(object.releases, 1);
  EXPECT_EQ(object.destroys, 1);
}

TEST(LuaInstanceHandle, AnObjectLuaStillHasIsReleasedButNotDestroyed) {
  paCountingInstance object(/*hasLuaValue=*/true);
  paLuaInstanceHandle handle(&object);
  handle.Reset();
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(object.releases, 1);
  EXPECT_EQ(object.destroys, 0);
  handle.Reset();  // a null holder does nothing
  EXPECT_EQ(object.releases, 1);
}

TEST(LuaInstanceHandle, ReassigningMovesTheHolderToTheNewObject) {
  paCountingInstance a;
  paCountingInstance b;
  paLuaInstanceHandle handle(&a);
  handle = paLuaInstanceHandle(&b);
  EXPECT_EQ(a.GetHolderCount(), 0);
  EXPECT_EQ(a.destroys, 1);
  EXPECT_EQ(b.GetHolderCount(), 1);
  EXPECT_EQ(b.retains, 1);
}

namespace {

int g_released[4];
int g_releasedCount;

void RecordRelease(int32_t reference) { g_released[g_releasedCount++] = reference; }

}  // namespace

TEST(LuaRef, ReleaseGoesThroughTheInstalledReleaserOnce) {
  g_releasedCount = 0;
  paLuaRef::InstallReleaser(nullptr);
  {
    paLuaRef early(5);
    early.Release();  // no bridge yet: the reference is only forgotten
    EXPECT_EQ(early.Get(), -1);
  }
  EXPECT_EQ(g_releasedCount, 0);

  paLuaRef::InstallReleaser(RecordRelease);
  {
    paLuaRef kept(7);
    paLuaRef other(9);
    other = std::move(kept);  // 9 goes, 7 moves
    EXPECT_FALSE(kept.IsSet());
    other.Release();
    other.Release();
    paLuaRef none;
  }
  paLuaRef::InstallReleaser(nullptr);
  ASSERT_EQ(g_releasedCount, 2);
  EXPECT_EQ(g_released[0], 9);
  EXPECT_EQ(g_released[1], 7);
}
