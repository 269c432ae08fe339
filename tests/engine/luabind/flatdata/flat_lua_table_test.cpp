#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "flat_data_fixture.h"

namespace {

using paFlatData::paFlatVectorKind;
using W = paFlatDataWriter;

class FlatLuaTableTest : public FlatDataTest {
 protected:
  // root.arr = {10, nil, 30, nil} with pairs [0] = "zero", [5] = "five",
  // [7] = nil, [-1] = "minus", [true] = "yes", [2^29] = "big",
  // [0.5] = "half", name = "named", [EHand.Right] = "right";
  // root.child = {x = 1}; root.hides = {getPropNames = 1}.
  void SetUp() override {
    FlatDataTest::SetUp();
    const uint32_t arr = m_data.NewTable();
    m_data.Append(arr, W::Integer(10));
    m_data.Append(arr, W::Nil());
    m_data.Append(arr, W::Integer(30));
    m_data.Append(arr, W::Nil());
    m_data.Set(arr, W::Integer(5), m_data.String("five"));
    m_data.Set(arr, W::Integer(0), m_data.String("zero"));
    m_data.Set(arr, W::Integer(7), W::Nil());
    m_data.Set(arr, W::Integer(-1), m_data.StringReference("minus"));
    m_data.Set(arr, W::Bool(true), m_data.String("yes"));
    m_data.Set(arr, W::Number(536870912.0f), m_data.String("big"));
    m_data.Set(arr, W::Number(0.5f), m_data.String("half"));
    m_data.Set(arr, m_data.String("name"), m_data.String("named"));
    m_data.Set(arr, W::Enum(HandCategory(), 1), m_data.String("right"));
    m_data.Set(W::kRoot, m_data.String("arr"), W::Table(arr));

    const uint32_t child = m_data.NewTable();
    m_data.Set(child, m_data.String("x"), W::Integer(1));
    m_data.Set(W::kRoot, m_data.String("child"), W::Table(child));
    const uint32_t hides = m_data.NewTable();
    m_data.Set(hides, m_data.String("getPropNames"), W::Integer(1));
    m_data.Set(W::kRoot, m_data.String("hides"), W::Table(hides));
  }

  W m_data;
};

TEST_F(FlatLuaTableTest, IndexLengthAndClassFallback) {
  ASSERT_EQ(Load(m_data), "");
  ASSERT_TRUE(Runs("t = root('arr')"));
  ExpectTexts({
      {"#t", "4"},  // nil elements counted
      {"t[1]", "10"},
      {"t[2]", "nil"},
      {"t[3]", "30"},
      {"t[3.0]", "30"},       // 3.0 is the integer 3
      {"t[0]", "zero"},       // integers outside 1..A are pair keys
      {"t[5]", "five"},
      {"t[6]", "nil"},        // class-table fallback
      {"t[-1]", "minus"},     // a string reached by a reference word
      {"t[2^29]", "big"},     // past the integer range: a single
      {"t[0.5]", "half"},
      {"t[true]", "yes"},
      {"t.name", "named"},
      {"t.missing", "nil"},   // not in the names table: no error
      {"t[{}]", "nil"},
      {"t[EHand.Right]", "right"},
      {"t[EHand.Left]", "nil"},
      {"t.actsLikeTable", "true"},
      {"type(t.getPropNames)", "function"},
      {"root('hides').getPropNames", "1"},  // data keys hide class members
  });
  // Assignments are ignored.
  EXPECT_TRUE(Returns("t[1] = 99; t.name = 'x'; return t[1], t.name", {10, "named"}));
  EXPECT_EQ(Eval("t:__towatch():sub(1, 18)"), "CFlatLuaTable [C] ");
}

TEST_F(FlatLuaTableTest, IterationSkipsNilsInStoredOrder) {
  ASSERT_EQ(Load(m_data), "");
  ASSERT_TRUE(Runs("t = root('arr')"));
  EXPECT_EQ(Eval("local s = '' for i, v in ipairs(t) do s = s .. i .. '=' .. v .. ';' end return s"), "1=10;");
  // Array elements, then pairs by unsigned key word: integers 0 and 5 (and
  // the nil under 7 skipped), singles, enum, string, true, then -1 (whose
  // word is the largest).
  const std::string order = Eval("walk(t)");
  EXPECT_EQ(order.substr(0, 24), "1=10;3=30;0=zero;5=five;");
  EXPECT_EQ(order.find("7="), std::string::npos);
  EXPECT_LT(order.find("true=yes"), order.find("-1=minus"));
  EXPECT_EQ(order.substr(order.size() - 9), "-1=minus;");
  EXPECT_EQ(Eval("local n = 0 for k in pairs(t) do n = n + 1 end return n"), "10");
  // getPropNames: non-nil elements and every pair's key, all false.
  EXPECT_TRUE(Returns("local p = t:getPropNames() return p[1], p[2], p[7], p.name, p[true]",
                      {false, nullptr, false, false, false}));
}

TEST_F(FlatLuaTableTest, UnpackRanges) {
  ASSERT_EQ(Load(m_data), "");
  ASSERT_TRUE(Runs("t = root('arr')"));
  EXPECT_TRUE(Returns("unpack(t)", {10, nullptr, 30, nullptr}));
  EXPECT_TRUE(Returns("unpack(t, 2)", {nullptr, 30, nullptr}));
  EXPECT_TRUE(Returns("unpack(t, 2, 3)", {nullptr, 30}));
  EXPECT_TRUE(Returns("unpack(t, 3, 2)", {}));
  EXPECT_TRUE(Returns("unpack(t, 1, -1)", {10, nullptr, 30, nullptr}));
  EXPECT_TRUE(Returns("unpack(t, 0, 5)", {nullptr, 10, nullptr, 30, nullptr, nullptr}));
  EXPECT_TRUE(Fails("unpack(t, 1, 1e9)", "too many results to unpack"));
  EXPECT_TRUE(Fails("unpack(t, -2^40, 2^40)", "too many results to unpack"));
}

TEST_F(FlatLuaTableTest, NestedObjectsAreCachedWhileAlive) {
  m_data.Set(W::kRoot, m_data.String("v"), m_data.Vector(paFlatVectorKind::Vec3, 1.0f, 2.0f, 3.0f));
  ASSERT_EQ(Load(m_data), "");
  ExpectTrue({"rawequal(root('child'), root('child'))", "rawequal(root('v'), root('v'))",
              "root('child').x == 1"});
  // Once collected, a later read makes a new view of the same table.
  EXPECT_EQ(Eval("local a = tostring(root('child')) collectgarbage() collectgarbage() return root('child').x"), "1");
}

TEST_F(FlatLuaTableTest, VectorsLoseOnlyTheirTagBits) {
  const float tagged = std::bit_cast<float>(0x3F800003u);  // 1.0 with both low bits set
  m_data.Set(W::kRoot, m_data.String("v2"), m_data.Vector(paFlatVectorKind::Vec2, 1.0f, tagged));
  m_data.Set(W::kRoot, m_data.String("v3"), m_data.Vector(paFlatVectorKind::Vec3, tagged, 2.5f, tagged));
  m_data.Set(W::kRoot, m_data.String("v4"), m_data.Vector(paFlatVectorKind::Vec4, 1, 2, 3, tagged));
  m_data.Set(W::kRoot, m_data.String("q"), m_data.Vector(paFlatVectorKind::Quat, tagged, tagged, 0, 1));
  m_data.Set(W::kRoot, m_data.String("r"), m_data.Vector(paFlatVectorKind::Range, tagged, 4.0f));
  ASSERT_EQ(Load(m_data), "");
  ExpectTexts({
      {"getmetatable(root('v2')) == vec2", "true"},
      {"root('v2').x", "1"},
      {"root('v2').y", "1"},
      {"root('v3').x", "1"},
      {"root('v3').y", "2.5"},
      {"root('q').x", "1"},
      {"root('r').min", "1"},
      {"root('r').max", "4"},
  });
  // Untagged components stay whole; a quaternion tags only x.
  ExpectTrue({"root('v3').z > 1", "root('v4').w > 1", "root('q').y > 1"});
}

TEST_F(FlatLuaTableTest, EnumValuesComeBackThroughTheirCategory) {
  m_data.Set(W::kRoot, m_data.String("hand"), W::Enum(HandCategory(), 1));
  m_data.Set(W::kRoot, m_data.String("unbound"), W::Enum(300, 1));
  ASSERT_EQ(Load(m_data), "");
  EXPECT_EQ(Eval("rawequal(root('hand'), EHand.Right)"), "true");
  EXPECT_TRUE(Fails("root('unbound')", "no enum has category 300"));
}

TEST_F(FlatLuaTableTest, AViewOfNoBlockIsAnEmptyTable) {
  ASSERT_TRUE(Runs("e = CFlatLuaTable()"));
  ExpectTexts({{"#e", "0"}, {"e[1]", "nil"}, {"e.x", "nil"}, {"e.actsLikeTable", "true"}, {"walk(e)", ""},
               {"next(e:getPropNames())", "nil"}});
  EXPECT_TRUE(Returns("unpack(e)", {}));
  EXPECT_TRUE(Returns("unpack(e, 1, 2)", {nullptr, nullptr}));
  EXPECT_TRUE(Returns("for i in ipairs(e) do return i end", {}));
}

}  // namespace
