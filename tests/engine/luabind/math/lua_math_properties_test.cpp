#include "engine/luabind/math/lua_math_properties.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>
#include <utility>

#include "engine/core/text/name_hash.h"
#include "engine/luabind/binding_test_support.h"
#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/math/lua_math_arguments.h"
#include "engine/luabind/math/lua_math_stack.h"
#include "engine/luabind/math/lua_range.h"
#include "engine/luabind/math/lua_vec2.h"
#include "engine/luabind/math/lua_vec3.h"
#include "engine/luabind/math/lua_vec4.h"

namespace {

struct Holder {
  paVec2 v2;
  paLuaOptional<paVec2> ov2;
  paVec3 v3;
  paLuaOptional<paVec3> ov3;
  paVec4 v4;
  CRange range;
};

#define OFF(field) static_cast<int32_t>(offsetof(Holder, field))

constinit paLuaClassRecord s_holderRecord;

// The reader's flag, then its value: show(readVec2(...)) gives "true 1.000, 2.000".
template <typename Vector, void (*Read)(lua_State*, int, paLuaOptional<Vector>&)>
int ReadOptional(lua_State* state) {
  paLuaOptional<Vector> value;
  Read(state, 1, value);
  lua_pushboolean(state, value.m_present);
  return 1 + paLuaStack<Vector>::Push(state, value.m_value);
}

// A holder of every maths field kind, its properties entered by the named
// adders; the read-only forms share the fields of their read-write twins.
// "field..." properties are the same fields registered through Field<>.
class MathPropertiesTest : public BindingTest {
 protected:
  void RegisterBinders() override {
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterVec2(L);
    paLua::RegisterVec3(L);
    paLua::RegisterVec4AndMatrix(L);
    paLua::RegisterRanges(L);
    auto holder = paLua::ReferenceClass<Holder>(L, &s_holderRecord, "Holder");
    paLuaClassBuilder& builder = holder.Builder();
    paLua::AddVec2(builder, OFF(v2), "v2");
    paLua::AddVec2ReadOnly(builder, OFF(v2), "v2ro");
    paLua::AddOptionalVec2(builder, OFF(ov2), "ov2");
    paLua::AddOptionalVec2ReadOnly(builder, OFF(ov2), "ov2ro");
    paLua::AddVec3(builder, OFF(v3), "v3");
    paLua::AddVec3ReadOnly(builder, OFF(v3), "v3ro");
    // Chained, as registrars write them.
    paLua::AddMinMax(paLua::AddVec4(paLua::AddOptionalVec3(builder, OFF(ov3), "ov3"), OFF(v4), "v4"), OFF(range),
                     "range")
        .AddFloat(OFF(range), "rangeMin");
    holder.Field<&Holder::v2>("fieldV2")
        .Field<&Holder::ov2>("fieldOv2")
        .Field<&Holder::v3>("fieldV3")
        .Field<&Holder::ov3>("fieldOv3")
        .Field<&Holder::v4>("fieldV4")
        .Field<&Holder::range>("fieldRange")
        .End();
    paLua::Namespace(L)
        .Function("readVec2", &ReadOptional<paVec2, &paLua::ToOptionalVec2>)
        .Function("readVec3", &ReadOptional<paVec3, &paLua::ToOptionalVec3>)
        .Function("readVec4", &ReadOptional<paVec4, &paLua::ToOptionalVec4>);
    lua_pop(L, 1);
    SetGlobalObject("s", s_holderRecord, &m_holder);
    ASSERT_TRUE(Runs("function show(present, value) return tostring(present) .. ' ' .. tostring(value) end"));
  }
  void TearDown() override {
    BindingTest::TearDown();
    s_holderRecord.m_properties.Clear();
  }

  Holder m_holder;
};

TEST_F(MathPropertiesTest, EachAdderReadsAndWritesCopiesOfItsClass) {
  struct Case {
    const char* property;
    const char* readWriteTwin;  // the property a read-only form is written through
    const char* className;
    const char* first;
    const char* second;
    const char* otherClass;  // a value of another bound class
    bool optional;
  };
  const Case cases[] = {
      {"v2", "v2", "vec2", "vec2(1, 2)", "vec2(3, 4)", "vec3(1, 2, 3)", false},
      {"v2ro", "v2", "vec2", "vec2(1, 2)", "vec2(3, 4)", "vec3(1, 2, 3)", false},
      {"ov2", "ov2", "vec2", "vec2(1, 2)", "vec2(3, 4)", "CRange(1, 2)", true},
      {"ov2ro", "ov2", "vec2", "vec2(1, 2)", "vec2(3, 4)", "CRange(1, 2)", true},
      {"v3", "v3", "vec3", "vec3(1, 2, 3)", "vec3(4, 5, 6)", "vec2(1, 2)", false},
      {"v3ro", "v3", "vec3", "vec3(1, 2, 3)", "vec3(4, 5, 6)", "vec2(1, 2)", false},
      {"ov3", "ov3", "vec3", "vec3(1, 2, 3)", "vec3(4, 5, 6)", "vec4(1, 2, 3, 4)", true},
      {"v4", "v4", "vec4", "vec4(1, 2, 3, 4)", "vec4(5, 6, 7, 8)", "vec3(1, 2, 3)", false},
      {"range", "range", "CRange", "CRange(1, 2)", "CRange(3, 4)", "vec2(1, 2)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    const std::string p = std::string("s.") + c.property;
    const std::string twin = std::string("s.") + c.readWriteTwin;
    const bool readOnly = std::string(c.property) != c.readWriteTwin;
    ASSERT_TRUE(Runs("first, second = " + std::string(c.first) + ", " + c.second));
    ASSERT_TRUE(Runs(twin + " = first"));
    EXPECT_EQ(Eval("tostring(" + p + ") == tostring(first)"), "true");
    // Every read is a new object holding a copy: the field changing later
    // leaves it alone.
    ASSERT_TRUE(Runs("held = " + p));
    EXPECT_EQ(Eval("rawequal(held, " + p + ")"), "false");
    ASSERT_TRUE(Runs(twin + " = second"));
    EXPECT_EQ(Eval("tostring(held) == tostring(first) and tostring(" + p + ") == tostring(second)"), "true");

    if (readOnly) {
      EXPECT_TRUE(Fails(p + " = first", std::string("attempt to set ") + c.property + ", which isn't a property"));
    } else {
      // A wrong value is the type error naming the class; the field keeps
      // its value.
      EXPECT_TRUE(Fails(p + " = 5", std::string(c.className) + " expected, got number"));
      EXPECT_TRUE(Fails(p + " = " + c.otherClass, std::string(c.className) + " expected"));
      EXPECT_TRUE(Fails(p + " = {}", std::string(c.className) + " expected"));
      if (!c.optional) {
        EXPECT_TRUE(Fails(p + " = nil", std::string(c.className) + " expected"));
      }
    }
    EXPECT_EQ(Eval("tostring(" + p + ") == tostring(second)"), "true");

    if (c.optional) {
      ASSERT_TRUE(Runs(twin + " = nil"));
      EXPECT_EQ(Eval(p), "nil");
    }
  }
}

TEST_F(MathPropertiesTest, FieldsHoldTheEngineLayouts) {
  ASSERT_TRUE(Runs("s.v2 = vec2(1, 2); s.ov2 = vec2(3, 4); s.v3 = vec3(5, 6, 7); s.ov3 = vec3(8, 9, 10)"));
  ASSERT_TRUE(Runs("s.v4 = vec4(1, 2, 3, 4); s.range = CRange(-1, 1)"));
  EXPECT_EQ(m_holder.v2, (paVec2{1.0f, 2.0f}));
  EXPECT_TRUE(m_holder.ov2.m_present);
  EXPECT_EQ(m_holder.ov2.m_value, (paVec2{3.0f, 4.0f}));
  EXPECT_TRUE(m_holder.v3.EqualsXyz(paVec3{5.0f, 6.0f, 7.0f, 0.0f}));
  EXPECT_TRUE(m_holder.ov3.m_present);
  EXPECT_TRUE(m_holder.ov3.m_value.EqualsXyz(paVec3{8.0f, 9.0f, 10.0f, 0.0f}));
  EXPECT_EQ(m_holder.v4.w, 4.0f);
  EXPECT_EQ(m_holder.range.m_min, -1.0f);
  EXPECT_EQ(m_holder.range.m_max, 1.0f);
  // A range read is a copy: changing it in place leaves the field.
  ASSERT_TRUE(Runs("local r = s.range; r.min = 5"));
  EXPECT_EQ(m_holder.range.m_min, -1.0f);
  // The float chained after the range shares its first float.
  EXPECT_EQ(Eval("s.rangeMin"), "-1");

  ASSERT_TRUE(Runs("s.ov2 = nil; s.ov3 = nil"));
  EXPECT_FALSE(m_holder.ov2.m_present);
  EXPECT_EQ(m_holder.ov2.m_value, (paVec2{}));
  EXPECT_FALSE(m_holder.ov3.m_present);
  EXPECT_TRUE(m_holder.ov3.m_value.EqualsXyz(paVec3{}));

  // Set natively, read in Lua.
  m_holder.ov2 = {{7.0f, 8.0f}, true};
  EXPECT_EQ(Eval("s.ov2"), "7.000, 8.000");
}

// A named adder and Field<> of the same member type enter the same accessors.
TEST_F(MathPropertiesTest, NamedAddersAndFieldsShareTheirAccessors) {
  const std::pair<const char*, const char*> pairs[] = {{"v2", "fieldV2"}, {"ov2", "fieldOv2"}, {"v3", "fieldV3"},
                                                       {"ov3", "fieldOv3"}, {"v4", "fieldV4"}, {"range", "fieldRange"}};
  for (const auto& [named, field] : pairs) {
    SCOPED_TRACE(named);
    const paLuaPropertyInfo* a = s_holderRecord.m_properties.Find(paFnvHashString(named));
    const paLuaPropertyInfo* b = s_holderRecord.m_properties.Find(paFnvHashString(field));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->m_getter, b->m_getter);
    EXPECT_EQ(a->m_setter, b->m_setter);
    EXPECT_EQ(a->m_offset, b->m_offset);
  }
  EXPECT_EQ(s_holderRecord.m_properties.Find(paFnvHashString("v2ro"))->m_setter, nullptr);
}

TEST_F(MathPropertiesTest, OptionalVectorArguments) {
  ExpectTexts({
      {"show(readVec2())", "false 0.000, 0.000"},
      {"show(readVec2(nil))", "false 0.000, 0.000"},
      {"show(readVec2(vec2(1, 2)))", "true 1.000, 2.000"},
      {"show(readVec3())", "false 0.000, 0.000, 0.000"},
      {"show(readVec3(nil))", "false 0.000, 0.000, 0.000"},
      {"show(readVec3(vec3(1, 2, 3)))", "true 1.000, 2.000, 3.000"},
  });
  ExpectTrue({
      "return show(readVec4()) == 'false ' .. tostring(vec4(0, 0, 0, 0))",
      "return show(readVec4(nil)) == 'false ' .. tostring(vec4(0, 0, 0, 0))",
      "return show(readVec4(vec4(1, 2, 3, 4))) == 'true ' .. tostring(vec4(1, 2, 3, 4))",
  });
  ExpectErrors({
      {"readVec2(5)", "vec2 expected, got number"},
      {"readVec2(vec3(1, 2, 3))", "vec2 expected"},
      {"readVec3(vec2(1, 2))", "vec3 expected"},
      {"readVec3(false)", "vec3 expected"},
      {"readVec4('x')", "vec4 expected"},
      {"readVec4(vec3(1, 2, 3))", "vec4 expected"},
  });
}

}  // namespace
