#include "engine/panet/wire/bit_serialiser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/panet/wire/marshaller.h"
#include "engine/panet/wire/range_coder_stream.h"
#include "plain_test_stream.h"

namespace {

constexpr uint64_t kTwoTo32 = 0x100000000ull;

// A writer that records each ranged value it is given, to show how an
// operation splits its value.
class RecordingStream : public paMessageStream {
 public:
  void SerialiseBytes(void* bytes, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) m_values.push_back({static_cast<uint8_t*>(bytes)[i], 256});
  }
  void Serialise(uint64_t& value, uint64_t range) override { m_values.push_back({value, range}); }
  void SerialiseString(paString& /*text*/, uint32_t /*category*/) override {}
  bool IsWriting() const override { return true; }
  bool IsGood() const override { return true; }
  uint32_t GetByteSize() const override { return 0; }

  // (value, range) pairs in the order they were coded.
  std::vector<std::pair<uint64_t, uint64_t>> m_values;
};

// A range-coded buffer: written through Writer(), then read back through
// Reader() once the writer is done.
class RangeWire {
 public:
  RangeWire() : m_buffer(1 << 16) { m_stream.BeginWriting(m_buffer.data(), static_cast<uint32_t>(m_buffer.size())); }

  paRangeCoderStream* Writer() { return &m_stream; }
  // Starts (or starts again) reading what was written.
  paRangeCoderStream* Reader() {
    if (m_stream.IsWriting()) {
      m_stream.FinishWriting();
      EXPECT_TRUE(m_stream.IsGood());
      m_size = m_stream.GetByteSize();
    }
    m_stream.BeginReading(m_buffer.data(), m_size);
    return &m_stream;
  }

 private:
  std::vector<uint8_t> m_buffer;
  paRangeCoderStream m_stream;
  uint32_t m_size = 0;
};

TEST(BitSerialiser, WideValuesSplitIntoAHighAndALowHalf) {
  struct Case {
    uint64_t range, value;
    std::vector<std::pair<uint64_t, uint64_t>> coded;  // (value, range) per step
  };
  const uint64_t all = ~0ull;
  const Case cases[] = {
      {0, all, {{0xFFFFFFFF, kTwoTo32}, {0xFFFFFFFF, kTwoTo32}}},
      {0, 0x123456789ull, {{1, kTwoTo32}, {0x23456789, kTwoTo32}}},
      {1, 0, {{0, 1}}},
      {1000, 999, {{999, 1000}}},
      {kTwoTo32, 0xFFFFFFFF, {{0, 1}, {0xFFFFFFFF, kTwoTo32}}},
      {kTwoTo32 + 5, kTwoTo32 + 4, {{1, 2}, {4, 5}}},
      {kTwoTo32 + 5, 3, {{0, 2}, {3, kTwoTo32}}},
      {3 * kTwoTo32, 2 * kTwoTo32 + 7, {{2, 3}, {7, kTwoTo32}}},
      // SerialiseU64's range: the low half loses its top value under an
      // all-ones high half.
      {all, 0xFFFFFFFEFFFFFFFFull, {{0xFFFFFFFE, kTwoTo32}, {0xFFFFFFFF, kTwoTo32}}},
      {all, 0xFFFFFFFFFFFFFFFEull, {{0xFFFFFFFF, kTwoTo32}, {0xFFFFFFFE, 0xFFFFFFFF}}},
  };
  RangeWire wire;
  {
    paBitSerialiser writer(wire.Writer(), nullptr, paBitSerialiser::kWriting);
    for (const Case& test : cases) {
      RecordingStream recording;
      paBitSerialiser splitter(&recording, nullptr, paBitSerialiser::kWriting);
      uint64_t value = test.value;
      if (test.range == all) {
        splitter.SerialiseU64(value);
      } else {
        splitter.SerialiseU64Ranged(value, test.range);
      }
      EXPECT_EQ(recording.m_values, test.coded) << test.range << " " << test.value;
      writer.SerialiseU64Ranged(value, test.range);
    }
  }
  paBitSerialiser reader(wire.Reader(), nullptr, paBitSerialiser::kReading);
  for (const Case& test : cases) {
    uint64_t value = 12345;
    if (test.range == all) {
      reader.SerialiseU64(value);
    } else {
      reader.SerialiseU64Ranged(value, test.range);
    }
    EXPECT_EQ(value, test.value) << test.range;
  }
  EXPECT_TRUE(reader.IsGood());
}

// Times against the top of the time channel: the same time costs one
// boolean, a difference in [-8,388,607, +8,388,606] us the near form (two
// booleans and a value below 0xFFFFFE), anything else the full 64-bit form.
TEST(BitSerialiser, TimeDeltaTakesTheSmallestFormThatHoldsIt) {
  struct Case {
    bool pushTop;
    int64_t top, time;
    size_t codedValues;
  };
  const int64_t top = 7'000'000'000;
  const Case cases[] = {
      {false, 0, 0, 1},                   // an empty history codes against 0
      {false, 0, 5, 3},                   // ... so 5 us is near
      {false, 0, -5'000'000'000'000, 4},  // a negative time, full form
      {true, top, top, 1},
      {true, top, top + 8'388'606, 3},
      {true, top, top - 8'388'607, 3},
      {true, top, top + 8'388'607, 4},
      {true, top, top - 8'388'608, 4},
      {true, top, INT64_MIN, 4},
      {true, top, INT64_MAX, 4},
  };
  for (const Case& test : cases) {
    RecordingStream recording;
    paBitSerialiser counter(&recording, nullptr, paBitSerialiser::kWriting);
    paTime pushed(test.top);
    if (test.pushTop) counter.PushTime(paBitSerialiser::kTimeChannel, pushed);
    const size_t before = recording.m_values.size();
    paTime time(test.time);
    counter.SerialiseTimeDelta(time);
    EXPECT_EQ(recording.m_values.size() - before, test.codedValues) << test.time - test.top;
    if (test.codedValues == 3) {
      EXPECT_EQ(recording.m_values.back(),
                std::make_pair(static_cast<uint64_t>(test.time - test.top + 0x7FFFFF), uint64_t{0xFFFFFE}));
    }

    RangeWire wire;
    {
      paBitSerialiser writer(wire.Writer(), nullptr, paBitSerialiser::kWriting);
      if (test.pushTop) writer.PushTime(paBitSerialiser::kTimeChannel, pushed);
      writer.SerialiseTimeDelta(time);
    }
    paBitSerialiser reader(wire.Reader(), nullptr, paBitSerialiser::kReading);
    paTime readTop(1);
    if (test.pushTop) reader.PushTime(paBitSerialiser::kTimeChannel, readTop);
    paTime read(12345);
    reader.SerialiseTimeDelta(read);
    EXPECT_EQ(read.GetMicroseconds(), test.time);
    EXPECT_TRUE(reader.IsGood());
  }
}

// The history is not on the wire: both sides must push and pop alike, or a
// time is read against another reference than it was written against.
TEST(BitSerialiser, HistoryPushesAndPopsMustMirror) {
  const uint8_t record[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  RangeWire wire;
  {
    paBitSerialiser writer(wire.Writer(), nullptr, paBitSerialiser::kWriting);
    paTime package(50'000'000);
    writer.PushTime(paBitSerialiser::kTimeChannel, package);
    writer.PushRecord(9, record);
    paTime inner(50'000'200);
    writer.SerialiseTimeDelta(inner);
    writer.Pop(9);
    writer.Pop(paBitSerialiser::kTimeChannel);
    paTime outer(300);
    writer.SerialiseTimeDelta(outer);
  }
  for (bool mirrored : {true, false}) {
    paBitSerialiser reader(wire.Reader(), nullptr, paBitSerialiser::kReading);
    paTime package;
    reader.PushTime(paBitSerialiser::kTimeChannel, package);
    EXPECT_EQ(package.GetMicroseconds(), 50'000'000);
    ASSERT_EQ(*reader.GetTop(paBitSerialiser::kTimeChannel), 50'000'000u);
    reader.PushRecord(9, record);
    EXPECT_EQ(memcmp(reader.GetTop(9), record, 16), 0);
    paTime inner;
    reader.SerialiseTimeDelta(inner);
    EXPECT_EQ(inner.GetMicroseconds(), 50'000'200);
    reader.Pop(9);
    EXPECT_EQ(reader.GetTop(9), nullptr);
    if (mirrored) reader.Pop(paBitSerialiser::kTimeChannel);
    paTime outer;
    reader.SerialiseTimeDelta(outer);
    EXPECT_EQ(outer.GetMicroseconds() == 300, mirrored);
  }
}

TEST(BitSerialiser, AbsentOptionalsKeepTheOldValue) {
  RangeWire wire;
  {
    paBitSerialiser writer(wire.Writer(), nullptr, paBitSerialiser::kWriting);
    bool absent = false;
    uint64_t u64 = 1;
    int32_t s32 = 2;
    uint16_t u16 = 3;
    uint8_t player = 4;
    paTime time(5);
    writer.SerialiseOptionalU64(absent, u64);
    writer.SerialiseOptionalInt(absent, s32);
    writer.SerialiseOptionalU16(absent, u16);
    writer.SerialiseOptionalPlayer(absent, player);
    writer.SerialiseOptionalTime(absent, time);
  }
  paBitSerialiser reader(wire.Reader(), nullptr, paBitSerialiser::kReading);
  bool present[5] = {true, true, true, true, true};
  uint64_t u64 = 11;
  int32_t s32 = 12;
  uint16_t u16 = 13;
  uint8_t player = 14;
  paTime time(15);
  reader.SerialiseOptionalU64(present[0], u64);
  reader.SerialiseOptionalInt(present[1], s32);
  reader.SerialiseOptionalU16(present[2], u16);
  reader.SerialiseOptionalPlayer(present[3], player);
  reader.SerialiseOptionalTime(present[4], time);
  for (bool flag : present) EXPECT_FALSE(flag);
  EXPECT_EQ(u64, 11u);
  EXPECT_EQ(s32, 12);
  EXPECT_EQ(u16, 13u);
  EXPECT_EQ(player, 14u);
  EXPECT_EQ(time.GetMicroseconds(), 15);
  EXPECT_TRUE(reader.IsGood());
}

TEST(BitSerialiser, SmallKindsCodeTheirDocumentedRanges) {
  RecordingStream recording;
  paBitSerialiser writer(&recording, nullptr, paBitSerialiser::kWriting);
  bool present = true;
  int32_t minusOne = -1;
  writer.SerialiseOptionalInt(present, minusOne);
  uint32_t first = 7, second = 3;
  writer.SerialiseGamerId(first, second);
  uint16_t mask = 0xA1B2;
  writer.SerialiseOptionalU16(present, mask);
  uint8_t player = 128;
  writer.SerialiseOptionalPlayer(present, player);
  // clang-format off
  const std::vector<std::pair<uint64_t, uint64_t>> expected = {
      {1, 2}, {0x7FFFFFFF, kTwoTo32},     // present, then -1 + 2^31
      {7, 8}, {3, 4},                     // the gamer id's two parts
      {1, 2}, {0xB2, 256}, {0xA1, 256},   // the mask, low byte first
      {1, 2}, {128, 129},                 // "no player"
  };
  // clang-format on
  EXPECT_EQ(recording.m_values, expected);
}

TEST(BitSerialiser, ValuesRoundTripOverTheRangeCoder) {
  RangeWire wire;
  const std::string longText(300, 'z');
  // A text travels by its length: a zero inside it is one of its bytes.
  const std::string withZero("a\0b", 3);
  {
    paBitSerialiser writer(wire.Writer(), nullptr, paBitSerialiser::kWriting);
    bool present = true;
    int32_t minusOne = -1;
    writer.SerialiseOptionalInt(present, minusOne);
    uint32_t first = 7, second = 3;
    writer.SerialiseGamerId(first, second);
    uint32_t pair[2] = {0xFFFFFFFF, 0};
    writer.SerialiseU32Pair(pair);
    uint8_t words[16];
    for (uint8_t i = 0; i < 16; ++i) words[i] = static_cast<uint8_t>(0xF0 + i);
    writer.SerialiseU128(words);
    int64_t offset = -3;
    writer.SerialiseOffsetRanged(offset, -10, 20);
    uint8_t rgb[3] = {255, 0, 128};
    writer.SerialiseColour3(rgb);
    bool flags[3] = {true, false, true};
    int32_t ints[3] = {INT32_MIN, 5, INT32_MAX};
    writer.SerialiseOptionalIntArray(flags, ints, 3);
    paTime time(-42);
    writer.SerialiseTime(time);
    for (const std::string& text : {std::string(), std::string(255, 'y'), longText, withZero}) {
      paString string = paString::FromText(text.data(), text.size());
      writer.SerialiseString(string);
    }
  }
  paBitSerialiser reader(wire.Reader(), nullptr, paBitSerialiser::kReading);
  bool present = false;
  int32_t value = 0;
  reader.SerialiseOptionalInt(present, value);
  EXPECT_TRUE(present);
  EXPECT_EQ(value, -1);
  uint32_t first = 0, second = 0;
  reader.SerialiseGamerId(first, second);
  EXPECT_EQ(first, 7u);
  EXPECT_EQ(second, 3u);
  uint32_t pair[2] = {1, 1};
  reader.SerialiseU32Pair(pair);
  EXPECT_EQ(pair[0], 0xFFFFFFFFu);
  EXPECT_EQ(pair[1], 0u);
  uint8_t words[16] = {};
  reader.SerialiseU128(words);
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(words[i], 0xF0 + i);
  int64_t offset = 0;
  reader.SerialiseOffsetRanged(offset, -10, 20);
  EXPECT_EQ(offset, -3);
  uint8_t rgb[3] = {};
  reader.SerialiseColour3(rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_EQ(rgb[2], 128);
  bool flags[3] = {false, true, false};
  int32_t ints[3] = {1, 2, 3};
  reader.SerialiseOptionalIntArray(flags, ints, 3);
  EXPECT_TRUE(flags[0]);
  EXPECT_FALSE(flags[1]);
  EXPECT_TRUE(flags[2]);
  EXPECT_EQ(ints[0], INT32_MIN);
  EXPECT_EQ(ints[1], 2);  // absent: kept
  EXPECT_EQ(ints[2], INT32_MAX);
  paTime time;
  reader.SerialiseTime(time);
  EXPECT_EQ(time.GetMicroseconds(), -42);
  for (const std::string& expected : {std::string(), std::string(255, 'y'), longText.substr(0, 255), withZero}) {
    paString string = paString::FromCString("old");
    reader.SerialiseString(string);
    EXPECT_EQ(string, paString::FromText(expected.data(), expected.size()));
  }
  EXPECT_TRUE(reader.IsGood());
}

// --- Polymorphic objects over a hand-built type table ----------------------

int32_t g_liveObjects = 0;

// A node of a chain: a value and an optional child node.
class TestNode : public paSerialisable {
 public:
  PA_SERIALISABLE_TYPE_ID;
  TestNode() { ++g_liveObjects; }
  ~TestNode() override {
    delete m_child;
    --g_liveObjects;
  }
  paString GetTypeName() const override { return paString::FromCString("TestNode"); }

  uint32_t m_value = 0;
  TestNode* m_child = nullptr;
};

// Another type, which a reader expecting a node must refuse.
class TestLeaf : public paSerialisable {
 public:
  PA_SERIALISABLE_TYPE_ID;
  TestLeaf() { ++g_liveObjects; }
  ~TestLeaf() override { --g_liveObjects; }
  paString GetTypeName() const override { return paString::FromCString("TestLeaf"); }

  uint8_t m_value = 0;
};

void SerialiseNode(paMarshalContext* context, const paMarshalTypeDescriptor* /*type*/, paSerialisable** object) {
  if (!context->IsWriting()) *object = new TestNode;
  TestNode* node = static_cast<TestNode*>(*object);
  paBitSerialiser& serialiser = *context->m_serialiser;
  serialiser.SerialiseU32(node->m_value);
  bool hasChild = node->m_child != nullptr;
  serialiser.SerialiseBool(hasChild);
  if (hasChild) serialiser.SerialisePolymorphic(node->m_child);
}

void SerialiseLeaf(paMarshalContext* context, const paMarshalTypeDescriptor* /*type*/, paSerialisable** object) {
  if (!context->IsWriting()) *object = new TestLeaf;
  context->m_serialiser->SerialiseU8(static_cast<TestLeaf*>(*object)->m_value);
}

class RecordingListener : public paSerialiserListener {
 public:
  void BeginObject(int32_t typeId) override { m_log += "B" + std::to_string(typeId) + " "; }
  void EndObject() override { m_log += "E "; }
  std::string m_log;
};

class Polymorphic : public testing::Test {
 protected:
  void SetUp() override {
    g_liveObjects = 0;
    paMarshalTypeDescriptor leaf;
    leaf.m_name = paString::FromCString("TestLeaf");
    leaf.m_serialiseObject = &SerialiseLeaf;
    TestLeaf::SetTypeId(m_types.AddType(leaf));
    paMarshalTypeDescriptor node;
    node.m_name = paString::FromCString("TestNode");
    node.m_serialiseObject = &SerialiseNode;
    TestNode::SetTypeId(m_types.AddType(node));
  }
  void TearDown() override { EXPECT_EQ(g_liveObjects, 0) << "every object read was destroyed"; }

  // A chain of `length` nodes with values 1, 2, ...
  static TestNode* MakeChain(int32_t length) {
    TestNode* head = nullptr;
    for (int32_t i = length; i >= 1; --i) {
      TestNode* node = new TestNode;
      node->m_value = static_cast<uint32_t>(i);
      node->m_child = head;
      head = node;
    }
    return head;
  }

  CMarshaller m_types;
};

TEST_F(Polymorphic, ChainRoundTripsAndOnlyTheWriterTellsTheListener) {
  RangeWire wire;
  RecordingListener listener;
  TestNode* chain = MakeChain(3);
  TestLeaf* leaf = new TestLeaf;
  leaf->m_value = 200;
  {
    paBitSerialiser writer(wire.Writer(), &m_types, paBitSerialiser::kWriting);
    writer.SetListener(&listener);
    writer.SerialisePolymorphic(chain);
    writer.SerialisePolymorphic(leaf);
    EXPECT_TRUE(writer.IsGood());
  }
  EXPECT_EQ(listener.m_log, "B1 B1 B1 E E E B0 E ");

  listener.m_log.clear();
  paBitSerialiser reader(wire.Reader(), &m_types, paBitSerialiser::kReading);
  reader.SetListener(&listener);
  TestNode* readChain = chain;  // whatever the pointer held is replaced
  TestLeaf* readLeaf = nullptr;
  reader.SerialisePolymorphic(readChain);
  reader.SerialisePolymorphic(readLeaf);
  EXPECT_TRUE(reader.IsGood());
  EXPECT_EQ(listener.m_log, "");
  ASSERT_NE(readChain, chain);
  ASSERT_NE(readChain, nullptr);
  uint32_t expected = 1;
  for (TestNode* node = readChain; node; node = node->m_child) EXPECT_EQ(node->m_value, expected++);
  EXPECT_EQ(expected, 4u);
  ASSERT_NE(readLeaf, nullptr);
  EXPECT_EQ(readLeaf->m_value, 200);
  delete readChain;
  delete readLeaf;
  delete chain;
  delete leaf;
}

TEST_F(Polymorphic, WritesOfNullOrOfATypeOutsideTheTableCodeNothing) {
  class Unregistered : public paSerialisable {
   public:
    int32_t GetTypeId() const override { return 2; }
    paString GetTypeName() const override { return paString::FromCString("Unregistered"); }
  };
  Unregistered unregistered;
  paSerialisable* objects[] = {nullptr, &unregistered};
  for (paSerialisable* object : objects) {
    RangeWire wire;
    RecordingListener listener;
    paBitSerialiser writer(wire.Writer(), &m_types, paBitSerialiser::kWriting);
    writer.SetListener(&listener);
    writer.SerialisePolymorphic(object);
    EXPECT_FALSE(writer.IsGood());
    EXPECT_EQ(listener.m_log, "");
    wire.Writer()->FinishWriting();
    EXPECT_EQ(wire.Writer()->GetByteSize(), 0u);
  }
}

TEST_F(Polymorphic, AnIdBeyondTheTableFailsAndLaterReadsGiveZeros) {
  PlainTestStream plain;
  uint64_t id = 2;  // the table has two types
  plain.Serialise(id, 256);
  uint32_t after = 77;
  paBitSerialiser(&plain, nullptr, paBitSerialiser::kWriting).SerialiseU32(after);

  PlainTestStream input(plain.GetBytes());
  paBitSerialiser reader(&input, &m_types, paBitSerialiser::kReading);
  TestNode* node = nullptr;
  reader.SerialisePolymorphic(node);
  EXPECT_EQ(node, nullptr);
  EXPECT_FALSE(reader.IsGood());
  uint32_t value = 5;
  reader.SerialiseU32(value);
  EXPECT_EQ(value, 0u);
}

TEST_F(Polymorphic, AnObjectOfAnotherClassIsDestroyedAndFails) {
  RangeWire wire;
  TestLeaf* leaf = new TestLeaf;
  {
    paBitSerialiser writer(wire.Writer(), &m_types, paBitSerialiser::kWriting);
    writer.SerialisePolymorphic(leaf);
  }
  delete leaf;
  paBitSerialiser reader(wire.Reader(), &m_types, paBitSerialiser::kReading);
  TestNode* node = nullptr;
  reader.SerialisePolymorphic(node);
  EXPECT_EQ(node, nullptr);
  EXPECT_FALSE(reader.IsGood());
}

TEST_F(Polymorphic, NestingIsCappedInBothDirections) {
  const int32_t deepest = paBitSerialiser::kMaxObjectDepth;
  {
    // As deep as allowed: round trips.
    RangeWire wire;
    TestNode* chain = MakeChain(deepest);
    {
      paBitSerialiser writer(wire.Writer(), &m_types, paBitSerialiser::kWriting);
      writer.SerialisePolymorphic(chain);
      EXPECT_TRUE(writer.IsGood());
    }
    paBitSerialiser reader(wire.Reader(), &m_types, paBitSerialiser::kReading);
    TestNode* read = nullptr;
    reader.SerialisePolymorphic(read);
    EXPECT_TRUE(reader.IsGood());
    delete read;
    delete chain;
  }
  {
    // One deeper: the writer refuses, and the listener stays balanced.
    RangeWire wire;
    RecordingListener listener;
    TestNode* chain = MakeChain(deepest + 1);
    paBitSerialiser writer(wire.Writer(), &m_types, paBitSerialiser::kWriting);
    writer.SetListener(&listener);
    writer.SerialisePolymorphic(chain);
    EXPECT_FALSE(writer.IsGood());
    std::string balanced;
    for (int32_t i = 0; i < deepest; ++i) balanced += "B1 ";
    for (int32_t i = 0; i < deepest; ++i) balanced += "E ";
    EXPECT_EQ(listener.m_log, balanced);
    delete chain;
  }
  {
    // One deeper, coded by hand: the reader refuses, and what it made is
    // handed over whole for the caller to destroy.
    RangeWire wire;
    paRangeCoderStream* stream = wire.Writer();
    for (int32_t i = 0; i <= deepest; ++i) {
      uint64_t values[3] = {static_cast<uint64_t>(TestNode::s_typeId), 9, i < deepest ? 1u : 0u};
      stream->Serialise(values[0], 2);
      stream->Serialise(values[1], kTwoTo32);
      stream->Serialise(values[2], 2);
    }
    paBitSerialiser reader(wire.Reader(), &m_types, paBitSerialiser::kReading);
    TestNode* read = nullptr;
    reader.SerialisePolymorphic(read);
    EXPECT_FALSE(reader.IsGood());
    delete read;
  }
}

TEST_F(Polymorphic, AReadThatCreatesNoObjectFails) {
  paMarshalTypeDescriptor empty;
  empty.m_name = paString::FromCString("TestNothing");
  empty.m_serialiseObject = [](paMarshalContext*, const paMarshalTypeDescriptor*, paSerialisable**) {};
  const int32_t id = m_types.AddType(empty);
  RangeWire wire;
  uint64_t coded = static_cast<uint64_t>(id);
  wire.Writer()->Serialise(coded, 3);
  paBitSerialiser reader(wire.Reader(), &m_types, paBitSerialiser::kReading);
  paSerialisable* object = nullptr;
  reader.SerialisePolymorphic(object);
  EXPECT_EQ(object, nullptr);
  EXPECT_FALSE(reader.IsGood());
}

}  // namespace
