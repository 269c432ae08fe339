#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/types/lua_json.h"

#include <cjson/cJSON.h>
#include <gtest/gtest.h>
#include <json/json.h>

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

// toJson(t, keepEmpty): the unformatted JSON text, or nil; a failed
// conversion is raised in the calling script, as a binder does.
int ToJsonText(lua_State* state) {
  paLuaErrorText error;
  cJSON* json = paLua::ToJson(paLuaTable(state, 1), lua_toboolean(state, 2) != 0, &error);
  if (!error.IsEmpty()) return luaL_error(state, "%s", error.c_str());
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
  if (!paLua::FillFromJsonText(text, length, state, table)) {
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
  paLua::FillFromJson(json, state, -1);
  cJSON_Delete(json);
  return 1;
}

// viaCJson(t): t converted to a cJSON tree and straight back to a new table.
int ViaCJson(lua_State* state) {
  cJSON* json = paLua::ToJson(paLuaTable(state, 1), true);
  lua_newtable(state);
  paLua::FillFromJson(json, state, -1);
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

// A table on its own path is a cycle: the conversion stops with a Lua error,
// raised in the script that asked for it. The same table in two places is
// written twice; tables that repeat each other cannot expand past the budget.
TEST_F(LuaJsonTest, CyclesAndRunawayRepeatsAreLuaErrors) {
  ASSERT_TRUE(Runs(R"(
    direct = {1}; direct[2] = direct
    local a, b = {}, {}; a.b = b; b.list = {1, a}; indirect = a
    viaPairs = setmetatable({}, {__pairs = function(t) return next, {x = t}, nil end})
    shared = {1, 2}; siblings = {shared, {shared}, k = shared}
    doubling = {1}; for i = 1, 40 do doubling = {doubling, doubling} end
    deep = {}; for i = 1, 999 do deep = {deep} end
    deeper = {deep}
  )"));
  ExpectErrors({
      {"toJson(direct, true)", "a table holds itself"},
      {"toJson(indirect, true)", "a table holds itself"},
      {"toJson({p = viaPairs}, true)", "a table holds itself"},
      {"toJson(doubling, true)", "shared tables repeat more than 65536 values"},
      {"toJson(deeper, true)", "tables nested more than 1000 deep"},
  });
  // A script can catch it, and the state is usable after it.
  EXPECT_EQ(Eval("select('#', pcall(toJson, direct, true)) .. toJson({1}, true)"), "2[1]");
  // The tree under the root is written once per place it appears.
  EXPECT_TRUE(Runs("local t = fromJson(toJson(siblings, false)) "
                   "assert(t['1'][2] == 2 and t['2'][1][2] == 2 and t.k[1] == 1)"));
  EXPECT_EQ(Eval("toJson({shared, shared}, false)"), "[[1,2],[1,2]]");
  // The deepest nesting allowed goes out and reads back.
  ASSERT_TRUE(Runs("local text = toJson(deep, true); local t = fromJson(text); local n = 1 "
                   "while t[1] do t = t[1]; n = n + 1 end; assert(n == 1000, n)"));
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

// What the JSON grammar forbids is refused, whatever the reader behind it
// would take; nothing is half-read into the table.
TEST_F(LuaJsonTest, InvalidJsonLeavesTheTableAlone) {
  const std::string texts[] = {
      // Structure, trailing bytes and comments.
      "[1,", "{\"a\":1} x", "", " ", "{'a':1}", "[1,]", "{\"a\" 1}", "{\"a\":1,}", "[1]]", "{} {}", "[1] // note",
      "/* c */ []", "\xEF\xBB\xBF[]", "[1 2]", "{1:2}", "[NaN]", "[Infinity]", "[-Infinity]", "[nul]",
      // Numbers.
      "-", "[-]", "+1", "[+1]", "01", "[-01]", "[00]", "[1.]", "[.5]", "[1e]", "[1e+]", "[0x10]", "[- 1]",
      // Strings: raw control characters, bad escapes, broken surrogate pairs.
      "[\"a\tb\"]", "[\"line\nbreak\"]", std::string("[\"\0\"]", 5), "[\"\x1f\"]", "[\"\\x41\"]", "[\"\\u12\"]",
      "[\"\\uDC00\"]", "[\"\\uD800\"]", "[\"\\uD800\\u0041\"]", "[\"\\uD800\\uD800\"]", "[\"\\uD800x\"]",
      "[\"abc]",
      // Malformed UTF-8: overlong, encoded surrogate, above U+10FFFF, stray
      // continuation, truncated sequence, impossible byte.
      "[\"\xC0\xAF\"]", "[\"\xE0\x80\xAF\"]", "[\"\xED\xA0\x80\"]", "[\"\xF4\x90\x80\x80\"]", "[\"\x80\"]",
      "[\"\xE2\x82\"]", "[\"\xFF\"]",
  };
  for (const std::string& text : texts) {
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, "json");
    EXPECT_TRUE(
        Runs("local t = {keep = true}; assert(fromJson(json, t) == nil); assert(t.keep and next(t, 'keep') == nil)"))
        << text;
  }
}

// The edges of the grammar that are JSON still read.
TEST_F(LuaJsonTest, GrammarEdgesThatAreJsonRead) {
  struct Case {
    const char* json;
    const char* check;
  };
  const Case cases[] = {
      {"[-0, 0.5e-3, 1E+2, 10, -1.25]", "t[1] == 0 and t[2] == 0.0005 and t[3] == 100 and t[4] == 10 and t[5] == -1.25"},
      {" \t\r\n[ ] \n", "next(t) == nil"},
      {"[\"\\uD83D\\uDE00\\u00e9\\/\"]", "t[1] == '\\240\\159\\152\\128\\195\\169/'"},
      {"[\"\xF0\x9F\x98\x80\xE2\x82\xAC\"]", "t[1] == '\\240\\159\\152\\128\\226\\130\\172'"},
      {"{\"a\": 1, \"a\": 2}", "t.a == 2"},
      {"{\"\\u0000k\": \"v\\u0000\"}", "t['\\0k'] == 'v\\0'"},
  };
  for (const Case& c : cases) {
    lua_pushstring(L, c.json);
    lua_setglobal(L, "json");
    EXPECT_TRUE(Runs(std::string("local t = assert(fromJson(json)); assert(") + c.check + ")")) << c.json;
  }
}

// Nesting up to the limit reads; one level more, or far more, is refused
// with no exception leaving the reader.
TEST_F(LuaJsonTest, NestingBeyondTheLimitIsRefused) {
  const auto nested = [](int32_t levels, const char* inner) {
    return std::string(static_cast<size_t>(levels), '[') + inner + std::string(static_cast<size_t>(levels), ']');
  };
  const int32_t limit = paLua::kJsonMaxDepth;
  struct Case {
    std::string json;
    bool reads;
  };
  const Case cases[] = {
      {nested(limit, "7"), true},
      {nested(limit, ""), true},
      {nested(limit + 1, "7"), false},
      {nested(limit - 1, "{\"a\":[1]}"), false},
      {nested(100000, "7"), false},
      {std::string(100000, '['), false},
  };
  for (const Case& c : cases) {
    lua_pushlstring(L, c.json.data(), c.json.size());
    lua_setglobal(L, "json");
    EXPECT_EQ(Eval("fromJson(json) ~= nil"), c.reads ? "true" : "false") << c.json.size();
  }
  ASSERT_TRUE(Runs(("local t = fromJson('" + nested(limit, "7") +
                    "'); for i = 2, 1000 do t = t[1] end; assert(t[1] == 7)")
                       .c_str()));

  // Trees that native code built deeper than the limit are refused too, and
  // leave the table alone.
  Json::Value deepValue(Json::arrayValue);
  Json::Value* innermost = &deepValue;
  for (int32_t i = 0; i < limit; ++i) innermost = &innermost->append(Json::Value(Json::arrayValue));
  cJSON* deepTree = cJSON_CreateArray();
  cJSON* innermostTree = deepTree;
  for (int32_t i = 0; i < limit; ++i) {
    cJSON* child = cJSON_CreateArray();
    cJSON_AddItemToArray(innermostTree, child);
    innermostTree = child;
  }
  lua_newtable(L);
  EXPECT_FALSE(paLua::FillFromJson(deepValue, L, -1));
  EXPECT_FALSE(paLua::FillFromJson(deepTree, L, -1));
  EXPECT_EQ(lua_objlen(L, -1), 0u);
  // One level less is taken.
  deepValue = Json::Value(deepValue[0]);
  EXPECT_TRUE(paLua::FillFromJson(deepValue, L, -1));
  EXPECT_EQ(lua_objlen(L, -1), 1u);
  lua_pop(L, 1);
  cJSON_Delete(deepTree);
}


}  // namespace
