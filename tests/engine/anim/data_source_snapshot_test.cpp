#include "engine/anim/data_source_snapshot.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/anim/data_source_snapshot_lua.h"
#include "engine/anim/tetrahedraliser.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

class DataSourceSnapshotTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }
};

TEST_F(DataSourceSnapshotTest, ScriptsReadTheRecordThroughAReference) {
  CDataSourceSnapshot record;
  EXPECT_EQ(record.m_animationId, -1);
  EXPECT_EQ(record.m_blendOrder, -127);
  EXPECT_FALSE(record.HasJointClass());
  SetGlobalObject("d", *paLua::GetDataSourceSnapshotRecord(), &record);

  EXPECT_TRUE(Returns("return d.animationId, d.playRate, d.time, d.weight, d.blendOrder, d.jointClass",
                      {-1, 1.0, 0.0, 0.0, -127, nullptr}));
  // A reference: reads show the record's current contents.
  record = {12, 0.5f, 1.25f, 0.75f, 3, 0xDEADBEEFu};
  EXPECT_TRUE(Returns("return d.animationId, d.playRate, d.time, d.weight, d.blendOrder, d.jointClass",
                      {12, 0.5, 1.25, 0.75, 3, 3735928559.0}));
  ExpectErrors({{"d.weight = 1", "weight"}, {"d.jointClass = 1", "jointClass"}, {"CDataSourceSnapshot()", "CDataSourceSnapshot"}});
}

TEST_F(DataSourceSnapshotTest, TheTetrahedraliserBinderIsInTheBindingList) {
  const int32_t index = paLua::GetTetrahedraliserBindingIndex();
  ASSERT_GE(index, 0);
  ASSERT_LT(index, paLuaBindingList::GetCount());
  EXPECT_TRUE(paLuaBindingList::HasRun(index));
  EXPECT_TRUE(Returns("return type(CTetrahedraliser.debugRender), CTetrahedraliser.__gc ~= nil", {"function", true}));
  ExpectErrors({{"CTetrahedraliser.debugRender({}, frame())", "CTetrahedraliser"}});
}

}  // namespace
