#include <gtest/gtest.h>

#include <cstring>

#include "engine/luabind/dataconfig/data_config_fixture.h"

namespace {

// One record "r" of the type V, with a guard after its storage that no
// operation may touch.
class ValuesTest : public DataConfigTest {
 protected:
  void SetUp() override {
    DataConfigTest::SetUp();
    MustDeclare(R"(return { Data = { { V = {
        unit = { type = "float", byteSize = 1, default = 0 },
        tens = { type = "float", byteSize = 2, min = 10, max = 20, default = 10 },
        back = { type = "float", byteSize = 1, min = 1, max = 0, default = 1 },
        full = { type = "float", byteSize = 4, default = 2.5 },
        byte = { type = "integer", byteSize = 1, default = 7 },
        sbyte = { type = "integer", byteSize = 1, signed = true, default = -2 },
        pair = { type = "integer", byteSize = 2, arraySize = 2, default = 1 },
        word = { type = "integer", byteSize = 4 },
        flag = { type = "bool", default = true },
        label = { type = "string", byteSize = 8, default = "none" },
        old = { type = "integer", byteSize = 1, deprecated = true, default = 3 },
        speed = { type = "float", byteSize = 2, arraySize = 2, min = 0, max = 10, default = 5 },
        twice = function(record, index) return record:getOption("byte") * 2, index end,
        where = function(record, index) return vec3(1, 2, index or -1) end,
      } } } })");
    paDataConfigBase::InitialiseType(&m_record.record, "V");
    memset(m_record.guard, 0xA5, sizeof(m_record.guard));
    Bind("r", m_record.record);
  }

  uint8_t Byte(const char* option, int32_t element = 0) {
    return *paDataConfigBase::GetOptionData(&m_record.record, Option("V", option), element);
  }
  bool GuardIntact() const {
    for (uint8_t byte : m_record.guard) {
      if (byte != 0xA5) return false;
    }
    return true;
  }

  struct {
    paDataConfigRecord<64> record;
    uint8_t guard[16];
  } m_record;
};

TEST_F(ValuesTest, DefaultsAndQuantisedFloats) {
  EXPECT_EQ(paDataConfigRegistry::Get().FindType("V")->GetBufferSize(), 32);
  ExpectTexts({
      {"r:getOption('unit')", "0"},
      {"r:getOption('tens')", "10"},
      {"r:getOption('back')", "1"},
      {"r:getOption('full')", "2.5"},
      {"r:getOption('byte')", "7"},
      {"r:getOption('flag')", "true"},
      {"r:getOption('label')", "none"},
      {"r:getOption('old')", "3"},
      {"r.configType", "0"},
  });
  ASSERT_TRUE(Runs("r:setOption('unit', 0.5)"));
  EXPECT_EQ(Byte("unit"), 128);
  EXPECT_TRUE(Returns("return r:getOption('unit')", {static_cast<double>(128 * 0.003921569f)}));
  ASSERT_TRUE(Runs("r:setOption('unit', -3)"));
  EXPECT_EQ(Byte("unit"), 0);
  ASSERT_TRUE(Runs("r:setOption('unit', 7)"));
  EXPECT_EQ(Byte("unit"), 255);
  EXPECT_EQ(Eval("r:getOption('unit')"), "1");

  ASSERT_TRUE(Runs("r:setOption('tens', 15)"));
  uint16_t stored = 0;
  memcpy(&stored, paDataConfigBase::GetOptionData(&m_record.record, Option("V", "tens"), 0), 2);
  EXPECT_EQ(stored, 32768);
  EXPECT_NEAR(paDataConfigBase::GetFloat(&m_record.record, Option("V", "tens"), 0), 15.00008f, 1e-5f);

  ASSERT_TRUE(Runs("r:setOption('back', 1)"));
  EXPECT_EQ(Byte("back"), 0);
  ASSERT_TRUE(Runs("r:setOption('back', 0)"));
  EXPECT_EQ(Byte("back"), 255);
  ASSERT_TRUE(Runs("r:setOption('unit', 0/0)"));  // NaN stores the range's start
  EXPECT_EQ(Byte("unit"), 0);
}

TEST_F(ValuesTest, QuantiserEdges) {
  struct Case {
    int32_t width;
    float value, min, max;
    uint32_t stored;
  };
  const Case cases[] = {{1, 0.5f, 0, 1, 128},       {1, -3, 0, 1, 0},        {1, 7, 0, 1, 255},
                        {2, 15, 10, 20, 32768},     {1, 1, 1, 0, 0},         {1, 0, 1, 0, 255},
                        {1, 0.25f, 1, 0, 191},      {2, 1e30f, 0, 1, 65535}, {1, 3, 3, 3, 0},
                        {1, 2, 3, 3, 255},          {2, -1, 0, 1, 0}};
  for (const Case& c : cases) {
    uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    paQuantiseFloat(bytes, c.width, c.value, c.min, c.max);
    uint32_t stored = bytes[0];
    if (c.width == 2) stored |= static_cast<uint32_t>(bytes[1]) << 8;
    EXPECT_EQ(stored, c.stored) << c.width << " " << c.value << " in " << c.min << ".." << c.max;
    EXPECT_EQ(bytes[c.width], 0xEE);
  }
  uint8_t untouched[4] = {1, 2, 3, 4};
  paQuantiseFloat(untouched, 3, 0.5f, 0, 1);
  EXPECT_EQ(untouched[0], 1);
  EXPECT_EQ(paDequantiseFloat(0, 1, 10, 20), 10.0f);
  EXPECT_EQ(paDequantiseFloat(300, 1, 10, 20), 20.0f);
  EXPECT_EQ(paDequantiseFloat(65535, 2, 0, 4), 4.0f);
  EXPECT_EQ(paDequantiseFloat(1, 3, 0, 4), -1.0f);
}

TEST_F(ValuesTest, IntegersTruncateAndReadZeroExtended) {
  ExpectTexts({
      {"r:setOption('byte', 300) return r:getOption('byte')", "44"},
      {"r:getOption('sbyte')", "254"},
      {"r:setOption('sbyte', -1) return r:getOption('sbyte')", "255"},
      {"r:setOption('word', 4294967295) return r:getOption('word')", "4294967295"},
      {"r:setOption('word', -1) return r:getOption('word')", "4294967295"},
      {"r:setOption('flag', false) return r:getOption('flag')", "false"},
      {"r:setOption('flag', 2) return r:getOption('flag')", "true"},
      {"r:setOption('byte', 'text') return r:getOption('byte')", "1"},  // a truth value
      {"r:setOption('old', 9) return r:getOption('old')", "3"},         // deprecated
      {"r.debugDict.integer.sbyte", "255"},  // the zero-extended element, as signed 32 bits
  });
  EXPECT_EQ(paDataConfigBase::GetInteger(&m_record.record, Option("V", "sbyte"), paDataConfigBase::kFirst), 255u);
}

TEST_F(ValuesTest, StringsAreCutOnWholeCharacters) {
  ExpectTexts({
      {"r:setOption('label', 'abcdefghij') return r:getOption('label')", "abcdefg"},
      {"r:setOption('label', 'abcdef\\195\\169x') return #r:getOption('label')", "6"},
      {"r:setOption('label', 'abcde\\195\\169x') return r:getOption('label')", "abcde\xC3\xA9"},
      {"r:setOption('label', 12) return r:getOption('label')", "12"},
  });
  EXPECT_TRUE(Fails("r:setOption('label', {})", "string expected"));
  paString text = paString::FromCString("longer than the field");
  paDataConfigBase::SetStringByName(&m_record.record, "label", text);
  EXPECT_TRUE(text.IsNull());
  EXPECT_STREQ(paDataConfigBase::GetString(&m_record.record, Option("V", "label"), 0).GetText(), "longer ");
  EXPECT_TRUE(GuardIntact());
}

TEST_F(ValuesTest, IndexesAreOneBasedAndChecked) {
  ASSERT_TRUE(Runs("r:setOption('pair', 0x1234, 1) r:setOption('pair', 0x5678, 2)"));
  ExpectTexts({
      {"r:getOption('pair', 1)", "4660"},
      {"r:getOption('pair', 2)", "22136"},
      {"r:getOption('pair')", "4660"},
      {"r:getOption('pair#1')", "22136"},
      {"r:getOption('pair', 0) == 0x56781234", "true"},
      {"r:getOption('pair', r.ARRAY_ALL())", "4660"},
      {"r:getOption('pair#1', r.ARRAY_ALL())", "22136"},
      {"r:setOption('pair', 9, 0) return r:getOption('pair', 1) + r:getOption('pair', 2)", "18"},
      {"r:getOption(DataConfigMap.getOptionDict('V'):dict():get('pair'), 2)", "9"},
      {"select('#', r:getOption('nosuch'))", "0"},
      {"select('#', r:getOption('pair', 1, 'extra'))", "1"},
      {"select('#', r:setOption('speed2', 2.5))", "0"},
      {"select('#', r:getOption('speed2'))", "0"},
  });
  ExpectErrors({
      {"r:getOption('pair', 3)", "element 3 is outside the 2 element(s) of option \"pair\""},
      {"r:setOption('pair', 1, 3)", "element 3 is outside the 2 element(s) of option \"pair\""},
      {"r:getOption('pair#5')", "element 6 is outside"},
      {"r:getOption('pair#-7')", "element -6 is outside"},
      {"r:getOption('pair', -2)", "expected an integer from -1 to 256"},
      {"r:getOption('pair', 1e10)", "expected an integer"},
      {"r:getVec2Option('speed', 0, 3)", "element 3 is outside"},
      {"r:getOption(5)", "DataConfigMapOption expected"},
  });
  EXPECT_TRUE(GuardIntact());
}

TEST_F(ValuesTest, EngineIndexesOutsideTheOptionOrRecordTouchNothing) {
  const paDataConfigMapOption* pair = Option("V", "pair");
  paDataConfigBase::SetInteger(&m_record.record, pair, 77, 2);
  paDataConfigBase::SetInteger(&m_record.record, pair, 77, 1000);
  paDataConfigBase::SetInteger(&m_record.record, pair, 77, -5);
  paDataConfigBase::SetFloat(&m_record.record, Option("V", "speed"), 1.0f, 9);
  EXPECT_EQ(paDataConfigBase::GetInteger(&m_record.record, pair, 2), 0u);
  EXPECT_EQ(paDataConfigBase::GetOptionData(&m_record.record, pair, 2), nullptr);
  EXPECT_EQ(paDataConfigBase::GetInteger(&m_record.record, pair, 0), 1u);
  EXPECT_TRUE(GuardIntact());

  // A record smaller than its type keeps what fits and writes nothing past
  // its capacity; copies take the smaller storage.
  struct {
    paDataConfigRecord<4> record;
    uint8_t guard[40];
  } small;
  memset(small.guard, 0x5A, sizeof(small.guard));
  paDataConfigBase::InitialiseType(&small.record, "V");
  paDataConfigBase::CopyFrom(&small.record, &m_record.record);
  paDataConfigBase::SetIntegerByName(&small.record, "word", 5);
  paString label = paString::FromCString("label text");
  paDataConfigBase::SetStringByName(&small.record, "label", label);
  paDataConfigBase::SetOptionDefault(&small.record, Option("V", "label"), paDataConfigBase::kAll);
  paDataConfigBase::CopyConstruct(&small.record, 4, &m_record.record);
  for (uint8_t byte : small.guard) ASSERT_EQ(byte, 0x5A);
  EXPECT_FALSE(paDataConfigBase::Matches(&small.record, &m_record.record, true));
  EXPECT_EQ(small.record.GetBufferSize(), 4);
}

TEST_F(ValuesTest, VectorGettersFillAndStart) {
  ASSERT_TRUE(Runs("r:setOption('speed', 2, 1) r:setOption('speed', 4, 2)"));
  const paDataConfigMapOption* speed = Option("V", "speed");
  const float e0 = paDataConfigBase::GetFloat(&m_record.record, speed, 0);
  const float e1 = paDataConfigBase::GetFloat(&m_record.record, speed, 1);
  Runs("e0, e1 = " + std::to_string(e0) + ", " + std::to_string(e1));
  ExpectTrue({
      "local v = r:getVec3Option('speed', 9) return math.abs(v.x - 2) < 1e-3 and math.abs(v.y - 4) < 1e-3 and v.z == 9",
      "local v = r:getVec3Option('speed', 9, 2) return math.abs(v.x - 4) < 1e-3 and v.y == 9 and v.z == 9",
      "local v = r:getVec2Option('speed#1', 9, r.ARRAY_ALL()) return math.abs(v.x - 4) < 1e-3 and v.y == 9",
      "local v = r:getVec4Option('speed', 7, 0) return math.abs(v.y - 4) < 1e-3 and v.z == 7 and v.w == 7",
      "local v = r:getVec3Option('nosuch', 3) return v.x == 3 and v.y == 3 and v.z == 3",
      "local v = r:getVec3Option('where', 0, 2) return v.x == 1 and v.z == 2",
      "local v = r:getVec3Option('where') return v.z == 0",
      "local v = r:getVec3Option('where', 0, r.ARRAY_ALL()) return v.z == 1",
  });
  const paVec3 lanes = paDataConfigBase::GetVec3(&m_record.record, speed, 1, paVec3{9, 9, 9, 9});
  EXPECT_EQ(lanes.x, e1);
  EXPECT_EQ(lanes.y, 9.0f);
  const paVec3 derived = paDataConfigBase::GetVec3(&m_record.record, Option("V", "where"), 4, paVec3{});
  EXPECT_EQ(derived.z, 5.0f);
  EXPECT_EQ(paDataConfigBase::GetVec2(&m_record.record, Option("V", "byte"), 0, paVec2{3, 3}).y, 3.0f);
}

TEST_F(ValuesTest, DerivedOptionsCallDebugDict) {
  ExpectTexts({
      {"r:getOption('twice')", "14"},
      {"select('#', r:getOption('twice', 3))", "1"},
      {"r:getOption('where', 3).z", "3"},
      {"r:getOption('where').z", "-1"},
      {"r:call('twice', 'a')", "14"},
      {"r:call('byte')", "nil"},
      {"select('#', r:call('byte'))", "0"},
      {"type(r:getFunction('twice'))", "function"},
      {"r:getFunction('byte')", "nil"},
      {"r.debugDict.derived.twice", "14"},
      {"r.debugDict.float.full", "2.5"},
      {"r.debugDict.bool.flag", "true"},
      {"r.debugDict.string.label", "none"},
      {"#r.debugDict.integer.pair", "2"},
      {"r.debugDict.integer.pair[2]", "1"},
      {"r:getOptionDefinition().bufferSize", "32"},
  });
  EXPECT_TRUE(Returns("return r:call('twice', 1, 2, 3)", {14, 1}));
  EXPECT_EQ(paDataConfigBase::GetInteger(&m_record.record, Option("V", "twice"), 0), 14u);
  EXPECT_EQ(paDataConfigBase::GetFloat(&m_record.record, Option("V", "twice"), paDataConfigBase::kFirst), 14.0f);
  EXPECT_TRUE(paDataConfigBase::GetBool(&m_record.record, Option("V", "twice"), 0));
  const int32_t reference = paDataConfigBase::GetFunctionRef(&m_record.record, "twice");
  EXPECT_NE(reference, -1);
  luaL_unref(L, LUA_REGISTRYINDEX, reference);
  EXPECT_EQ(paDataConfigBase::GetFunctionRef(&m_record.record, "byte"), -1);
}

TEST_F(ValuesTest, CallPassesEveryArgumentAndResult) {
  MustDeclare(R"(return { Data = { { C = {
      spy = function(record, a, b, c) return record == r, a, b, c end,
      broken = function() error("derived failure") end } } } })");
  paDataConfigRecord<4> other;
  paDataConfigBase::InitialiseType(&other, "C");
  Bind("r", other);
  EXPECT_TRUE(Returns("return r:call('spy', 'x', 2, true)", {true, "x", 2, true}));
  EXPECT_NE(Eval("r.debugDict.derived.broken").find("derived failure"), std::string::npos);
  EXPECT_TRUE(Fails("r:getOption('broken')", "derived failure"));
}

TEST_F(ValuesTest, CopyByNameMatchesAndSet) {
  MustDeclare(R"(return { Data = { { W = {
      byte = { type = "integer", byteSize = 2 },
      label = { type = "string", byteSize = 4 },
      pair = { type = "integer", byteSize = 1, arraySize = 3 },
      unit = { type = "float", byteSize = 4, default = 0 },
      old = { type = "integer", byteSize = 1, deprecated = true, default = 3 },
      extra = { type = "bool", default = true } } } } })");
  ASSERT_TRUE(Runs("r:setOption('byte', 300) r:setOption('label', 'abcdefg') r:setOption('pair', 5, 0) "
                   "r:setOption('unit', 0.5)"));
  paDataConfigRecord<32> w;
  paDataConfigBase::InitialiseType(&w, "W");
  paDataConfigBase::CopyOptionsByName(&w, &m_record.record);
  EXPECT_EQ(paDataConfigBase::GetInteger(&w, Option("W", "byte"), 0), 44u);
  EXPECT_STREQ(paDataConfigBase::GetString(&w, Option("W", "label"), 0).GetText(), "abc");
  EXPECT_EQ(paDataConfigBase::GetInteger(&w, Option("W", "pair"), 1), 5u);
  EXPECT_EQ(paDataConfigBase::GetInteger(&w, Option("W", "pair"), 2), 0u);
  EXPECT_FLOAT_EQ(paDataConfigBase::GetFloat(&w, Option("W", "unit"), 0), 128 * 0.003921569f);
  EXPECT_EQ(paDataConfigBase::GetInteger(&w, Option("W", "old"), 0), 3u);  // deprecated: not written
  EXPECT_TRUE(paDataConfigBase::GetBool(&w, Option("W", "extra"), 0));

  paDataConfigRecord<64> copy(m_record.record);
  Bind("c", copy);
  ExpectTexts({
      {"r:matches(c, true)", "true"},
      {"r:matches(c)", "true"},
      {"c:setOption('old', 1) return r:matches(c)", "true"},  // deprecated: ignored (and not written)
  });
  paDataConfigBase::SetIntegerElementByName(&copy, "old", 9);  // deprecated: not written either
  EXPECT_TRUE(paDataConfigBase::Matches(&m_record.record, &copy, true));
  copy.m_storage[Option("V", "old")->offset] = 9;
  ExpectTexts({
      {"r:matches(c, false)", "true"},
      {"r:matches(c, true)", "false"},
      {"c:setOption('byte', 1) return r:matches(c)", "false"},
      {"c:set(r) return r:matches(c, true)", "true"},
      {"c:setOption('label', 'x') c:setAllToDefault() return c:getOption('label')", "none"},
  });
  Bind("w", w);
  EXPECT_EQ(Eval("w:matches(r)"), "false");
}

}  // namespace

namespace {

TEST_F(DataConfigTest, FindByNameAndTheBudgetSum) {
  MustDeclare(R"(return { Data = {
      { PlayerAttributesCountTowardsBudget = { speed = { type = "bool" }, power = { type = "bool" } } },
      { Player = { name = { type = "string", byteSize = 12 }, speed = { type = "integer", byteSize = 2 },
                   power = { type = "integer", byteSize = 1 } } },
      { Nameless = { speed = { type = "integer", byteSize = 1 } } } } })");
  paDataConfigRecord<32> players[3];
  const char* names[] = {"Ana", "bob", "Zoë"};
  for (int32_t i = 0; i < 3; ++i) {
    paDataConfigBase::InitialiseType(&players[i], "Player");
    paDataConfigBase::SetName(&players[i], names[i]);
  }
  EXPECT_STREQ(paDataConfigBase::GetName(&players[1]).GetText(), "bob");
  paDataConfigBase* end = players + 3;
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&players[0], end, sizeof(players[0]), "BOB"), &players[1]);
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&players[0], end, sizeof(players[0]), "ZOË"), end);  // ASCII only
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&players[0], end, sizeof(players[0]), "zoë"), &players[2]);
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&players[0], end, sizeof(players[0]), nullptr), end);
  paDataConfigRecord<8> nameless;
  paDataConfigBase::InitialiseType(&nameless, "Nameless");
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&nameless, &nameless + 1, sizeof(nameless), nullptr), &nameless);
  EXPECT_EQ(paDataConfigBase::FindInArrayByName(&nameless, &nameless + 1, sizeof(nameless), "x"), &nameless + 1);

  paDataConfigBase::SetIntegerByName(&players[0], "speed", 0x1FF);
  paDataConfigBase::SetIntegerByName(&players[0], "power", 3);
  EXPECT_EQ(paDataConfigBase::SumOptionValues(&players[0]), 0xFFu + 3u);

  // An unknown type name leaves the record as it was.
  paDataConfigBase::InitialiseType(&players[0], "NoSuchType");
  EXPECT_EQ(players[0].m_type, 1);
}

}  // namespace
