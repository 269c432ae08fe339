#include "engine/util/side.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <string>

#include "engine/luabind/lua_class_record.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/lua_test_fixture.h"
#include "engine/util/side_pair.h"

namespace {

// ---------------------------------------------------------------------------
// Element classes of the tests

// 12 bytes aligned to 4, built by its default initialiser.
struct Tactics {
  int32_t a;
  int32_t b;
  int32_t c;
};

// 48 bytes aligned to 16, built from a constructor argument.
struct alignas(16) Wide {
  float v[12];
};

// An element class without a pair class.
struct Unpaired {
  int32_t value;
};

constinit paLuaClassRecord s_tacticsRecord;
constinit paLuaClassRecord s_tacticsPairRecord;
constinit paLuaClassRecord s_wideRecord;
constinit paLuaClassRecord s_widePairRecord;
constinit paLuaClassRecord s_unpairedRecord;

// Registered as a real element class would be: from a static initialiser.
paSidePairElement s_tacticsPair(&s_tacticsRecord, &s_tacticsPairRecord);
paSidePairElement s_widePair(&s_wideRecord, &s_widePairRecord);

int s_wideDestroyed = 0;

void TacticsDefault(paLuaClassRecord*, void* destination) { *static_cast<Tactics*>(destination) = Tactics{7, 0, 0}; }

int WideSize(lua_State*, paLuaClassRecord*, int, int) { return sizeof(Wide); }
void WideConstruct(lua_State* state, paLuaClassRecord*, void* storage, int argumentCount, int first) {
  Wide wide{};
  const float value = argumentCount > 0 ? static_cast<float>(luaL_checknumber(state, first)) : 0.0f;
  for (float& v : wide.v) v = value;
  memcpy(storage, &wide, sizeof(wide));
}
void WideDestroy(paLuaClassRecord*, void*) { ++s_wideDestroyed; }

// widePairLayout(p): the pair's address modulo 16 and its home
// element's offset, read through CheckPairArg for the Wide pair class.
int WidePairLayout(lua_State* state) {
  auto* pair = static_cast<paSidePair*>(paSidePair::CheckPairArg(state, 1, &s_wideRecord));
  lua_pushinteger(state, static_cast<lua_Integer>(reinterpret_cast<uintptr_t>(pair) % 16));
  lua_pushinteger(state, static_cast<char*>(pair->GetElement(0)) - reinterpret_cast<char*>(pair));
  return 2;
}

int CheckUnpaired(lua_State* state) {
  paSidePair::CheckPairArg(state, 1, &s_unpairedRecord);
  return 0;
}

class SideTest : public ScriptHostFixture {
 protected:
  void SetUp() override {
    ScriptHostFixture::SetUp();
    RunAllBinders();

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::ReferenceClass<Tactics>(L, &s_tacticsRecord, "TestTactics").Field<&Tactics::a>("a").End();
    paLua::ReferenceClass<Wide>(L, &s_wideRecord, "TestWide")
        .NativeProperty(0, "v0", &paLuaField<float>::Get, nullptr)
        .End();
    paLua::ReferenceClass<Unpaired>(L, &s_unpairedRecord, "TestUnpaired").End();
    lua_settop(L, 0);
    // The element classes' own ways of building an element, which pairs use.
    s_tacticsRecord.m_initDefault = TacticsDefault;
    s_wideRecord.m_ctorSize = WideSize;
    s_wideRecord.m_ctorConstruct = WideConstruct;
    s_wideRecord.m_destroy = WideDestroy;

    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paSidePair::RegisterLuaClasses(L);
    lua_settop(L, 0);
    lua_register(L, "widePairLayout", WidePairLayout);
    lua_register(L, "checkUnpaired", CheckUnpaired);
  }

};

// ---------------------------------------------------------------------------
// Native sides and layouts

TEST(Side, ValuesOppositesAndIndexes) {
  struct Case {
    ESide side;
    ESide opposite;
    int32_t index;
  };
  const Case cases[] = {
      {ESide::None, ESide::None, -1},
      {ESide::Home, ESide::Away, 0},
      {ESide::Away, ESide::Home, 1},
      {ESide::Count, ESide::None, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(paGetOppositeSide(c.side), c.opposite);
    EXPECT_EQ(paGetSideIndex(c.side), c.index);
    EXPECT_EQ(CSide(c.side).GetOpposite().Get(), c.opposite);
  }
  EXPECT_EQ(CSide().Get(), ESide::None);
  EXPECT_EQ(static_cast<int>(ESide::Count), 3);
}

TEST(SidePair, LayoutFollowsTheElementAlignment) {
  EXPECT_EQ(paSidePair::GetByteSize(16, 48), 112);
  EXPECT_EQ(paSidePair::GetByteSize(4, 12), 32);
  EXPECT_EQ(paSidePair::GetByteSize(1, 1), 10);
  // The typed pair has the same layout as the one built from records.
  static_assert(offsetof(paSidePairOf<Wide>, m_elements) == 16);
  static_assert(sizeof(paSidePairOf<Wide>) == 112);
  static_assert(offsetof(paSidePairOf<Tactics>, m_elements) == 8);
  static_assert(sizeof(paSidePairOf<Tactics>) == 32);
  paSidePairOf<Tactics> pair;
  pair.Get(ESide::Away).a = 3;
  auto* raw = reinterpret_cast<paSidePair*>(&pair);
  EXPECT_EQ(raw->GetFetchSize(), 32);
  EXPECT_EQ(static_cast<Tactics*>(raw->GetElement(1))->a, 3);
}

TEST(SidePairTypeMap, SecondRegistrationKeepsOneEntryWithTheLaterPair) {
  static paLuaClassRecord element;
  static paLuaClassRecord first;
  static paLuaClassRecord later;
  paSidePairTypeMap& registry = paSidePair::GetTypeRegistry();
  const int32_t before = registry.GetCount();
  paSidePair::RegisterElement(&element, &first);
  paSidePair::RegisterElement(&element, &later);
  EXPECT_EQ(registry.GetCount(), before + 1);
  EXPECT_EQ(registry.GetCapacity(), 170);
  ASSERT_NE(registry.Find(&element), nullptr);
  EXPECT_EQ(registry.Find(&element)->m_pair, &later);
}

TEST(SidePairTypeMapDeathTest, The129thElementStopsTheProgram) {
  static paLuaClassRecord elements[paSidePairTypeMap::kMaxEntries + 1];
  static paLuaClassRecord pair;
  EXPECT_DEATH(
      {
        for (paLuaClassRecord& element : elements) paSidePair::RegisterElement(&element, &pair);
      },
      "");
}

// ---------------------------------------------------------------------------
// Lua

TEST_F(SideTest, SideEnumAndSideObject) {
  CSide side;
  paLua::PushObject(L, paLua::GetCSideRecord(), &side);
  lua_setglobal(L, "side");
  EXPECT_TRUE(Runs(R"(
    assert(ESide.None:toInt() == 0 and ESide.Home:toInt() == 1 and ESide.Away:toInt() == 2)
    assert(ESide.Count == 3 and tostring(ESide.Away) == "Away" and ESide:fromInt(1) == ESide.Home)
    assert(side:getFetchSize() == 1 and side.side == 0)
    side.side = 2
    assert(side.side == 2)
  )"));
  EXPECT_EQ(side.Get(), ESide::Away);
  EXPECT_TRUE(Runs("side.side = 257"));
  EXPECT_EQ(side.GetValue(), 1);
  EXPECT_TRUE(Fails("CSide.getFetchSize(ESide.Home)", "CSide expected"));
  EXPECT_EQ(paLua::GetESideRecord()->m_size, 1);
}

TEST_F(SideTest, PairClassesGetIterateAndDebug) {
  EXPECT_TRUE(Runs(R"(
    local Pair = CSidePair[TestTactics]
    assert(Pair.__type == "TestTacticsPair" and Pair.__subproto == TestTactics)
    local p = Pair()
    assert(p:getFetchSize() == 32)
    local home, away = p:get(1), p:get(2)
    assert(home.a == 7 and away.a == 7 and home ~= away and rawequal(p:get(1), home))
    away.a = 9
    local seen = {}
    for side, e in p:iter() do seen[#seen + 1] = side; seen[#seen + 1] = e end
    assert(#seen == 4 and seen[1] == 1 and rawequal(seen[2], home) and seen[3] == 2 and seen[4].a == 9)
    local d = p.debugTable
    assert(#d == 2 and rawequal(d[1], home) and rawequal(d[2], away))
  )"));
}

TEST_F(SideTest, PairsBuildBothElementsFromTheArguments) {
  EXPECT_TRUE(Runs(R"(
    local w = CSidePair[TestWide](3)
    assert(w:getFetchSize() == 112)
    assert(w:get(1).v0 == 3 and w:get(2).v0 == 3)
    local alignment, offset = widePairLayout(w)
    assert(alignment == 0 and offset == 16)
  )"));
  m_host.FullGc();
  s_wideDestroyed = 0;
  EXPECT_TRUE(Runs("local w = CSidePair[TestWide](1)"));
  m_host.FullGc();
  EXPECT_EQ(s_wideDestroyed, 2);
}

TEST_F(SideTest, CopyMovesEveryByteBetweenPairsOfOneClass) {
  EXPECT_TRUE(Runs(R"(
    local a, b = CSidePair[TestTactics](), CSidePair[TestTactics]()
    b:get(1).a = 5
    b:get(2).a = 6
    a:copy(b)
    assert(a:get(1).a == 5 and a:get(2).a == 6)
  )"));
  EXPECT_TRUE(Fails("CSidePair[TestTactics]():copy(CSidePair[TestWide]())", "different element class"));
}

TEST_F(SideTest, BadSidesControlsAndClassesRaiseErrors) {
  ASSERT_TRUE(Runs("p = CSidePair[TestTactics](); step = p:iter()"));
  struct Case {
    const char* chunk;
    const char* error;
  };
  const Case cases[] = {
      {"p:get(0)", "side must be 1 (Home) or 2 (Away)"},
      {"p:get(3)", "side must be 1 (Home) or 2 (Away)"},
      {"p:get()", "number expected"},
      {"step(p, 3)", "control must be 0, 1 or 2"},
      {"step(p, -1)", "control must be 0, 1 or 2"},
      {"CSidePair[TestTactics].get(CSidePair[TestWide](), 1)", "TestTacticsPair expected"},
      {"p.debugTable = 1", ""},
      {"local x = CSidePair[{}]", "Type not bound"},
      {"local x = CSidePair[5]", "Type not bound"},
      {"checkUnpaired(p)", "TestUnpaired has no side pair class"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(c.chunk, c.error));
  }
  EXPECT_TRUE(Runs("assert(step(p, 2) == nil and CSidePair[TestUnpaired] == nil)"));
}

}  // namespace
