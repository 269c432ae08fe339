#include "engine/luabind/types/string_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/luabind/lua_test_fixture.h"

namespace {

class StringListTest : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    RunRegistrar(paLua::RegisterStringList);
  }
};

TEST_F(StringListTest, MembersAddTestAndRemove) {
  EXPECT_EQ(Eval("local l = CStringList(2); l:add('a'); l:add('a'); l:add('b') "
                 "return #l.debugDict .. tostring(l:contains('a')) .. tostring(l:contains('c'))"),
            "2truefalse");
  EXPECT_EQ(Eval("local l = CStringList(2); l:add('a'); l:add('b'); l:remove('a'); l:remove('zz') "
                 "return tostring(l:contains('a')) .. tostring(l:contains('b')) .. #l.debugDict"),
            "falsetrue1");
  EXPECT_EQ(Eval("return #CStringList(4).debugDict"), "0");
  EXPECT_EQ(Eval("local l = CStringList(3); l:add('x'); l:add('y'); local t = l.debugDict; table.sort(t) "
                 "return table.concat(t, ',')"),
            "x,y");
  // Clearing keeps the capacity: the list takes as many members again.
  EXPECT_EQ(Eval("local l = CStringList(2); l:add('a'); l:add('b'); l:clear() "
                 "local empty = #l.debugDict; l:add('c'); l:add('d') return empty .. #l.debugDict"),
            "02");
  // A larger reservation keeps the members.
  EXPECT_EQ(Eval("local l = CStringList(2); l:add('a'); l:add('b'); l:reserve(10) "
                 "for i = 1, 8 do l:add('n' .. i) end "
                 "return tostring(l:contains('a') and l:contains('b')) .. #l.debugDict"),
            "true10");
}

TEST_F(StringListTest, CapacityIsEnforced) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"local l = CStringList(2); l:add('a'); l:add('b'); l:add('c')", "full"},
      {"local l = CStringList(0); l:add('a')", "full"},
      {"local l = CStringList(3); l:add('a'); l:add('b'); l:reserve(1)", "below the member count"},
      {"local l = CStringList(3); l:add('a'); l:reserve(0)", "below the member count"},
      {"CStringList(-1)", "capacity out of range"},
      {"CStringList(4294967296)", "capacity out of range"},
      {"CStringList()", "number expected"},
      {"CStringList(1):reserve(-5)", "capacity out of range"},
      {"CStringList(1):add({})", "string expected"},
      {"CStringList(1).add(CVector, 'a')", "CStringList"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
  // A refused add leaves the list as it was; a present member is no new one.
  EXPECT_EQ(Eval("local l = CStringList(1); l:add('a'); local ok = pcall(l.add, l, 'b'); l:add('a') "
                 "return tostring(ok) .. #l.debugDict .. tostring(l:contains('b'))"),
            "false1false");
}

TEST_F(StringListTest, MembersAreReleasedWithTheList) {
  const paString probe = paString::FromCString("string-list-probe");
  const int32_t base = probe.GetReferenceCount();
  EXPECT_TRUE(Runs("l = CStringList(2); l:add('string-list-probe')"));
  EXPECT_EQ(probe.GetReferenceCount(), base + 1);
  EXPECT_TRUE(Runs("l:remove('string-list-probe')"));
  EXPECT_EQ(probe.GetReferenceCount(), base);
  // A refused add and a failed argument read keep no reference either.
  EXPECT_TRUE(Runs("local full = CStringList(0); assert(not pcall(full.add, full, 'string-list-probe')); "
                   "assert(not pcall(l.contains, {}, 'string-list-probe'))"));
  FullGc();
  EXPECT_EQ(probe.GetReferenceCount(), base);
  EXPECT_TRUE(Runs("l:add('string-list-probe'); l = nil"));
  FullGc();
  EXPECT_EQ(probe.GetReferenceCount(), base);
}

}  // namespace
