#include "engine/render/prop_animation_snapshot.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/luabind/lua_test_fixture.h"

namespace {

class PropAnimationSnapshotTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

TEST(PropAnimationSnapshot, StartsEmptyWithClearedRecordsAndFormatsBoth) {
  CPropAnimationSnapshot snapshot;
  EXPECT_EQ(snapshot.m_count, 0);
  EXPECT_EQ(snapshot.m_capacity, 2);
  paFixedString text;
  snapshot.FormatDebugString(text);
  EXPECT_STREQ(text.c_str(), "id: 0  weight: 0.000000  order: 0,   id: 0  weight: 0.000000  order: 0");
  snapshot.m_records[0] = {7, 1.0f, 0.5f, 0.25f, -3, 0};
  snapshot.m_records[1] = {-1, 1.0f, 0.0f, 1.0f, 2, 0};
  snapshot.FormatDebugString(text);
  EXPECT_STREQ(text.c_str(), "id: 7  weight: 0.250000  order: -3,   id: -1  weight: 1.000000  order: 2");
}

TEST_F(PropAnimationSnapshotTest, AnimGettersReferToTheRecordsInside) {
  ASSERT_TRUE(Runs("s = CPropAnimationSnapshot()"));
  // Both records, whatever the count; the same Lua value on every read.
  ExpectTrue({"rawequal(s.anim0, s.anim0)", "rawequal(s.anim1, s.anim1)", "not rawequal(s.anim0, s.anim1)"});
  EXPECT_TRUE(Returns("local a = s.anim1 return a.animationId, a.playRate, a.time, a.weight, a.blendOrder",
                      {0, 0.0, 0.0, 0.0, 0}));
  EXPECT_TRUE(Returns("return s:getDebugString()", {"id: 0  weight: 0.000000  order: 0,   id: 0  weight: 0.000000  order: 0"}));
  ExpectErrors({
      {"s.anim0 = s.anim1", "attempt to set anim0, which isn't a property"},
      {"s.anim0.animationId = 3", "animationId"},
  });
  // The class table has no getter step of its own.
  EXPECT_TRUE(Returns("return CPropAnimationSnapshot.anim0", {nullptr}));
}

TEST_F(PropAnimationSnapshotTest, AGetterOnAnythingElseIsTheClassTypeError) {
  // The getter itself, taken from the class's getter table.
  ASSERT_TRUE(Runs("get0 = CPropAnimationSnapshot.__propget.anim0"));
  ExpectErrors({{"get0({})", "CPropAnimationSnapshot"},
                {"get0(CDataSourceSnapshot)", "CPropAnimationSnapshot"},
                {"get0(nil)", "CPropAnimationSnapshot"}});
}

TEST_F(PropAnimationSnapshotTest, ARecordReferenceOutlivesNoStorage) {
  // Only the record reference is kept; the snapshot's own value is dropped.
  ASSERT_TRUE(Runs("local s = CPropAnimationSnapshot() a = s.anim1 s = nil"));
  FullGc();
  FullGc();
  ASSERT_TRUE(Runs("collectgarbage() collectgarbage()"));
  // The record still reads its snapshot's data (the sanitizer build would
  // report a read of freed storage).
  EXPECT_TRUE(Returns("return a.animationId, a.weight", {0, 0.0}));
  // Once the reference goes too, both are collected.
  ASSERT_TRUE(Runs("a = nil collectgarbage() collectgarbage()"));
}

}  // namespace
