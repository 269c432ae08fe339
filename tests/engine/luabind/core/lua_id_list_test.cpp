#include <gtest/gtest.h>

#include "engine/core/containers/id_set.h"
#include "engine/luabind/core/lua_id_list.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

class LuaIdListTest : public LuaTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar(paLua::RegisterIdList);
    RunRegistrar(paLua::RegisterIdSet);
    RunRegistrar(paLua::RegisterIdManager);
  }
};

// Concatenates what a generic for loop over `iterator` yields, "a:b" a step.
constexpr const char* kCollect =
    "function collect(f, s, c) local out = {} "
    "for a, b in f, s, c do out[#out + 1] = tostring(a) .. ':' .. tostring(b) end "
    "return table.concat(out, ' ') end ";

TEST_F(LuaIdListTest, ListKeepsSortedOrderWithDuplicates) {
  ASSERT_TRUE(Runs(std::string(kCollect) +
                   "l = CIdList() l:insert(9) l:activateId(3) l:registerId(5) l:insert(3)"));
  ExpectTexts({{"tostring(l)", "[3][3][5][9]"},
               {"l.count", "4"},
               {"l:indexOf(3)", "1"},
               {"l:indexOf(4)", "0"},
               {"l:at(4)", "9"},
               {"l:getFetchSize()", "144"}});
  ASSERT_TRUE(Runs("l:remove(3) l:deactivateId(42)"));
  ExpectTexts({{"tostring(l)", "[3][5][9]"},
               {"collect(l:iter())", "0:3 1:5 2:9"},
               {"l:contains(5)", "true"},
               {"l:contains(nil)", "false"},
               // 261 low bits are 5; 133 and -1 name no identifier.
               {"l:contains(261)", "true"},
               {"l:contains(133)", "false"}});

  // No identifier is stored as 128: it sorts last and reads back as nil.
  ASSERT_TRUE(Runs("l:insert(nil) l:insert(-4)"));
  ExpectTexts({{"l:at(4)", "nil"}, {"l.count", "5"}, {"l:indexOf(nil)", "4"}, {"l:contains(nil)", "false"}});

  ASSERT_TRUE(Runs("a = CIdList() a:insert(3) a:insert(5) b = CIdList() b:insert(7) b:insert(5) b:insert(7) "
                   "a:insertFrom(b) c = a:clone() a:clear() d = CIdList() d:copy(c) d:copy(d) "
                   "s = c:getIdSet()"));
  ExpectTexts({{"tostring(c)", "[3][5][7]"},
               {"tostring(d)", "[3][5][7]"},
               {"a.count", "0"},
               {"tostring(a)", ""},
               {"getmetatable(a).__towatch(a)", "[]"},
               {"getmetatable(c).__towatch(c)", "[3][5][7]"},
               {"tostring(s)", "[3][5][7]"},
               {"collect(a:iter())", ""}});
}

// A list holds 128 identifiers; a 129th, a position outside 1 .. count and
// an insertFrom that cannot fit whole are the script's errors, the list kept.
TEST_F(LuaIdListTest, ListBoundsAreLuaErrors) {
  ASSERT_TRUE(Runs("full = CIdList() for i = 0, 127 do full:insert(i) end "
                   "two = CIdList() two:insert(200) two:insert(1)"));
  ExpectErrors({{"full:insert(1)", "the identifier list is full"},
                {"CIdList():at(1)", "the identifier list is empty"},
                {"full:at(0)", "expected an integer from 1 to 128"},
                {"full:at(129)", "expected an integer from 1 to 128"}});
  // 1 is held already; 128 (from 200) is not and has no room.
  ExpectErrors({{"full:insertFrom(two)", "the identifier list is full"}});
  ExpectTexts({{"full.count", "128"}, {"full:at(128)", "127"}, {"full:at(1)", "0"}});
}

TEST_F(LuaIdListTest, SetBitsAcrossWords) {
  ASSERT_TRUE(Runs(std::string(kCollect) +
                   "s = CIdSet() s:insert(127) s:insert(32) s:activateId(0) s:registerId(31) s:insert(nil) "
                   "s:insert(128) s:insert(-3)"));
  ExpectTexts({{"s:count()", "4"},
               {"table.concat(s:getIds(), ',')", "0,31,32,127"},
               {"tostring(s)", "[0][31][32][127]"},
               {"getmetatable(s).__towatch(s)", "[0][31][32][127]"},
               {"collect(s:iter())", "0:0 31:31 32:32 127:127"},
               {"s:contains(32)", "true"},
               {"s:contains(nil)", "false"},
               {"s:getFetchSize()", "16"}});
  lua_getglobal(L, "s");
  const auto* set = static_cast<const CIdSet*>(paLua::ToObjectHeader(L, -1)->m_object);
  lua_pop(L, 1);
  EXPECT_EQ(set->m_words[0], 0x80000001u);
  EXPECT_EQ(set->m_words[1], 1u);  // bit 0 of word 1 holds 32
  EXPECT_EQ(set->m_words[3], 0x80000000u);

  ASSERT_TRUE(Runs("t = CIdSet() t:setAll() t:remove(5) t:deactivateId(nil) u = t:clone() t:clear() "
                   "v = CIdSet() v:copy(s) v:printIds()"));
  ExpectTexts({{"u:count()", "127"},
               {"u:contains(5)", "false"},
               {"t:isEmpty()", "true"},
               {"tostring(t)", ""},
               {"collect(t:iter())", ""},
               {"tostring(v)", "[0][31][32][127]"}});
}

// Plain values and "__pairs" walks alike; bits set before stay set.
TEST_F(LuaIdListTest, SetFromValuesUsesPairs) {
  ASSERT_TRUE(Runs("s = CIdSet() s:insert(100) s:setFromValues({ a = 4, b = 9, 2 }) "
                   "local hidden = { 60, 61 } "
                   "local proxy = setmetatable({}, { __pairs = function(t) return next, hidden, nil end }) "
                   "p = CIdSet() p:insert(1) p:setFromValues(proxy)"));
  ExpectTexts({{"tostring(s)", "[2][4][9][100]"}, {"tostring(p)", "[1][60][61]"}});
  ExpectErrors({{"CIdSet():setFromValues(3)", "table expected"}});
}

TEST_F(LuaIdListTest, ManagerHandsOut128Identifiers) {
  EXPECT_TRUE(Returns("local m = CIdManager() local got = {} "
                      "for i = 1, 130 do got[i] = m:allocateId() end "
                      "local ok = true for i = 1, 128 do ok = ok and got[i] == i - 1 end "
                      "return ok, got[128], got[129], got[130]",
                      {true, 127, nullptr, nullptr}));
}

}  // namespace
