#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "adder_test_support.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/core/text/name_hash.h"
#include "engine/core/math/vec2.h"
#include "engine/core/text/string.h"
#include "engine/core/runtime/time.h"
#include "engine/core/containers/vector.h"
#include "engine/luabind/lua_class_builder.h"
#include "engine/luabind/lua_class_table.h"
#include "engine/luabind/lua_object_cast.h"
#include "engine/luabind/lua_time_argument.h"

namespace {

struct Sample {
  float f = 0.0f;
  double d = 0.0;
  int32_t i = 0;
  uint32_t u = 0;
  uint16_t u16 = 0;
  uint8_t i8 = 0;
  bool b = false;
  paString str;
  paString nullable{nullptr};
  paString pinned{nullptr};
  char name[128] = {};
  paTime t;
  paLuaOptional<paTime> ot;
  paLuaOptional<float> of;
  paLuaOptional<int32_t> oi;
  paLuaOptional<bool> ob;
  paLuaOptional<int32_t> oidx{-1, false};
  uint8_t id8 = 128;
  paLuaRef ref;
  paVec2 v2{};
  paLuaOptional<paVec2> ov2;
  uint64_t guid = 0;
  TestTex* tex = nullptr;
  TestTex embedded;
};

constinit paLuaClassRecord s_sampleRecord;

#define OFF(field) static_cast<int32_t>(offsetof(Sample, field))

class ClassBuilderTest : public AdderTest {
 protected:
  void SetUp() override {
    AdderTest::SetUp();
    Register(s_sampleRecord, "Sample");
    paLuaClassBuilder(L, &s_sampleRecord, nullptr)
        .AddFloat(OFF(f), "f")
        .AddFloatReadOnly(OFF(f), "fRO")
        .AddDoubleReadOnly(OFF(d), "d")
        .AddInt(OFF(i), "i")
        .AddUInt(OFF(u), "u")
        .AddUInt16(OFF(u16), "u16")
        .AddInt8(OFF(i8), "i8")
        .AddBool(OFF(b), "b")
        .AddString(OFF(str), "str")
        .AddNullableStringReadOnly(OFF(nullable), "nullable")
        .AddPinnedString(OFF(pinned), "pinned")
        .AddName128(OFF(name), "name")
        .AddTime(OFF(t), "t")
        .AddOptionalTime(OFF(ot), "ot")
        .AddOptionalFloat(OFF(of), "of")
        .AddOptionalInt(OFF(oi), "oi")
        .AddOptionalBool(OFF(ob), "ob")
        .AddOptionalIndex(OFF(oidx), "oidx")
        .AddOptionalId8(OFF(id8), "id8")
        .AddLuaRef(OFF(ref), "ref")
        .AddValue<&g_testV2Record, paVec2>(OFF(v2), "v2")
        .AddOptionalValue<&g_testV2Record, paVec2>(OFF(ov2), "ov2")
        .AddNonZeroValueReadOnly<&g_testTimeRecord, uint64_t>(OFF(guid), "guid")
        .AddObjectPointer<&g_testTexRecord>(OFF(tex), "tex")
        .AddEmbeddedObject<&g_testTexRecord>(OFF(embedded), "embedded");
    SetGlobalObject("s", s_sampleRecord, &sample);
  }
  void TearDown() override {
    AdderTest::TearDown();
    s_sampleRecord.m_properties.Clear();
  }

  Sample sample;
};

// Each assignment, then the value read back through the same property.
TEST_F(ClassBuilderTest, ConversionRulesOfTheAdders) {
  struct Case {
    const char* assignment;
    const char* readBack;
    const char* expected;
  };
  const Case cases[] = {
      {"s.f = 2.5", "s.f", "2.5"},
      {"s.f = '2.5'", "s.f", "2.5"},
      {"s.f = 0.1", "s.f == 0.1", "false"},  // stored as a float
      {"s.i = -7", "s.i", "-7"},
      {"s.i = 3.9", "s.i", "3"},
      {"s.u = 4294967295", "s.u", "4294967295"},
      {"s.u = -1", "s.u", "4294967295"},
      {"s.u16 = 65537", "s.u16", "1"},
      {"s.i8 = -1", "s.i8", "255"},
      {"s.i8 = 256 + 7", "s.i8", "7"},
      {"s.b = 0", "s.b", "true"},
      {"s.b = nil", "s.b", "false"},
      {"s.b = 'x'", "s.b", "true"},
      {"s.str = 'hello'", "s.str", "hello"},
      {"s.str = 12", "s.str", "12"},
      {"s.str = 'a\\0b'", "#s.str", "3"},
      {"", "s.nullable", "nil"},
      {"s.pinned = 'kept'", "s.pinned", "kept"},
      {"s.pinned = nil", "s.pinned", "nil"},
      {"s.name = 'court'", "s.name", "court"},
      {"s.name = string.rep('n', 127)", "#s.name", "127"},
      {"s.t = 1.5", "s.t.us", "1500000"},
      {"s.t = newTime(42)", "s.t.us", "42"},
      {"s.t = '0.25'", "s.t.us", "250000"},
      {"s.ot = 2", "s.ot.us", "2000000"},
      {"s.ot = nil", "s.ot", "nil"},
      {"s.of = 0.5", "s.of", "0.5"},
      {"s.of = nil", "s.of", "nil"},
      {"s.oi = -3", "s.oi", "-3"},
      {"s.oi = nil", "s.oi", "nil"},
      {"s.ob = false", "s.ob", "false"},
      {"s.ob = nil", "s.ob", "nil"},
      {"s.oidx = 1", "s.oidx", "1"},
      {"s.oidx = nil", "s.oidx", "nil"},
      {"s.id8 = 7", "s.id8", "7"},
      {"s.id8 = 300", "s.id8", "44"},
      {"s.id8 = -5", "s.id8", "nil"},
      {"s.id8 = 384", "s.id8", "nil"},  // low 8 bits are 128, the none value
      {"s.id8 = nil", "s.id8", "nil"},
      {"s.v2 = newV2(1, 2)", "s.v2.x + s.v2.y", "3"},
      {"s.ov2 = newV2(3, 4)", "s.ov2.y", "4"},
      {"s.ov2 = nil", "s.ov2", "nil"},
      {"", "s.guid", "nil"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    ASSERT_TRUE(Runs(c.assignment));
    EXPECT_EQ(Eval(c.readBack), c.expected) << c.readBack;
  }
}

TEST_F(ClassBuilderTest, FieldsHoldTheEngineLayouts) {
  ASSERT_TRUE(Runs("s.oidx = 1; s.id8 = -5; s.of = nil; s.ob = true; s.t = -0.5; s.ov2 = newV2(5, 6)"));
  EXPECT_EQ(sample.oidx.m_value, 0);
  EXPECT_TRUE(sample.oidx.m_present);
  EXPECT_EQ(sample.id8, 128);
  EXPECT_FALSE(sample.of.m_present);
  EXPECT_TRUE(sample.ob.m_value && sample.ob.m_present);
  EXPECT_EQ(sample.t.GetMicroseconds(), -500000);
  EXPECT_EQ(sample.ov2.m_value.y, 6.0f);
  EXPECT_TRUE(sample.ov2.m_present);

  ASSERT_TRUE(Runs("s.oidx = nil; s.ov2 = nil; s.name = 'ab'"));
  EXPECT_EQ(sample.oidx.m_value, -1);
  EXPECT_FALSE(sample.oidx.m_present);
  EXPECT_EQ(sample.ov2.m_value.x, 0.0f);
  EXPECT_FALSE(sample.ov2.m_present);
  // The rest of the name buffer is zero-filled.
  for (size_t k = 2; k < sizeof(sample.name); ++k) ASSERT_EQ(sample.name[k], 0) << k;

  sample.d = 0.125;
  sample.guid = 9;
  EXPECT_EQ(Eval("s.d"), "0.125");
  EXPECT_EQ(Eval("s.guid.us"), "9");
  sample.nullable = paString::FromCString("there");
  EXPECT_EQ(Eval("s.nullable"), "there");
}

TEST_F(ClassBuilderTest, StringsAreInternedAndPinnedStringsPermanent) {
  ASSERT_TRUE(Runs("s.str = 'interned text'"));
  const paString expected = paString::FromCString("interned text");
  EXPECT_TRUE(sample.str == expected);
  ASSERT_TRUE(Runs("s.pinned = 'pinned text'"));
  EXPECT_TRUE(sample.pinned.IsPermanent());
  ASSERT_TRUE(Runs("s.pinned = nil"));
  EXPECT_TRUE(sample.pinned.IsNull());
}

TEST_F(ClassBuilderTest, WrongTypesRaiseAndKeepTheField) {
  ASSERT_TRUE(Runs("s.f = 1; s.i = 2; s.str = 'keep'; s.t = 3; s.v2 = newV2(1, 1); s.name = 'keep'; s.oidx = 4"));
  struct Case {
    const char* assignment;
    const char* error;
  };
  const Case cases[] = {
      {"s.f = {}", "number expected, got table"},
      {"s.i = 'x'", "number expected, got string"},
      {"s.str = {}", "string expected, got table"},
      {"s.t = {}", "Time expected"},
      {"s.v2 = newTime(1)", "V2 expected"},
      {"s.name = string.rep('n', 128)", "name longer than 127 bytes"},
      {"s.oidx = true", "number expected, got boolean"},
      {"s.tex = 5", "Tex expected"},
      {"s.fRO = 1", "attempt to set fRO, which isn't a property"},
      {"s.nullable = 'x'", "attempt to set nullable, which isn't a property"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Fails(c.assignment, c.error));
  }
  EXPECT_EQ(Eval("s.f .. ' ' .. s.i .. ' ' .. s.str .. ' ' .. s.t.us .. ' ' .. s.v2.x .. ' ' .. s.name .. ' ' .. s.oidx"),
            "1 2 keep 3000000 1 keep 4");
}

TEST_F(ClassBuilderTest, TimesAndValuesReadAsNewCopies) {
  ASSERT_TRUE(Runs("s.t = 1; s.v2 = newV2(1, 2)"));
  EXPECT_EQ(Eval("rawequal(s.t, s.t)"), "false");
  // Changing the copy leaves the field alone.
  ASSERT_TRUE(Runs("local v = s.v2; v.x = 9"));
  EXPECT_EQ(sample.v2.x, 1.0f);
}

TEST_F(ClassBuilderTest, ObjectPointersAndEmbeddedObjectsAreReferences) {
  TestTex texture;
  texture.id = 5;
  EXPECT_EQ(Eval("s.tex"), "nil");
  SetGlobalObject("texture", g_testTexRecord, &texture);
  ASSERT_TRUE(Runs("s.tex = texture"));
  EXPECT_EQ(sample.tex, &texture);
  EXPECT_EQ(Eval("rawequal(s.tex, texture) and s.tex.id"), "5");

  ASSERT_TRUE(Runs("s.embedded.id = 11"));
  EXPECT_EQ(sample.embedded.id, 11);
  EXPECT_EQ(Eval("rawequal(s.embedded, s.embedded)"), "true");
  // Assigning checks the class and copies nothing.
  ASSERT_TRUE(Runs("s.embedded = texture"));
  EXPECT_EQ(sample.embedded.id, 11);
  EXPECT_TRUE(Fails("s.embedded = 1", "Tex expected"));
}

TEST_F(ClassBuilderTest, LuaRefReleasesTheOldReference) {
  ASSERT_TRUE(Runs("s.ref = function() return 'called' end"));
  const int32_t first = sample.ref.Get();
  ASSERT_NE(first, paLuaRef::kNone);
  EXPECT_EQ(Eval("s.ref()"), "called");
  ASSERT_TRUE(Runs("s.ref = nil"));
  EXPECT_EQ(sample.ref.Get(), paLuaRef::kNone);
  EXPECT_EQ(Eval("s.ref"), "nil");
  // The released slot no longer holds the function.
  lua_rawgeti(L, LUA_REGISTRYINDEX, first);
  EXPECT_FALSE(lua_isfunction(L, -1));
  lua_pop(L, 1);
}

struct Base {
  int32_t x = 0;
  int32_t y = 0;
};
// The base part first, as a derived class lays it out.
struct Derived {
  Base base;
  float z = 0.0f;
};

constinit paLuaClassRecord s_baseRecord;
constinit paLuaClassRecord s_derivedRecord;

TEST_F(AdderTest, RegisteringAgainReplacesAndDerivedClassesStartWithTheBase) {
  Register(s_baseRecord, "Base");
  paLuaClassBuilder(L, &s_baseRecord, nullptr)
      .AddInt(offsetof(Base, x), "x")
      .AddInt(offsetof(Base, y), "y")
      .AddIntReadOnly(offsetof(Base, y), "y");
  Register(s_derivedRecord, "Derived", "Base");
  paLuaClassBuilder builder(L, &s_derivedRecord, &s_baseRecord);
  EXPECT_NE(s_derivedRecord.m_properties.Find(paFnvHashString("x")), nullptr);
  builder.AddFloat(offsetof(Derived, z), "x");

  Derived derived;
  SetGlobalObject("b", s_baseRecord, &derived.base);
  SetGlobalObject("d", s_derivedRecord, &derived);
  ASSERT_TRUE(Runs("b.x = 3; d.x = 1.5"));
  EXPECT_EQ(derived.base.x, 3);
  EXPECT_EQ(derived.z, 1.5f);
  // "y" is read-only in both classes.
  EXPECT_TRUE(Fails("b.y = 1", "isn't a property"));
  EXPECT_TRUE(Fails("d.y = 1", "isn't a property"));

  // A second registration replaces the first, offset and all.
  paLuaClassBuilder(L, &s_baseRecord, nullptr).AddIntReadOnly(offsetof(Base, y), "x");
  derived.base.y = 8;
  EXPECT_EQ(Eval("b.x"), "8");
  EXPECT_TRUE(Fails("b.x = 1", "isn't a property"));
  s_baseRecord.m_properties.Clear();
  s_derivedRecord.m_properties.Clear();
}

constinit paLuaClassRecord s_stringVectorRecord;

int StringVectorAdd(lua_State* state) {
  auto* vector = static_cast<paVector<paString>*>(paLua::CheckObject(state, &s_stringVectorRecord, 1));
  paString text = paString::FromCString(luaL_checkstring(state, 2));
  if (!vector->PushBack(text)) luaL_error(state, "the vector is full");
  return 0;
}

int StringVectorLength(lua_State* state) {
  auto* vector = static_cast<paVector<paString>*>(paLua::CheckObject(state, &s_stringVectorRecord, 1));
  lua_pushinteger(state, vector->GetCount());
  return 1;
}

TEST_F(AdderTest, VectorClassLifecycleMakesOwnedEmptyVectorsAndReleasesThem) {
  s_stringVectorRecord.m_alignment = 8;
  lua_pushlightuserdata(L, &s_stringVectorRecord);
  paLua::RegisterClass(L, "StringVector", false);
  s_stringVectorRecord.m_getSelf = paLuaClassRecord::getChecked;
  s_stringVectorRecord.m_push = paLuaClassRecord::pushRef;
  paLuaClassBuilder builder(L, &s_stringVectorRecord, nullptr);
  paLua::SetVectorClassLifecycle<paString>(builder);
  lua_setglobal(L, "StringVector");
  AddMethod("StringVector", "add", StringVectorAdd);
  AddMethod("StringVector", "count", StringVectorLength);
  EXPECT_EQ(s_stringVectorRecord.m_ctorArgCount, 0);

  const paString probe = paString::FromCString("vector element probe");
  const int32_t before = probe.GetReferenceCount();
  ASSERT_TRUE(Runs("v = StringVector(1, 2); v:add('vector element probe'); v:add('x')"));
  EXPECT_EQ(Eval("v:count()"), "2");
  EXPECT_EQ(probe.GetReferenceCount(), before + 1);
  ASSERT_TRUE(Runs("v = nil"));
  FullGc();
  // Collection destroyed the element and freed the storage.
  EXPECT_EQ(probe.GetReferenceCount(), before);
}

}  // namespace
