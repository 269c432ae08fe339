#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core_bindings_fixture.h"
#include "engine/core/text/string_table_test_support.h"
#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_record.h"

namespace {

class StringTableTest : public CoreBindingsTest {
 protected:
  void SetUp() override {
    CoreBindingsTest::SetUp();
    // An odd number of strings leaves the offsets unaligned, as in real data.
    m_table = paTestPackStringTable({"alpha", "beta", "", "h\xC3\xA9llo", "beta"});
    m_empty = paTestPackStringTable({});
    SetGlobalObject("st", *paLua::GetStringTableU16Record(), m_table.data());
    SetGlobalObject("empty", *paLua::GetStringTableU16Record(), m_empty.data());
  }
  std::vector<unsigned char> m_table;
  std::vector<unsigned char> m_empty;
};

TEST_F(StringTableTest, LooksUpByIndexAndText) {
  struct Case {
    const char* chunk;
    const char* expected;
  };
  const Case cases[] = {
      {"return st:getCount() .. ',' .. empty:getCount()", "5,0"},
      {"return st:get(0) .. st:get(1) .. '[' .. st:get(2) .. ']'", "alphabeta[]"},
      {"return st:get(3) == 'h\\195\\169llo'", "true"},
      {"return st:find('beta')", "1"},  // the first of two equal entries
      {"return st:find('h\\195\\169llo')", "3"},
      {"return st:find('')", "2"},
      {"return st:find('gamma') .. ',' .. empty:find('alpha')", "-1,-1"},
      {"return st:find('Alpha')", "-1"},  // hashes keep case
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.chunk), c.expected) << c.chunk;
}

TEST_F(StringTableTest, BadIndexesRaise) {
  struct Case {
    const char* chunk;
    const char* message;
  };
  const Case cases[] = {
      {"st:get(5)", "index out of range (0 to 4)"}, {"st:get(-1)", "index out of range"},
      {"st:get(1e20)", "index out of range"},       {"st:get(0/0)", "index out of range"},
      {"empty:get(0)", "index out of range"},       {"st:get('x')", "number expected"},
      {"st:find({})", "string expected"},           {"st.getCount(Time())", "CStringTableU16"},
      {"CStringTableU16()", "attempt to call"},
  };
  for (const Case& c : cases) EXPECT_TRUE(Fails(c.chunk, c.message)) << c.chunk;
}

using StringHashTest = CoreBindingsTest;

TEST_F(StringHashTest, GivesTheInternedHashAsTenDigits) {
  EXPECT_EQ(Eval("return CStringHash.getStringHash('abc')"), "4223119408");
  EXPECT_EQ(Eval("return CStringHash.getStringHash('')"), "1552874934");
  EXPECT_EQ(Eval("return CStringHash:getStringHash('abc')"), "4223119408");
  // Leading zeros are kept: find a text whose hash has fewer than ten digits.
  EXPECT_EQ(Eval("for i = 1, 100000 do local h = CStringHash.getStringHash('k' .. i) "
                 "  if #h ~= 10 then return 'bad' end "
                 "  if h:sub(1, 1) == '0' then return 'ok' end "
                 "end return 'none'"),
            "ok");
  // Only the first 128 bytes count.
  EXPECT_EQ(Eval("local base = string.rep('x', 128) "
                 "return CStringHash.getStringHash(base .. 'a') == "
                 "CStringHash.getStringHash(base .. 'bb')"),
            "true");
  EXPECT_TRUE(Fails("CStringHash.getStringHash()", "string expected"));
}

TEST_F(StringHashTest, TheBindingListRegistersEveryCoreBinding) {
  paLuaBindingList::ResetRunFlags();
  lua_newtable(L);
  lua_setglobal(L, "utf8");
  lua_pushnil(L);
  lua_setglobal(L, "fnvHashU32");
  lua_newtable(L);
  paLuaBindingList::RunAll(L);
  for (const char* name : {"Time", "CTime", "CTimer", "CStringTableU16", "CStringHash"}) {
    lua_getfield(L, -1, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
  EXPECT_EQ(Eval("return type(fnvHashU32) .. type(utf8.sub) .. type(utf8.truncate)"), "functionfunctionfunction");
}

}  // namespace
