#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/types/lua_containers.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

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
