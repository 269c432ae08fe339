#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/types/lua_json.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_large_int.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

// A network user id as the "UserId" class holds it: the 64-bit id first,
// the valid flag after 32 bytes of identity.
struct TestUserId {
  uint64_t id;
  uint8_t rest[24];
  uint8_t valid;
};

constinit paLuaClassRecord s_userIdRecord;
constinit paLuaClassRecord s_opaqueRecord;

// toJson(t, keepEmpty): the unformatted JSON text, or nil.
int ToJsonText(lua_State* state) {
  cJSON* json = paLuaTableJson::ToJson(paLuaTable(state, 1), lua_toboolean(state, 2) != 0);
  if (!json) {
    lua_pushnil(state);
    return 1;
  }
  char* text = cJSON_PrintUnformatted(json);
  cJSON_Delete(json);
  lua_pushstring(state, text);
  cJSON_free(text);
  return 1;
}

// fromJson(text): a table filled through JsonCpp, or nil when the text is not
// JSON (the table passed as argument 2, when given, is the one filled).
int FromJsonText(lua_State* state) {
  size_t length = 0;
  const char* text = luaL_checklstring(state, 1, &length);
  if (lua_isnoneornil(state, 2)) lua_newtable(state);
  const int table = lua_istable(state, 2) ? 2 : lua_gettop(state);
  if (!paLuaTableJson::FillFromJsonText(text, length, state, table)) {
    lua_pushnil(state);
    return 1;
  }
  lua_pushvalue(state, table);
  return 1;
}

// fromCJson(text): a table filled from cJSON's parse of the text.
int FromCJsonText(lua_State* state) {
  cJSON* json = cJSON_Parse(luaL_checkstring(state, 1));
  lua_newtable(state);
  paLuaTableJson::FillFromJson(json, state, -1);
  cJSON_Delete(json);
  return 1;
}

// viaCJson(t): t converted to a cJSON tree and straight back to a new table.
int ViaCJson(lua_State* state) {
  cJSON* json = paLuaTableJson::ToJson(paLuaTable(state, 1), true);
  lua_newtable(state);
  paLuaTableJson::FillFromJson(json, state, -1);
  cJSON_Delete(json);
  return 1;
}

// userId(decimal text, valid): a new "UserId" object.
int NewUserId(lua_State* state) {
  void* storage = paLua::NewValueObject(state, &s_userIdRecord, sizeof(TestUserId), 0);
  TestUserId id{};
  id.id = strtoull(luaL_checkstring(state, 1), nullptr, 10);
  id.valid = lua_toboolean(state, 2) ? 1 : 0;
  memcpy(storage, &id, sizeof(id));
  return 1;
}

class LuaJsonTest : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterLargeInt(L);
    lua_settop(L, 0);

    s_userIdRecord.m_getSelf = paLuaClassRecord::getChecked;
    s_userIdRecord.m_size = sizeof(TestUserId);
    s_userIdRecord.m_alignment = 8;
    lua_pushlightuserdata(L, &s_userIdRecord);
    paLua::RegisterClass(L, "UserId", false);
    lua_setglobal(L, "UserId");

    lua_register(L, "toJson", ToJsonText);
    lua_register(L, "fromJson", FromJsonText);
    lua_register(L, "fromCJson", FromCJsonText);
    lua_register(L, "viaCJson", ViaCJson);
    lua_register(L, "userId", NewUserId);
  }
};

// ---------------------------------------------------------------------------
// Lua to JSON

TEST_F(LuaJsonTest, TablesConvertToArraysOrObjects) {
  struct Case {
    const char* table;
    bool keepEmpty;
    const char* json;  // "nil" for no item
  };
  const Case cases[] = {
      {"{}", true, "[]"},
      {"{}", false, "nil"},
      // Single precision inside arrays, 32-bit truncation inside objects.
      {"{1.5, 2}", false, "[1.5,2]"},
      {"{16777217}", false, "[16777216]"},
      {"{x = 1.5}", false, "{\"x\":1}"},
      {"{x = -2.7}", false, "{\"x\":-2}"},
      {"{x = 1e12}", false, "{\"x\":-2147483648}"},
      // Length 4, three pairs: an object keyed by the numbers' text.
      {"{1, 2, nil, 4}", false, "{\"1\":1,\"2\":2,\"4\":4}"},
      {"{[1.5] = 'x'}", false, "{\"1.5\":\"x\"}"},
      // Strings Lua reads as numbers are numbers.
      {"{'12', '12a'}", false, "[12,\"12a\"]"},
      {"{a = '12'}", false, "{\"a\":12}"},
      {"{b = '12a'}", false, "{\"b\":\"12a\"}"},
      {"{true, false}", false, "[true,false]"},
      {"{'he said \"hi\"\\n\\tback\\\\slash'}", false, "[\"he said \\\"hi\\\"\\n\\tback\\\\slash\"]"},
      // Empty tables nested inside are kept or left out with the flag.
      {"{{}, 1}", false, "[1]"},
      {"{{}, 1}", true, "[[],1]"},
      {"{a = {}}", false, "nil"},
      {"{a = {}}", true, "{\"a\":[]}"},
      {"{a = {1, 2, {b = true}}}", false, "{\"a\":[1,2,{\"b\":true}]}"},
      // Values and keys without a JSON form are left out.
      {"{print, 3}", false, "[3]"},
      {"{[true] = 1}", false, "nil"},
      {"{[true] = 1}", true, "{}"},
  };
  for (const Case& c : cases) {
    const std::string call = std::string("toJson(") + c.table + ", " + (c.keepEmpty ? "true" : "false") + ")";
    EXPECT_EQ(Eval(call.c_str()), c.json) << call;
  }
}

TEST_F(LuaJsonTest, UserIdsAreExactNumbersInArraysAndTextInObjects) {
  struct Case {
    const char* table;
    const char* json;
  };
  const Case cases[] = {
      {"{userId('9007199254740993', true)}", "[9007199254740993]"},
      {"{userId('18446744073709551615', true)}", "[18446744073709551615]"},
      {"{u = userId('76561198000000001', true)}", "{\"u\":\"76561198000000001\"}"},
      {"{u = userId('42', false)}", "{\"u\":\"<INVALID ID>\"}"},
  };
  for (const Case& c : cases) {
    const std::string call = std::string("toJson(") + c.table + ", false)";
    EXPECT_EQ(Eval(call.c_str()), c.json) << call;
  }
}

// A table's own "__pairs" decides what is converted; a bound object converts
// at the top through its "__pairs" and "__len", but inside a table only Lua
// tables nest.
TEST_F(LuaJsonTest, PairsMetamethodDrivesTheTraversal) {
  static int32_t s_opaqueObject = 0;
  s_opaqueRecord.m_getSelf = paLuaClassRecord::getChecked;
  lua_pushlightuserdata(L, &s_opaqueRecord);
  paLua::RegisterClass(L, "Opaque", false);
  lua_setglobal(L, "Opaque");
  paLua::PushObject(L, &s_opaqueRecord, &s_opaqueObject);
  lua_setglobal(L, "opaque");
  ASSERT_TRUE(Runs(R"(
    local rawPairs = pairs
    pairs = function(t)
      local mt = getmetatable(t)
      if mt and mt.__pairs then return mt.__pairs(t) end
      return rawPairs(t)
    end
    local source = {a = 1}
    proxy = setmetatable({}, {__pairs = function() return next, source, nil end})
    local items = {10, 20}
    rawset(Opaque, "__pairs", function() return next, items, nil end)
    rawset(Opaque, "__len", function() return 2 end)
  )"));
  EXPECT_EQ(Eval("toJson(proxy, false)"), "{\"a\":1}");
  EXPECT_EQ(Eval("toJson({p = proxy}, false)"), "{\"p\":{\"a\":1}}");
  EXPECT_EQ(Eval("toJson(opaque, false)"), "[10,20]");
  EXPECT_EQ(Eval("toJson({opaque, 1}, false)"), "[1]");
}

// A table that holds itself stops at the nesting limit instead of
// recursing without end.
TEST_F(LuaJsonTest, SelfReferenceStopsAtTheNestingLimit) {
  ASSERT_TRUE(Runs("loop = {1}; loop[2] = loop"));
  const std::string json = Eval("toJson(loop, false)");
  EXPECT_EQ(json.substr(0, 6), "[1,[1,");
  EXPECT_EQ(json.find('['), 0u);
}

// ---------------------------------------------------------------------------
// JSON to Lua, through both readers

TEST_F(LuaJsonTest, JsonFillsTablesThroughBothReaders) {
  // Each check runs against the table `t` read from `json`.
  struct Case {
    const char* json;
    const char* check;
  };
  const Case cases[] = {
      {"[1, null, 3]", "#t == 2 and t[1] == 1 and t[2] == 3"},
      {"{\"a\": null}", "next(t) == nil"},
      {"5", "next(t) == nil"},
      {"\"text\"", "next(t) == nil"},
      {"[]", "next(t) == nil"},
      {"{}", "next(t) == nil"},
      {"[true, false, 2.5, -7]", "t[1] == true and t[2] == false and t[3] == 2.5 and t[4] == -7"},
      {"{\"1\": \"one\"}", "t['1'] == 'one' and t[1] == nil"},
      {"{\"s\": \"a\\\"b\\n\\u00e9\\\\\"}", "t.s == 'a\"b\\n\\195\\169\\\\'"},
      {"{\"a\": [1, {\"b\": [true]}], \"c\": {}}", "t.a[1] == 1 and t.a[2].b[1] == true and next(t.c) == nil"},
      {"[9007199254740992]", "t[1] == 9007199254740992 and type(t[1]) == 'number'"},
  };
  for (const Case& c : cases) {
    for (const char* reader : {"fromJson", "fromCJson"}) {
      lua_pushstring(L, c.json);
      lua_setglobal(L, "json");
      const std::string chunk = std::string("local t = ") + reader + "(json); assert(" + c.check + ")";
      EXPECT_TRUE(Runs(chunk.c_str())) << reader << " " << c.json;
    }
  }
}

TEST_F(LuaJsonTest, LargeIntegersReadExactlyAndWriteBack) {
  ASSERT_TRUE(Runs(R"(
    t = fromJson('[9007199254740993, -9007199254740993, 9223372036854775807, 1, 2.5, {"id": 76561198000000001}]')
  )"));
  EXPECT_EQ(Eval("t[1]"), "9007199254740993");
  EXPECT_EQ(Eval("t[2]"), "-9007199254740993");
  EXPECT_EQ(Eval("t[3]"), "9223372036854775807");
  EXPECT_EQ(Eval("type(t[4])"), "number");
  EXPECT_EQ(Eval("toJson(t, false)"),
            "[9007199254740993,-9007199254740993,9223372036854775807,1,2.5,{\"id\":76561198000000001}]");
  // A signed 64-bit value cannot hold ids above its range: the nearest double.
  EXPECT_EQ(Eval("type(fromJson('[18446744073709551615]')[1])"), "number");
}

// Raw integer items made by the Lua side come back exactly from a cJSON tree.
TEST_F(LuaJsonTest, CJsonTreesKeepRawIntegersExact) {
  EXPECT_EQ(Eval("viaCJson({userId('9007199254740993', true)})[1]"), "9007199254740993");
  EXPECT_EQ(Eval("viaCJson({LargeInt.FromLowHigh(LargeInt.FromNumber(1), LargeInt.FromNumber(1))})[1]"),
            "4294967297");
  EXPECT_EQ(Eval("viaCJson({a = {1.5, 'x'}}).a[2]"), "x");
}

TEST_F(LuaJsonTest, InvalidJsonLeavesTheTableAlone) {
  const char* texts[] = {"[1,", "{\"a\":1} x", "", "{'a':1}", "[1,]", "{\"a\" 1}", "[1] // note"};
  for (const char* text : texts) {
    lua_pushstring(L, text);
    lua_setglobal(L, "json");
    EXPECT_TRUE(
        Runs("local t = {keep = true}; assert(fromJson(json, t) == nil); assert(t.keep and next(t, 'keep') == nil)"))
        << text;
  }
}

}  // namespace
