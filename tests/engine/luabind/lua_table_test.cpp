#include <gtest/gtest.h>

#include <cstdint>
#include <lua.hpp>
#include <memory>
#include <string>

#include "engine/core/runtime/lua_ref.h"
#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object.h"
#include "engine/luabind/lua_table.h"
#include "lua_test_fixture.h"

namespace {

using LuaTableTest = ScriptHostFixture;

// ---------------------------------------------------------------------------
// Table views

TEST_F(LuaTableTest, ViewKeepsItsTableWhileValuesArePushed) {
  lua_pushinteger(L, 1);
  const paLuaTable created = paLuaTable::Create(L, 4, 2);
  const paLuaTable view(L, -1);
  EXPECT_EQ(created.GetIndex(), 2);
  EXPECT_EQ(view.GetIndex(), 2);
  lua_pushstring(L, "above");
  lua_pushstring(L, "further");
  EXPECT_TRUE(lua_istable(L, view.GetIndex()));
  EXPECT_EQ(paLuaTable(L, LUA_GLOBALSINDEX).GetIndex(), LUA_GLOBALSINDEX);
  lua_settop(L, 0);
}

TEST_F(LuaTableTest, EnvironmentReadsGlobalsAndKeepsItsWrites) {
  ASSERT_TRUE(Runs("shared = 'global'"));
  const paLuaTable environment = paLuaTable::CreateEnvironment(L);
  luaL_loadstring(L, "local seen = shared shared = 'local' own = seen");
  lua_pushvalue(L, environment.GetIndex());
  lua_setfenv(L, -2);
  lua_call(L, 0, 0);
  lua_getfield(L, environment.GetIndex(), "own");
  EXPECT_STREQ(lua_tostring(L, -1), "global");
  lua_pop(L, 2);
  EXPECT_EQ(Eval("shared"), "global");
}

struct Collected {
  std::string text;
  int stackTop = 0;
  bool stackChanged = false;
};

void CollectPair(lua_State* state, void* user) {
  auto* collected = static_cast<Collected*>(user);
  if (collected->stackTop != 0 && lua_gettop(state) != collected->stackTop) collected->stackChanged = true;
  collected->stackTop = lua_gettop(state);
  lua_pushvalue(state, -2);  // tostring would turn a number key into text in place
  collected->text += lua_tostring(state, -1);
  collected->text += "=";
  collected->text += lua_tostring(state, -2);
  collected->text += ";";
  lua_pop(state, 1);
}

TEST_F(LuaTableTest, ForEachPairWalksRawPairsOrTheMetamethod) {
  struct Case {
    const char* table;
    const char* expected;
  };
  const Case cases[] = {
      {"{10, 20}", "1=10;2=20;"},
      {"{}", ""},
      // "__pairs" gives the walk: two synthetic pairs, whatever the table holds.
      {"setmetatable({1, 2, 3}, {__pairs = function(t)"
       "  return function(_, k) if k == nil then return 'a', 'x' elseif k == 'a' then return 'b', 'y' end end, t, nil"
       " end})",
       "a=x;b=y;"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Runs((std::string("walked = ") + c.table).c_str()));
    lua_pushinteger(L, 99);
    lua_getfield(L, LUA_GLOBALSINDEX, "walked");
    const paLuaTable table(L, -1);
    Collected collected;
    table.ForEachPair(CollectPair, &collected);
    EXPECT_EQ(collected.text, c.expected) << c.table;
    EXPECT_FALSE(collected.stackChanged);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);
  }
}

TEST_F(LuaTableTest, CountPairsUsesTheGlobalPairs) {
  struct Case {
    const char* setup;
    int32_t expected;
  };
  const Case cases[] = {
      {"counted = {}", 0},
      {"counted = {1, 2, x = 3}", 3},
      // A script's own "pairs" counts.
      {"counted = {1, 2, 3} pairs = function(t) return function(_, k) if not k then return 1 end end, t, nil end",
       1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Runs(c.setup));
    lua_getfield(L, LUA_GLOBALSINDEX, "counted");
    EXPECT_EQ(paLuaTable(L, -1).CountPairs(), c.expected) << c.setup;
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
  }
}

int CheckFunctionBinder(lua_State* state) {
  const paLuaStackRef function = paLua::CheckFunction(state, -1);
  lua_pushinteger(state, function.index);
  return 1;
}

TEST_F(LuaTableTest, CheckFunctionAcceptsOnlyFunctions) {
  lua_register(L, "checkFunction", CheckFunctionBinder);
  EXPECT_EQ(Eval("checkFunction(1, print)"), "2");
  EXPECT_TRUE(Fails("checkFunction(1, 2)", "function expected, got number"));
}

// ---------------------------------------------------------------------------
// Registry references

TEST_F(LuaTableTest, ReferencesHoldPushCopyAndRelease) {
  paLuaRef reference;
  lua_pushnil(L);
  paLua::SetFromStack(reference, L, -1);
  EXPECT_FALSE(reference.IsSet());  // nil holds nothing

  lua_pushstring(L, "held");
  paLua::SetFromStack(reference, L, -1);
  lua_settop(L, 0);
  ASSERT_TRUE(reference.IsSet());

  paLuaRef copy;
  paLua::Copy(copy, reference);
  ASSERT_TRUE(copy.IsSet());
  EXPECT_NE(copy.Get(), reference.Get());
  reference.Release();  // through the releaser the runtime installed
  EXPECT_FALSE(reference.IsSet());
  paLua::Push(L, copy);
  EXPECT_STREQ(lua_tostring(L, -1), "held");
  lua_pop(L, 1);

  // Copying none releases the target.
  paLua::Copy(copy, reference);
  EXPECT_FALSE(copy.IsSet());
  paLua::Push(L, copy);
  EXPECT_TRUE(lua_isnil(L, -1));
  lua_pop(L, 1);

  // A null state only releases.
  lua_pushinteger(L, 5);
  paLua::SetFromStackRef(copy, {L, -1});
  EXPECT_TRUE(copy.IsSet());
  paLua::SetFromStackRef(copy, {});
  EXPECT_FALSE(copy.IsSet());
  lua_settop(L, 0);
}

TEST_F(LuaTableTest, ReleasedReferencesFreeTheirRegistrySlot) {
  // The registry's free list hands the released number out again: the value
  // is no longer held.
  paLuaRef first;
  lua_newtable(L);
  paLua::SetFromStack(first, L, -1);
  lua_pop(L, 1);
  const int32_t number = first.Get();
  {
    paLuaRef moved(std::move(first));
  }  // destroyed: released
  lua_newtable(L);
  const int32_t again = luaL_ref(L, LUA_REGISTRYINDEX);
  EXPECT_EQ(again, number);
  luaL_unref(L, LUA_REGISTRYINDEX, again);

  // Once the state is closed a late release does nothing.
  paLuaRef late;
  lua_newtable(L);
  paLua::SetFromStack(late, L, -1);
  lua_pop(L, 1);
  m_host.Close();
  late.Release();
  EXPECT_FALSE(late.IsSet());
}

// ---------------------------------------------------------------------------
// Element and field helpers

// t: a table with [1] = 'one', [2] = false and [-3] = 'minus', whose
// metatable answers keys 10 and up with 'k' .. key (nil below), and counts
// its "__newindex" calls in newindexCalls.
constexpr const char* kHelperTable =
    "newindexCalls = 0\n"
    "t = setmetatable({'one', false, [-3] = 'minus'}, {\n"
    "  __index = function(_, key) if type(key) == 'number' and key >= 10 then return 'k' .. key end end,\n"
    "  __newindex = function(self, key, value) newindexCalls = newindexCalls + 1 end})";

TEST_F(LuaTableTest, PushIntKeyAnswersTheElementOrNullWithTheStackAsItWas) {
  ASSERT_TRUE(Runs(kHelperTable));
  lua_pushstring(L, "below");
  lua_getglobal(L, "t");
  const paLuaTable table(L, -1);
  const int top = lua_gettop(L);
  struct Case {
    int32_t key;
    int type;  // LUA_TNONE: null answered
    const char* text;
  };
  const Case cases[] = {
      {1, LUA_TSTRING, "one"},  {2, LUA_TBOOLEAN, nullptr},  // a stored false is an element
      {-3, LUA_TSTRING, "minus"}, {0, LUA_TNONE, nullptr},    {-1, LUA_TNONE, nullptr},
      {3, LUA_TNONE, nullptr},    {12, LUA_TSTRING, "k12"},  // from "__index"
      {9, LUA_TNONE, nullptr},                                // "__index" answers nil
  };
  for (const Case& c : cases) {
    lua_pushnil(L);  // values above the view do not move it
    lua_State* answered = table.PushIntKey(c.key);
    if (c.type == LUA_TNONE) {
      EXPECT_EQ(answered, nullptr) << c.key;
      EXPECT_EQ(lua_gettop(L), top + 1) << c.key;
    } else {
      EXPECT_EQ(answered, L) << c.key;
      ASSERT_EQ(lua_gettop(L), top + 2) << c.key;
      EXPECT_EQ(lua_type(L, -1), c.type) << c.key;
      if (c.text) {
        EXPECT_STREQ(lua_tostring(L, -1), c.text) << c.key;
      }
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  lua_settop(L, 0);
}

TEST_F(LuaTableTest, RawSetFieldStoresPastNewindexAndSetBoolFieldAssigns) {
  ASSERT_TRUE(Runs(kHelperTable));
  lua_getglobal(L, "t");
  lua_pushinteger(L, 5);
  paLua::RawSetField(L, -2, "raw");
  EXPECT_EQ(lua_gettop(L), 1);
  // Absolute and pseudo-indices name their slot as they are.
  lua_pushinteger(L, 6);
  paLua::RawSetField(L, 1, "absolute");
  lua_pushinteger(L, 7);
  paLua::RawSetField(L, LUA_GLOBALSINDEX, "rawGlobal");
  EXPECT_EQ(lua_gettop(L), 1);

  const paLuaTable table(L, -1);
  const uint8_t flagByte = 2;  // any byte but zero is true
  table.SetBoolField("flag", flagByte);       // missing: "__newindex" runs, nothing stored
  table.SetBoolField("raw", flagByte != 0);   // present: assigned
  table.SetBoolField("absolute", false);
  EXPECT_EQ(lua_gettop(L), 1);
  lua_settop(L, 0);
  EXPECT_TRUE(Returns("return rawget(t, 'raw'), rawget(t, 'absolute'), rawget(t, 'flag'), newindexCalls, rawGlobal",
                      {true, false, nullptr, 1, 7}));
}

TEST_F(LuaTableTest, HelperMetamethodErrorsReachTheProtectedCall) {
  ASSERT_TRUE(Runs("bad = setmetatable({}, {__index = function() error('index refused') end,"
                   " __newindex = function() error('assignment refused') end})"));
  lua_pushcfunction(L, [](lua_State* state) -> int {
    const paLuaTable table(state, 1);
    if (lua_toboolean(state, 2)) {
      table.SetBoolField("x", true);
    } else {
      (void)table.PushIntKey(1);
    }
    return 0;
  });
  lua_setglobal(L, "probe");
  ExpectErrors({{"probe(bad, false)", "index refused"}, {"probe(bad, true)", "assignment refused"}});
}

TEST_F(LuaTableTest, RecordMadeAtRunTimeStartsUnsetAndEmpty) {
  // A record made at run time (not a registrar's static one): every callback,
  // name, id and size zero, the unset kind, and 16 property entries that need
  // no heap block.
  const auto record = std::make_unique<paLuaClassRecord>();
  EXPECT_EQ(record->m_kind, kLuaKindUnset);
  EXPECT_EQ(record->m_kind, 6);
  EXPECT_EQ(record->m_getSelf, nullptr);
  EXPECT_EQ(record->m_destroy, nullptr);
  EXPECT_EQ(record->m_vtable, nullptr);
  EXPECT_EQ(record->m_name, nullptr);
  EXPECT_EQ(record->m_classId + record->m_depth + record->m_ctorArgCount + record->m_size + record->m_alignment, 0);
  EXPECT_EQ(record->m_flag, 0);
  EXPECT_EQ(record->m_properties.GetCount(), 0);
  EXPECT_EQ(sizeof(paLuaPropertyMap::Entry), 40u);
  for (int32_t i = 0; i < paLuaPropertyMap::kReservedEntries; ++i) {
    const std::string name = "p" + std::to_string(i);
    ASSERT_NE(record->m_properties.GetOrAdd(name.c_str()), nullptr);
  }
  EXPECT_EQ(record->m_properties.GetCount(), paLuaPropertyMap::kReservedEntries);
  EXPECT_TRUE(record->m_properties.IsInline());
}

// ---------------------------------------------------------------------------
// Assigning a table to an object

struct Placed {
  int32_t padding = 0;
  int32_t position = 0;
  int32_t fixed = 7;
};

paLuaClassRecord s_placedRecord;

void SetInt(lua_State* state, int valueIndex, void* field) {
  *static_cast<int32_t*>(field) = static_cast<int32_t>(luaL_checkinteger(state, valueIndex));
}

int GetInt(lua_State* state, void* field) {
  lua_pushinteger(state, *static_cast<int32_t*>(field));
  return 1;
}

class LuaAssignTest : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    paLuaPropertyInfo* position = s_placedRecord.m_properties.GetOrAdd("position");
    position->m_setter = SetInt;
    position->m_getter = GetInt;
    position->m_offset = offsetof(Placed, position);
    paLuaPropertyInfo* fixed = s_placedRecord.m_properties.GetOrAdd("fixed");
    fixed->m_getter = GetInt;  // read-only
    fixed->m_offset = offsetof(Placed, fixed);
    s_placedRecord.m_getSelf = paLuaClassRecord::getChecked;
    s_placedRecord.m_push = paLuaClassRecord::pushRef;
    lua_pushlightuserdata(L, &s_placedRecord);
    paLua::RegisterClass(L, "Placed", false);
    lua_setglobal(L, "Placed");
    // Lua setters: "fixed" is read-only natively but has a setter-table entry;
    // "position" is in both, and the setter-table function wins.
    EXPECT_TRUE(Runs("Placed.__propset.fixed = function(self, v) assignedFixed = v end "
                     "Placed.__propset.viaTable = function(self, v) assignedViaTable = v end"));
  }
  void TearDown() override {
    ScriptHostFixture::TearDown();
    s_placedRecord.m_properties.Clear();
  }

  // Assigns the global "source" to the object, pushed as `asLight` says.
  void Assign(bool asLight) {
    lua_getfield(L, LUA_GLOBALSINDEX, "source");
    const paLuaTable source(L, -1);
    if (asLight) {
      lua_pushlightuserdata(L, &object);
    } else {
      paLua::PushObject(L, &s_placedRecord, &object);
    }
    lua_getfield(L, LUA_GLOBALSINDEX, "Placed");
    source.AssignToObject();
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
  }

  Placed object;
};

TEST_F(LuaAssignTest, AssignsNativeAndLuaSettersAndSkipsTheRest) {
  for (const bool asLight : {false, true}) {
    object = Placed();
    ASSERT_TRUE(Runs("assignedFixed = nil assignedViaTable = nil "
                     "source = {position = 12, foo = 1, fixed = 3, viaTable = 'v', [true] = 5, [2] = 9}"));
    Assign(asLight);
    EXPECT_EQ(object.position, 12) << asLight;
    EXPECT_EQ(object.fixed, 7) << asLight;  // through the Lua setter only
    EXPECT_EQ(Eval("assignedFixed"), "3");
    EXPECT_EQ(Eval("assignedViaTable"), "v");
  }
}

TEST_F(LuaAssignTest, SetterTableFunctionWinsOverTheNativeSetter) {
  ASSERT_TRUE(Runs("Placed.__propset.position = function(self, v) assignedPosition = v end "
                   "source = {position = 4}"));
  Assign(false);
  EXPECT_EQ(object.position, 0);
  EXPECT_EQ(Eval("assignedPosition"), "4");
}

TEST_F(LuaAssignTest, SetterErrorsPropagateToTheProtectedCall) {
  ASSERT_TRUE(Runs("source = {position = 'not a number'}"));
  lua_pushcfunction(L, [](lua_State* state) -> int {
    lua_getfield(state, LUA_GLOBALSINDEX, "source");
    const paLuaTable source(state, -1);
    lua_pushlightuserdata(state, lua_touserdata(state, 1));
    lua_getfield(state, LUA_GLOBALSINDEX, "Placed");
    source.AssignToObject();
    return 0;
  });
  lua_pushlightuserdata(L, &object);
  paLuaErrorText error;
  EXPECT_FALSE(paLua::ProtectedCall(L, 1, 0, error));
  EXPECT_NE(std::string(error.c_str()).find("number expected"), std::string::npos) << error.c_str();
}

}  // namespace
