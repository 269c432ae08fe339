#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/types/lua_containers.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/containers/dict.h"
#include "engine/core/text/string.h"
#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_test_fixture.h"

namespace {

class LuaContainersTest : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    RunRegistrar(paLua::RegisterContainers);
  }
};

TEST_F(LuaContainersTest, VectorOperations) {
  EXPECT_EQ(Eval("local v = CVector_int(); v:add(5); v:add(7); v:insertAt(6, 2)"
                 "return v.count .. ':' .. table.concat(v.asTable, ',')"),
            "3:5,6,7");
  EXPECT_EQ(Eval("local v = CVector_int(); v:add(5); v:add(7); v:set(1, 9)"
                 "return v:get(1) .. v:at(2) .. tostring(v:add(3))"),
            "97true");
  EXPECT_EQ(Eval("local v = CVector_int(); v:add(1); v:add(2); v:clear(); local a = v.count; v:add(4)"
                 "return a .. ',' .. v.count .. ',' .. v:get(1)"),
            "0,1,4");
  EXPECT_EQ(Eval("local v = CVector_int(); v:insertAt(2, 1); v:insertAt(1, 1); v:insertAt(3, 3)"
                 "local s = '' for i, x in v:iter() do s = s .. i .. '=' .. x .. ' ' end return s"),
            "1=1 2=2 3=3 ");
  EXPECT_EQ(Eval("local n = 0 for i, x in CVector_paString():iter() do n = n + 1 end return n"), "0");
  EXPECT_EQ(Eval("return next(CVector_float().asTable)"), "nil");
}

TEST_F(LuaContainersTest, VectorElementTypes) {
  EXPECT_EQ(Eval("local v = CVector_float(); v:add(0.1); return v:get(1) == 0.1"), "false");
  lua_pushnumber(L, static_cast<double>(0.1f));
  lua_setglobal(L, "single");
  EXPECT_EQ(Eval("local v = CVector_float(); v:add(0.1); return v:get(1) == single"), "true");
  EXPECT_EQ(Eval("local v = CVector_paString(); v:add('a\\0b'); v:add(12); return #v:get(1) .. v:get(2)"), "312");
  EXPECT_EQ(Eval("local v = CFixedVector_float9(); v:add(1.5); v:insertAt(0.5, 1); return v:get(1) + v:get(2)"),
            "2");
}

TEST_F(LuaContainersTest, VectorArgumentErrors) {
  struct Case {
    const char* call;
    const char* message;
  };
  const Case cases[] = {
      {"v:get(0)", "position out of range"},
      {"v:get(3)", "position out of range"},
      {"v:at(-1)", "position out of range"},
      {"v:set(3, 1)", "position out of range"},
      {"v:insertAt(1, 0)", "position out of range"},
      {"v:insertAt(1, 4)", "position out of range"},
      {"v:get(4294967297)", "position out of range"},
      {"v:add('x')", "number expected"},
      {"v:set(1, {})", "number expected"},
      {"v.get({}, 1)", "CVector_int"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(std::string("local v = CVector_int(); v:add(1); v:add(2); ") + c.call, c.message));
  }
  // The vector is untouched by the refused calls.
  EXPECT_EQ(Eval("local v = CVector_int(); v:add(1); pcall(v.insertAt, v, 9, 5); return v.count"), "1");
}

TEST_F(LuaContainersTest, FullFixedVectorRefusesMore) {
  EXPECT_EQ(Eval("local v = CFixedVector_float9(); for i = 1, 9 do assert(v:add(i)) end "
                 "return tostring(v:add(10)) .. v.count"),
            "false9");
  EXPECT_TRUE(Fails("local v = CFixedVector_float9(); for i = 1, 9 do v:add(i) end v:insertAt(0, 1)", "full"));
}

TEST_F(LuaContainersTest, DictionaryOperations) {
  EXPECT_EQ(Eval("local d = CDict_paStringint(); local ok = d:insert('a', 1)"
                 "return tostring(ok) .. d:get('a') .. tostring(d:get('b')) .. select('#', d:at('b')) .. d:at('a')"),
            "true1nil01");
  EXPECT_EQ(Eval("local d = CDict_paStringint(); d:insert('a', 1); d:insert('a', 2); return d.count .. d:get('a')"),
            "12");
  EXPECT_EQ(Eval("return next(CDict_intint().asTable)"), "nil");
  EXPECT_EQ(Eval("local d = CDict_intint(); for i = 1, 20 do d:insert(i * 7, i) end d:clear()"
                 "local c = d.count; d:insert(14, 5); return c .. ',' .. d.count .. ',' .. d:get(14)"
                 ".. ',' .. tostring(d:get(7))"),
            "0,1,5,nil");
  EXPECT_EQ(Eval("local d = CDict_intpaString(); d:insert(3, 'x'); d:insert(3, 'y'); d:insert(4, 'z')"
                 "local t = d.asTable; return t[3] .. t[4] .. d.count"),
            "yz2");
  EXPECT_EQ(Eval("local d = CDict_paStringpaString(); d:insert('k', 'v'); d:insert('', 'empty')"
                 "local n, s = 0, 0 for k, x in d:iter() do n = n + 1; s = s + #k + #x end d:clear()"
                 "return n .. s .. d.count .. tostring(d:get('k'))"),
            "270nil");
}

TEST_F(LuaContainersTest, DictionaryIterationVisitsEveryEntryOnce) {
  EXPECT_EQ(Eval("local d = CDict_intint(); for i = 1, 100 do d:insert(i, i * i) end "
                 "local n, ok = 0, true for k, x in d:iter() do n = n + 1; ok = ok and x == k * k end "
                 "return n .. tostring(ok)"),
            "100true");
  // The loop keeps a container that nothing else holds alive.
  EXPECT_EQ(Eval("local function make() local d = CDict_intint() for i = 1, 50 do d:insert(i, i) end return d end "
                 "local s = 0 for k, x in make():iter() do collectgarbage() s = s + x end return s"),
            "1275");
  EXPECT_EQ(Eval("local n = 0 for k in CDict_paStringint():iter() do n = n + 1 end return n"), "0");
}

TEST_F(LuaContainersTest, DictionaryArgumentErrors) {
  EXPECT_TRUE(Fails("CDict_intint():insert(-1, 5)", "free-slot key"));
  EXPECT_TRUE(Fails("CDict_intpaString():insert(-1, 'x')", "free-slot key"));
  EXPECT_EQ(Eval("return CDict_intint():get(-1)"), "nil");
  EXPECT_TRUE(Fails("CDict_intint():insert('x', 1)", "number expected"));
  EXPECT_TRUE(Fails("CDict_paStringint():insert('x', 'y')", "number expected"));
  EXPECT_TRUE(Fails("CDict_paStringint():get({})", "string expected"));
  // The iterator accepts only its own iteration states.
  EXPECT_TRUE(Fails("local f = CDict_intint():iter(); f(CDict_intint(), 0)", "dictionary iteration"));
}

// Keys and elements of the 32-bit containers are read whole: a number outside
// the 32-bit range (or with a fraction) is an argument error, never a wrap
// onto another key (4294967295 onto the free-slot key -1, 2^32 + 5 onto 5).
TEST_F(LuaContainersTest, IntegersOutsideThe32BitRangeAreArgumentErrors) {
  const char* calls[] = {
      "CVector_int():add(2147483648)",
      "CVector_int():add(-2147483649)",
      "local v = CVector_int(); v:add(1); v:set(1, 4294967296)",
      "CVector_int():insertAt(2^40, 1)",
      "CVector_int():add(1.5)",
      "CVector_int():add(0/0)",
      "CVector_int():add(math.huge)",
      "CDict_intint():insert(4294967295, 1)",
      "CDict_intint():insert(2^32 + 5, 1)",
      "CDict_intint():insert(1, 2^31)",
      "CDict_intint():get(4294967297)",
      "CDict_intint():at(-2^63)",
      "CDict_intpaString():insert(2^32 + 3, 'x')",
      "CDict_paStringint():insert('a', -2^31 - 1)",
  };
  for (const char* call : calls) EXPECT_TRUE(Fails(call, "expected an integer from -2147483648 to 2147483647"));
  // The ends of the range are kept exactly; refused calls change nothing.
  ExpectTexts({
      {"local v = CVector_int(); v:add(2147483647); v:add(-2147483648); pcall(v.add, v, 2^31) "
       "return v:get(1) .. ',' .. v:get(2) .. ',' .. v.count",
       "2147483647,-2147483648,2"},
      {"local d = CDict_intint(); d:insert(-2147483648, 2147483647); pcall(d.insert, d, 2^32 + 5, 1) "
       "return d:get(-2147483648) .. ',' .. d.count .. ',' .. tostring(d:get(5))",
       "2147483647,1,nil"},
  });
}

// "__gc" called by hand frees a script-owned container at once: from then on
// every method, property and iteration step on it is a Lua error, including
// the step of a loop that was running when it was freed. (The fixed vector is
// not here: its elements live in the Lua object itself and have nothing to
// free, so "__gc" leaves it whole.)
TEST_F(LuaContainersTest, AContainerFreedByHandIsAnErrorToUseAfterwards) {
  ASSERT_TRUE(Runs(R"(
    function free(c) getmetatable(c).__gc(c) end
    function filled(class, key, value)
      local c = _G[class]()
      for i = 1, 20 do
        if c.insert then c:insert(key(i), value(i)) else c:add(value(i)) end
      end
      return c
    end
    number = function(i) return i end
    text = function(i) return 'text' .. i end
  )"));
  struct Case {
    const char* container;  // an expression making a filled container
    const char* message;    // what the iteration step after the free says
  };
  const Case containers[] = {
      {"filled('CVector_int', nil, number)", "CVector_int"},
      {"filled('CVector_paString', nil, text)", "CVector_paString"},
      {"filled('CDict_intint', number, number)", "CDict_intint freed during its iteration"},
      {"filled('CDict_intpaString', number, text)", "CDict_intpaString freed during its iteration"},
      {"filled('CDict_paStringint', text, number)", "CDict_paStringint freed during its iteration"},
      {"filled('CDict_paStringpaString', text, text)", "CDict_paStringpaString freed during its iteration"},
  };
  for (const Case& c : containers) {
    const std::string make = std::string("local c = ") + c.container + "; ";
    // Freed inside the loop, which then goes on.
    EXPECT_TRUE(Fails(make + "for k, x in c:iter() do free(c) end", c.message)) << c.container;
    // An iteration taken before the free and stepped after it.
    EXPECT_TRUE(Fails(make + "local f, s, i = c:iter(); free(c); f(s, i)", c.message)) << c.container;
    // Every other use, and a second free, which does nothing.
    const bool isDict = std::string(c.container).find("Dict") != std::string::npos;
    const char* vectorUses[] = {"c:get(1)", "c:at(1)", "c:set(1, 1)", "c:add(1)", "c:insertAt(1, 1)",
                                "c:clear()", "c:iter()", "return c.count", "return c.asTable"};
    const char* dictUses[] = {"c:get(1)",  "c:at(1)",        "c:insert(1, 1)",   "c:clear()",
                              "c:iter()",  "return c.count", "return c.asTable", "c:get('text1')"};
    for (const char* use : isDict ? std::vector<const char*>(std::begin(dictUses), std::end(dictUses))
                                  : std::vector<const char*>(std::begin(vectorUses), std::end(vectorUses))) {
      const std::string name = std::string(c.container).substr(8, std::string(c.container).find('\'', 8) - 8);
      EXPECT_TRUE(Fails(make + "free(c); free(c); " + use, name)) << c.container << " " << use;
    }
  }
}

TEST_F(LuaContainersTest, EngineContainersChangeInPlace) {
  paVector<int32_t> vector;
  EXPECT_TRUE(vector.PushBack(10));
  SetGlobalObject("v", *paLua::GetVectorIntRecord(), &vector);
  EXPECT_TRUE(Runs("v:add(20); v:set(1, 11)"));
  ASSERT_EQ(vector.GetCount(), 2);
  EXPECT_EQ(vector[0], 11);
  EXPECT_EQ(vector[1], 20);

  // A dictionary of fixed capacity takes no new key once full.
  paDict dict(-1, paDict::kFixed, 8);
  ASSERT_TRUE(dict.Reserve(2));
  SetGlobalObject("d", *paLua::GetDictIntIntRecord(), &dict);
  EXPECT_EQ(Eval("return tostring(d:insert(1, 1)) .. tostring(d:insert(2, 2)) .. tostring(d:insert(3, 3))"
                 ".. tostring(d:insert(2, 9)) .. d.count"),
            "truetruefalsetrue2");
  EXPECT_EQ(*dict.FindValue<int32_t>(2), 9);
  lua_pushnil(L);
  lua_setglobal(L, "d");
  lua_pushnil(L);
  lua_setglobal(L, "v");
  FullGc();
}

TEST_F(LuaContainersTest, StringsAreReleasedByClearReplaceAndCollection) {
  const paString probe = paString::FromCString("containers-probe-text");
  const int32_t base = probe.GetReferenceCount();
  EXPECT_TRUE(Runs("keep = CVector_paString(); keep:add('containers-probe-text'); "
                   "keep:insertAt('containers-probe-text', 1)"
                   "dict = CDict_intpaString(); dict:insert(1, 'containers-probe-text')"
                   "sd = CDict_paStringpaString(); sd:insert('containers-probe-text', 'containers-probe-text')"));
  EXPECT_EQ(probe.GetReferenceCount(), base + 5);
  EXPECT_TRUE(Runs("keep:clear(); dict:insert(1, 'other')"));
  EXPECT_EQ(probe.GetReferenceCount(), base + 2);
  EXPECT_TRUE(Runs("keep = nil; dict = nil; sd = nil"));
  FullGc();
  EXPECT_EQ(probe.GetReferenceCount(), base);
}

TEST_F(LuaContainersTest, RegistrationIsIdempotentAndAliasesOtherNames) {
  RunRegistrar(paLua::RegisterContainers);
  RunRegistrar([](lua_State* state) {
    paLuaVectorIntClass::Register(state, paLua::GetVectorIntRecord(), "CVector_int32");
  });
  EXPECT_EQ(Eval("return CVector_int32 == CVector_int and CVector_int.__type"), "CVector_int");
  EXPECT_EQ(Eval("local v = CVector_int32(); v:add(3); return v:get(1)"), "3");
}

using LuaContainersBindingTest = LuaTest;

TEST_F(LuaContainersBindingTest, TheBindingListRegistersTheClasses) {
  paLuaBindingList::ResetRunFlags();
  lua_newtable(L);
  paLuaBindingList::RunAll(L);
  for (const char* name : {"CDict_intint", "CDict_paStringint", "CDict_intpaString", "CDict_paStringpaString",
                           "CVector_int", "CVector_float", "CVector_paString", "CFixedVector_float9",
                           "CStringList"}) {
    lua_getfield(L, -1, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
}

}  // namespace
