#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "flat_data_fixture.h"

namespace {

using paFlatData::paFlatVectorKind;
using W = paFlatDataWriter;

using ScriptConfigRootTest = FlatDataTest;

TEST_F(ScriptConfigRootTest, ScalarResultsFillEveryTarget) {
  W data;
  const uint32_t list = data.NewTable();
  const paFlatPlace a = data.AppendPlace(list);
  const paFlatPlace b = data.AppendPlace(list);
  const paFlatPlace c = data.SetPlace(W::kRoot, data.String("answer"));
  const paFlatPlace text = data.SetPlace(W::kRoot, data.String("text"));
  const paFlatPlace stranger = data.SetPlace(W::kRoot, data.String("stranger"));
  const paFlatPlace broken = data.SetPlace(W::kRoot, data.String("broken"));
  const paFlatPlace hand = data.SetPlace(W::kRoot, data.String("hand"));
  const paFlatPlace half = data.SetPlace(W::kRoot, data.String("half"));
  data.Set(W::kRoot, data.String("list"), W::Table(list));
  (void)data.Write();
  paFlatInitWriter init;
  init.AddScalar("21 * 2", {data.OffsetOf(a), data.OffsetOf(b), data.OffsetOf(c)});
  init.AddScalar("'text'", {data.OffsetOf(text)});              // a name: its string word
  init.AddScalar("'not a name'", {data.OffsetOf(stranger)});     // no key word: 0
  init.AddScalar("error('boom')", {data.OffsetOf(broken)});      // a failed expression: 0
  init.AddScalar("EHand.Right", {data.OffsetOf(hand)});
  init.AddScalar("0.5", {data.OffsetOf(half)});
  ASSERT_EQ(Load(data, init), "");
  EXPECT_EQ(MainWord(data.OffsetOf(a)), MainWord(data.OffsetOf(c)));
  EXPECT_EQ(MainWord(data.OffsetOf(stranger)), 0u);
  ExpectTexts({{"root('list')[1]", "42"},
               {"root('list')[2]", "42"},
               {"root('answer')", "42"},
               {"root('text')", "text"},
               {"root('broken')", "nil"},
               {"rawequal(root('hand'), EHand.Right)", "true"},
               {"root('half')", "0.5"}});
}

TEST_F(ScriptConfigRootTest, VectorResultsWriteTheirTaggedWords) {
  W data;
  const paFlatValue v3 = data.Vector(paFlatVectorKind::Vec3, 0, 0, 0);
  const paFlatValue other = data.Vector(paFlatVectorKind::Vec3, 0, 0, 0);
  const paFlatValue q = data.Vector(paFlatVectorKind::Quat, 0, 0, 0, 0);
  const paFlatValue r = data.Vector(paFlatVectorKind::Range, 0, 0);
  data.Set(W::kRoot, data.String("v"), v3);
  data.Set(W::kRoot, data.String("w"), other);
  data.Set(W::kRoot, data.String("q"), q);
  data.Set(W::kRoot, data.String("r"), r);
  (void)data.Write();
  const uint32_t at = data.OffsetOf(W::ObjectPlace(v3));
  paFlatInitWriter init;
  init.AddVector("vec3(1, 2, 3)", paFlatVectorKind::Vec3, {at, data.OffsetOf(W::ObjectPlace(other))});
  init.AddVector("quat(0.5, 0.25, 0, 1)", paFlatVectorKind::Quat, {data.OffsetOf(W::ObjectPlace(q))});
  init.AddVector("CRange(2, 8)", paFlatVectorKind::Range, {data.OffsetOf(W::ObjectPlace(r))});
  ASSERT_EQ(Load(data, init), "");
  EXPECT_EQ(MainWord(at), std::bit_cast<uint32_t>(1.0f) | 1u);      // g = 1
  EXPECT_EQ(MainWord(at + 4), std::bit_cast<uint32_t>(2.0f) | 1u);  // k = 1
  EXPECT_EQ(MainWord(at + 8), std::bit_cast<uint32_t>(3.0f));
  ExpectTexts({{"root('v').z", "3"}, {"root('w').y", "2"}, {"root('q').y", "0.25"}, {"root('q').w", "1"},
               {"root('r').min", "2"}, {"root('r').max", "8"}});
}

TEST_F(ScriptConfigRootTest, NamedChunksResolveThroughTheGlobalMetatable) {
  W data;
  const paFlatPlace place = data.SetPlace(W::kRoot, data.String("x"));
  (void)data.Write();
  paFlatInitWriter init;
  init.AddChunk("Tuning", "return 40");
  init.AddScalar("Tuning() + 2", {data.OffsetOf(place)});
  ASSERT_EQ(Load(data, init), "");
  EXPECT_EQ(Eval("root('x')"), "42");
  EXPECT_EQ(Eval("Tuning()"), "40");  // the lookup stays when the globals had no metatable

  // With a metatable of its own, the global table gets it back.
  Restart();
  ASSERT_TRUE(Runs("kept = setmetatable(_G, {__index = {Other = 1}})"));
  ASSERT_EQ(FixUpAndPublish(), "");
  ExpectTrue({"getmetatable(_G).__index.Other == 1", "Tuning == nil"});
}

TEST_F(ScriptConfigRootTest, RootLookupsAndTheHeaderAfterFixUp) {
  W data;
  const uint32_t unsorted = data.NewTable(/*sortPairs=*/false);
  for (const char* key : {"zeta", "alpha", "mid"}) data.Set(unsorted, data.String(key), data.String(key));
  data.Set(unsorted, W::Integer(3), W::Integer(9));
  data.Set(W::kRoot, data.String("t"), W::Table(unsorted));
  data.Set(W::kRoot, data.String("v"), data.String("onlyAValue"));
  (void)data.Write();
  paFlatInitWriter init;
  init.AddTableToSort(data.OffsetOf(W::ObjectPlace(W::Table(unsorted))));
  ASSERT_EQ(Load(data, init), "");
  EXPECT_EQ(MainWord(0), 0u);
  ExpectTexts({{"root('onlyAValue')", "nil"},  // a name, but no key of the root
               {"root('nothing')", "nil"},
               {"root('v')", "onlyAValue"},
               {"root('t').alpha .. root('t').mid .. root('t').zeta .. root('t')[3]", "alphamidzeta9"},
               {"root('t\\0ignored').alpha", "alpha"}});  // the name ends at its first zero byte
  EXPECT_TRUE(Fails("native.getScriptConfigRoot({})", "string expected"));
}

TEST_F(ScriptConfigRootTest, PublishKeepsAnExistingNativeTable) {
  W data;
  data.Set(W::kRoot, data.String("x"), W::Integer(1));
  ASSERT_TRUE(Runs("native = {other = 5}"));
  ASSERT_EQ(Load(data), "");
  ExpectTexts({{"native.other", "5"}, {"root('x')", "1"}});
}

// Bad blocks are refused with a reason, and the main block is not written.
TEST_F(ScriptConfigRootTest, BadBlocksAreRefused) {
  struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>& main, std::vector<uint8_t>& init, W& data)> spoil;
    const char* reason;
  };
  const auto word = [](std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    paFlatData::WriteWord(bytes.data() + offset, value);
  };
  const std::vector<Case> cases = {
      {"short block", [](auto& m, auto&, auto&) { m.resize(12); }, "too short"},
      {"names outside", [&](auto& m, auto&, auto&) { word(m, 8, 0x10000); }, "names table offset"},
      // Offset + 4 wraps in 32 bits.
      {"names at the top", [&](auto& m, auto&, auto&) { word(m, 8, 0xFFFFFFFC); }, "names table offset"},
      {"names unordered",
       [&](auto& m, auto&, auto& d) { word(m, d.NamesOffset() + 4, 0xFFFFFFFF); }, "not ascending"},
      {"object outside", [&](auto& m, auto&, auto&) { word(m, 16, 0x7FFFFFF0); }, "offset outside"},
      {"table too long",
       [&](auto& m, auto&, auto& d) { word(m, d.OffsetOf(W::ObjectPlace(W::Table(1))), paFlatData::TableHeader(9000, 0)); },
       "runs past the block"},
      {"invalid word",
       [&](auto& m, auto&, auto& d) { word(m, d.OffsetOf(W::ObjectPlace(W::Table(1))) + 8, 0x10); }, "invalid word"},
      {"unterminated string",
       [&](auto& m, auto&, auto&) { m.back() = 'x'; }, "not a string"},
      {"unknown vector kind",
       [&](auto& m, auto&, auto& d) { word(m, d.OffsetOf(W::ObjectPlace(W::Table(3))) + 4, 3); }, "no known kind"},
      {"root not a table",
       [&](auto& m, auto&, auto& d) { word(m, 12, d.OffsetOf(W::ObjectPlace(W::Table(3)))); },
       "root object is not a table"},
      {"init too short", [](auto&, auto& i, auto&) { i.resize(6); }, "ends at byte"},
      {"init count", [&](auto&, auto& i, auto&) { word(i, 0, 1000); }, "do not fit"},
      {"init text", [&](auto&, auto& i, auto&) { word(i, 8, 0xFFFF); }, "not a text"},
      {"target past end", [&](auto& m, auto& i, auto&) { word(i, 16, static_cast<uint32_t>(m.size())); }, "no room"},
      {"unaligned target", [&](auto&, auto& i, auto&) { word(i, 16, 18); }, "no room"},
      {"bad vector flags", [&](auto&, auto& i, auto&) { word(i, 28, (1 << 4) | (2 << 2) | 1); }, "flags"},
      {"wrong vector class",
       [&](auto&, auto& i, auto&) { word(i, 24, paFlatData::ReadWord(i.data() + 8)); }, "vec3 expected"},
  };
  for (const Case& c : cases) {
    // root.t = {<scalar "1">, "s"}; root.v = <vec3(1, 2, 3)>; root.u = a
    // vec2 (object 3) that no result overwrites.
    W data;
    const uint32_t t = data.NewTable();
    const paFlatPlace first = data.AppendPlace(t);
    data.Append(t, data.String("s"));
    const paFlatValue v = data.Vector(paFlatVectorKind::Vec3, 0, 0, 0);
    data.Set(W::kRoot, data.String("t"), W::Table(t));
    data.Set(W::kRoot, data.String("v"), v);
    data.Set(W::kRoot, data.String("u"), data.Vector(paFlatVectorKind::Vec2, 1, 2));
    m_main = data.Write();
    paFlatInitWriter init;
    init.AddScalar("1", {data.OffsetOf(first)});
    init.AddVector("vec3(1, 2, 3)", paFlatVectorKind::Vec3, {data.OffsetOf(W::ObjectPlace(v))});
    m_init = init.Write();
    // Init bytes: 0 chunk count; 4 scalar count, 8 its text, 12 its target
    // count, 16 its target; 20 vector count, 24 its text, 28 its flags, 32
    // its target; 36 sort count.
    ASSERT_EQ(paFlatData::ReadWord(m_init.data() + 16), data.OffsetOf(first)) << c.what;
    c.spoil(m_main, m_init, data);
    const std::vector<uint8_t> before = m_main;
    const std::string reason = FixUpAndPublish();
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    EXPECT_EQ(m_main, before) << c.what;
    Restart();
  }
}

}  // namespace
