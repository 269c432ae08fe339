#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <lua.hpp>

#include "engine/luabind/lua_test_fixture.h"
#include "engine/save/save_list_results.h"
#include "engine/save/save_lua_classes.h"

namespace {

// What the tests put in a list, as a listing would.
struct ItemFields {
  const char* mountName;
  bool valid;
  int64_t utc;
  const char* subTitle;
};

void Fill(CSaveListResults& results, std::initializer_list<ItemFields> items) {
  for (const ItemFields& fields : items) {
    CSaveListItemDescriptor* item = results.AppendItem();
    ASSERT_NE(item, nullptr);
    item->m_mountName = paString::FromCString(fields.mountName);
    item->m_valid = fields.valid;
    item->m_utc.m_seconds = fields.utc;
    item->m_subTitle = paString::FromCString(fields.subTitle);
  }
}

// Valid first, newest first in each group.
TEST(SaveListResultsTest, SortPutsValidFirstThenNewest) {
  CSaveListResults results;
  Fill(results, {{"a", true, 10, ""}, {"b", false, 50, ""}, {"c", true, 30, ""}, {"d", false, -5, ""},
                 {"e", true, INT64_MIN, ""}});
  results.Sort();
  const char* expected[] = {"c", "a", "e", "b", "d"};
  ASSERT_EQ(results.GetCount(), 5);
  for (int32_t i = 0; i < 5; ++i) EXPECT_STREQ(results.GetItem(i)->m_mountName.GetText(), expected[i]) << i;
}

// The results object is made by Lua and filled here, as the listing job
// fills the caller's object.
class SaveListResultsLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunAllBinders();
  }

  CSaveListResults& MakeResults(std::initializer_list<ItemFields> items) {
    EXPECT_TRUE(Runs("r = CSaveListResults()"));
    lua_getglobal(L, "r");
    CSaveListResults& results = paLuaStack<CSaveListResults&>::Get(L, -1);
    lua_pop(L, 1);
    Fill(results, items);
    return results;
  }
};

TEST_F(SaveListResultsLuaTest, FreshObjectsAreEmpty) {
  ExpectTexts({
      {"CSaveListResults():getFileListCount()", "0"},
      {"CSaveListResults().firstUnusedIndex", ""},
      {"tostring(CSaveListResults().freeSpaceKB)", "0"},
      {"CSaveListResults().filesIgnoredDueToOwnership", "0"},
      {"#CSaveListResults().debugFileList", "0"},
      {"local i = CSaveListItemDescriptor() return i.mountName .. tostring(i.valid) .. i.version", "false0"},
  });
}

TEST_F(SaveListResultsLuaTest, SortSearchAndCountFromLua) {
  MakeResults({{"Career000", true, 10, "Week 3"},
               {"Career001", false, 50, "Season Completed"},
               {"Career002", true, 30, "complete"},
               {"Career003", true, 20, "Complete"}});
  EXPECT_EQ(Eval("r:getIncompleteFileListCount()"), "2");
  ASSERT_TRUE(Runs("r:sortList()"));
  EXPECT_TRUE(Returns(R"(
    local t = {}
    for i = 1, r:getFileListCount() do
      local item = r:getFileListItem(i)
      t[i] = item.mountName .. ":" .. tostring(item.utc)
    end
    return table.concat(t, " ")
  )",
                      {"Career002:30 Career003:20 Career000:10 Career001:50"}));
  EXPECT_TRUE(Returns(R"(
    local item, index = r:getFileListItemWithMountName("Career000")
    return item.mountName, index, item == r:getFileListItem(3)
  )",
                      {"Career000", 3, true}));
  // No values at all for a miss (nor for another case of the name).
  EXPECT_TRUE(Returns("return select('#', r:getFileListItemWithMountName('Career9'))", {0}));
  EXPECT_TRUE(Returns("return select('#', r:getFileListItemWithMountName('career000'))", {0}));
  EXPECT_TRUE(Returns("local a, b = r:getFileListItemWithMountName('x') return a, b", {nullptr, nullptr}));
}

// Removal moves the later items down; a view shows whatever its place holds.
TEST_F(SaveListResultsLuaTest, RemoveMovesLaterItemsDown) {
  MakeResults({{"a", true, 1, ""}, {"b", true, 2, ""}, {"c", true, 3, ""}});
  ASSERT_TRUE(Runs("first = r:getFileListItem(1) r:removeItemFromList(1)"));
  ExpectTexts({
      {"r:getFileListCount()", "2"},
      {"r:getFileListItem(1).mountName", "b"},
      {"first.mountName", "b"},
      {"r:getFileListItem(2).mountName", "c"},
  });
  EXPECT_TRUE(Returns(R"(
    local list = r.debugFileList
    return #list, list[1].mountName, list[2].mountName, list[2] == r:getFileListItem(2)
  )",
                      {2, "b", "c", true}));
}

TEST_F(SaveListResultsLuaTest, SpaceFiguresAreLargeInts) {
  CSaveListResults& results = MakeResults({});
  results.m_requiredSpaceKB = 64;
  ASSERT_TRUE(Runs("r.freeSpaceKB = LargeInt.FromLowHigh(LargeInt.FromNumber(5), LargeInt.FromNumber(2))"));
  EXPECT_EQ(results.m_freeSpaceKB, (int64_t{2} << 32) + 5);
  ExpectTexts({
      {"tostring(r.freeSpaceKB)", "8589934597"},
      {"tostring(r.requiredSpaceKB)", "64"},
  });
  // A later listing overwrites it.
  results.m_freeSpaceKB = INT64_MAX;
  EXPECT_EQ(Eval("tostring(r.freeSpaceKB)"), "9223372036854775807");
}

// Indexes outside 1 to the count, wrong types, and writes to read-only
// properties are Lua errors; none reaches outside the list.
TEST_F(SaveListResultsLuaTest, RefusalsAreLuaErrors) {
  MakeResults({{"a", true, 1, ""}, {"b", true, 2, ""}});
  ASSERT_TRUE(Runs("empty = CSaveListResults()"));
  ExpectErrors({
      {"r:getFileListItem(0)", "index out of range (the list holds 2 items)"},
      {"r:getFileListItem(3)", "index out of range"},
      {"r:getFileListItem(-1)", "index out of range"},
      {"r:getFileListItem('x')", "number expected"},
      {"r:removeItemFromList(0)", "index out of range"},
      {"r:removeItemFromList(3)", "index out of range"},
      {"empty:getFileListItem(1)", "index out of range (the list holds 0 items)"},
      {"empty:removeItemFromList(1)", "index out of range"},
      {"r.freeSpaceKB = 5", "LargeInt expected"},
      {"r.firstUnusedIndex = '001'", "isn't a property"},
      {"r:getFileListItem(1).title = 'x'", "isn't a property"},
      {"CSaveListResults.getFileListCount(CSaveDescriptor())", "CSaveListResults expected"},
  });
  EXPECT_EQ(Eval("r:getFileListCount()"), "2");
}

// A view keeps its results alive; a view whose place lost its item, or whose
// results a script destroyed, is a Lua error rather than a read of freed
// memory.
TEST_F(SaveListResultsLuaTest, StaleViewsAreLuaErrors) {
  MakeResults({{"a", true, 1, ""}, {"b", true, 2, ""}});
  ASSERT_TRUE(Runs("kept = r:getFileListItem(2) r = nil collectgarbage() collectgarbage()"));
  EXPECT_EQ(Eval("kept.mountName"), "b");

  MakeResults({{"a", true, 1, ""}, {"b", true, 2, ""}});
  ASSERT_TRUE(Runs("last = r:getFileListItem(2) r:removeItemFromList(1)"));
  EXPECT_TRUE(Fails("return last.mountName", "CSaveListItemDescriptor expected"));
  EXPECT_EQ(Eval("r:getFileListItem(1).mountName"), "b");

  MakeResults({{"a", true, 1, ""}});
  ASSERT_TRUE(Runs("view = r:getFileListItem(1) CSaveListResults.__gc(r)"));
  EXPECT_TRUE(Fails("return view.mountName", "CSaveListItemDescriptor expected"));
  EXPECT_TRUE(Fails("return r:getFileListCount()", "CSaveListResults expected"));
  ASSERT_TRUE(Runs("view, r = nil, nil collectgarbage() collectgarbage()"));
}

// Engine code that is about to grow a list scripts have read lets go of the
// views first: growth may move the items.
TEST_F(SaveListResultsLuaTest, ForgetItemViewsBeforeGrowth) {
  CSaveListResults& results = MakeResults({{"a", true, 1, ""}});
  ASSERT_TRUE(Runs("view = r:getFileListItem(1)"));
  paLua::ForgetItemViews(L, results);
  Fill(results, {{"b", true, 2, ""}, {"c", true, 3, ""}, {"d", true, 4, ""}});
  EXPECT_TRUE(Fails("return view.mountName", "CSaveListItemDescriptor expected"));
  EXPECT_EQ(Eval("r:getFileListItem(1).mountName"), "a");
}

}  // namespace
