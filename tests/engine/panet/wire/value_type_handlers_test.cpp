#include "engine/panet/wire/value_type_handlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <vector>

#include "engine/luabind/lua_class_registration.h"
#include "engine/luabind/types/enum_binder.h"
#include "marshal_test_support.h"

namespace {

constinit paLuaClassRecord s_singleRecord;
constinit paLuaClassRecord s_stageRecord;
constinit paLuaClassRecord s_tagRecord;
constinit paLuaClassRecord s_historyRecord;
constinit paLuaClassRecord s_clubRecord;

paLuaClassRecord* GetSingleRecord() { return &s_singleRecord; }
paLuaClassRecord* GetStageRecord() { return &s_stageRecord; }
paLuaClassRecord* GetTagRecord() { return &s_tagRecord; }
paLuaClassRecord* GetHistoryRecord() { return &s_historyRecord; }
paLuaClassRecord* GetClubRecord() { return &s_clubRecord; }

// A record that travels as its memory image.
struct TestRecord {
  uint32_t m_kind = 4;
  float m_speed = -1.0f;
  uint8_t m_marks[8] = {1, 2, 3, 4, 5, 6, 7, 8};
};

// An owned object holding a raw record and a field the wire never carries,
// whose default shows that a read object was built by its constructor.
struct TestHistory {
  TestRecord m_record;
  int32_t m_localOnly = 77;
};

// An owned object whose record travels only after a change.
struct TestClub {
  TestRecord m_record;
  bool m_modified = false;
};

void CodeHistory(paBitSerialiser& serialiser, TestHistory& history) {
  paSerialiseRawRecord(serialiser, history.m_record);
}

void CodeClub(paBitSerialiser& serialiser, TestClub& club) {
  paSerialiseModifiedRecord<TestRecord, &paSerialiseRawRecord<TestRecord>>(serialiser, club.m_modified,
                                                                           club.m_record);
}

constexpr paMarshalValueFn kSingle = &paMarshalEnumBelow<&GetSingleRecord, 1>;
constexpr paMarshalValueFn kStage = &paMarshalEnumBelow<&GetStageRecord, 3>;
constexpr paMarshalValueFn kTagU8 = &paMarshalEnumU8<&GetTagRecord>;
constexpr paMarshalValueFn kTagS32 = &paMarshalEnumS32<&GetTagRecord>;
constexpr paMarshalValueFn kHistory = &paMarshalOwnedObject<TestHistory, &GetHistoryRecord, &CodeHistory>;
constexpr paMarshalValueFn kClub = &paMarshalOwnedObject<TestClub, &GetClubRecord, &CodeClub>;

// Records each value and range a handler codes.
class RangeRecorder : public paMessageStream {
 public:
  void SerialiseBytes(void*, uint32_t count) override { m_bytes += count; }
  void Serialise(uint64_t& value, uint64_t range) override { m_values.push_back({value, range}); }
  void SerialiseString(paString&, uint32_t) override {}
  bool IsWriting() const override { return true; }
  bool IsGood() const override { return true; }
  uint32_t GetByteSize() const override { return 0; }

  struct Coded {
    uint64_t m_value;
    uint64_t m_range;
  };
  std::vector<Coded> m_values;
  uint32_t m_bytes = 0;
};

class ValueTypeHandlersTest : public MarshalValueTest {
 protected:
  void RegisterBinders() override {
    RunRegistrar([](lua_State* state) { paLua::EnumClass(state, &s_singleRecord, "ESingle").Add(0, "None").End(1); });
    // "Beyond" lies past the count the wire carries.
    RunRegistrar([](lua_State* state) {
      paLua::EnumClass(state, &s_stageRecord, "EStage").Add(0, "A").Add(1, "B").Add(2, "C").Add(5, "Beyond").End(3);
    });
    RunRegistrar([](lua_State* state) {
      paLua::EnumClass(state, &s_tagRecord, "ETag").Add(-5, "Negative").Add(0, "Zero").Add(200, "High").End(3);
    });
    RunRegistrar([](lua_State* state) { paLua::OwnedClass<TestHistory>(state, &s_historyRecord, "CTestHistory").End(); });
    RunRegistrar([](lua_State* state) { paLua::OwnedClass<TestClub>(state, &s_clubRecord, "CTestClub").End(); });
  }

  // Writes an expression's value and reads it back into global "r"; the
  // bytes written.
  std::vector<uint8_t> RoundTrip(paMarshalValueFn handler, const std::string& expression) {
    std::vector<uint8_t> bytes;
    EXPECT_EQ(WriteExpression(handler, expression, bytes), "") << expression;
    bool good = false;
    EXPECT_EQ(ReadGlobal(handler, bytes, "r", &good), "") << expression;
    EXPECT_TRUE(good) << expression;
    return bytes;
  }

  template <typename Object>
  Object* GlobalObject(const char* global, paLuaClassRecord* record) {
    lua_getglobal(L, global);
    Object* object = static_cast<Object*>(paLua::ToObject(L, record, -1));
    lua_pop(L, 1);
    return object;
  }
};

TEST_F(ValueTypeHandlersTest, EnumsTravelInTheirForms) {
  struct Case {
    paMarshalValueFn handler;
    const char* expression;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {kStage, "EStage.C", {2}},
      {kTagU8, "ETag.High", {200}},
      {kTagS32, "ETag.Negative", {0xFB, 0xFF, 0xFF, 0x7F}},  // -5 + 2^31
      {kTagS32, "ETag.High", {0xC8, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundTrip(c.handler, c.expression), c.bytes) << c.expression;
    EXPECT_EQ(Eval(std::string("r == ") + c.expression), "true") << c.expression;
  }
}

TEST_F(ValueTypeHandlersTest, AnEnumOfOneValueCodesNothingButRangeOne) {
  RangeRecorder recorder;
  paBitSerialiser serialiser(&recorder, nullptr, paBitSerialiser::kWriting);
  paMarshalContext context{L, nullptr, &serialiser, paMarshalContext::kWriting};
  ASSERT_TRUE(Runs("single = ESingle.None"));
  lua_getglobal(L, "single");
  kSingle(&context);
  lua_pop(L, 1);
  ASSERT_EQ(recorder.m_values.size(), 1u);
  EXPECT_EQ(recorder.m_values[0].m_value, 0u);
  EXPECT_EQ(recorder.m_values[0].m_range, 1u);  // a range of one costs no bits
  EXPECT_EQ(recorder.m_bytes, 0u);

  RoundTrip(kSingle, "ESingle.None");
  EXPECT_EQ(Eval("r == ESingle.None"), "true");
}

TEST_F(ValueTypeHandlersTest, EnumWritingRefusesWhatTheWireCannotCarry) {
  std::vector<uint8_t> bytes;
  EXPECT_NE(WriteExpression(kStage, "EStage.Beyond", bytes).find("EStage value 5"), std::string::npos);
  EXPECT_NE(WriteExpression(kStage, "ETag.Zero", bytes).find("EStage expected"), std::string::npos);
  EXPECT_NE(WriteExpression(kTagS32, "3", bytes).find("ETag expected"), std::string::npos);
}

TEST_F(ValueTypeHandlersTest, OwnedObjectsReadIntoNewObjectsBuiltAtTheirDefaults) {
  ASSERT_TRUE(Runs("h = CTestHistory()"));
  TestHistory* written = GlobalObject<TestHistory>("h", &s_historyRecord);
  ASSERT_NE(written, nullptr);
  written->m_record = {9, 2.5f, {8, 7, 6, 5, 4, 3, 2, 1}};
  written->m_localOnly = 5;

  const std::vector<uint8_t> bytes = RoundTrip(kHistory, "h");
  ASSERT_EQ(bytes.size(), sizeof(TestRecord));
  EXPECT_EQ(memcmp(bytes.data(), &written->m_record, sizeof(TestRecord)), 0);

  TestHistory* read = GlobalObject<TestHistory>("r", &s_historyRecord);
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read, written);
  EXPECT_EQ(memcmp(&read->m_record, &written->m_record, sizeof(TestRecord)), 0);
  EXPECT_EQ(read->m_localOnly, 77) << "a field the wire does not carry keeps its default";
  EXPECT_EQ(Eval("r ~= h"), "true");

  std::vector<uint8_t> ignored;
  EXPECT_NE(WriteExpression(kHistory, "CTestClub()", ignored).find("CTestHistory expected"), std::string::npos);
}

TEST_F(ValueTypeHandlersTest, ModifiedRecordTravelsOnceAfterEachChange) {
  ASSERT_TRUE(Runs("club = CTestClub()"));
  TestClub* club = GlobalObject<TestClub>("club", &s_clubRecord);
  ASSERT_NE(club, nullptr);
  club->m_record = {2, 0.25f, {}};
  club->m_modified = true;

  const std::vector<uint8_t> first = RoundTrip(kClub, "club");
  ASSERT_EQ(first.size(), 1 + sizeof(TestRecord));
  EXPECT_EQ(first[0], 1);
  EXPECT_FALSE(club->m_modified) << "writing clears the writer's flag";
  TestClub* read = GlobalObject<TestClub>("r", &s_clubRecord);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->m_modified);
  EXPECT_EQ(memcmp(&read->m_record, &club->m_record, sizeof(TestRecord)), 0);

  const std::vector<uint8_t> second = RoundTrip(kClub, "club");
  EXPECT_EQ(second, std::vector<uint8_t>{0});
  read = GlobalObject<TestClub>("r", &s_clubRecord);
  ASSERT_NE(read, nullptr);
  const TestRecord defaults;
  EXPECT_FALSE(read->m_modified);
  EXPECT_EQ(memcmp(&read->m_record, &defaults, sizeof(TestRecord)), 0) << "the reader keeps its default record";
}

TEST(Id64, HighHalfFirstAndAllOnesCannotTravel) {
  struct Case {
    uint64_t id;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {0x0123456789ABCDEFull, {0x67, 0x45, 0x23, 0x01, 0xEF, 0xCD, 0xAB, 0x89}},
      {0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0x00000000FFFFFFFFull, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0xFFFFFFFF00000000ull, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}},
      {0xFFFFFFFFFFFFFFFEull, {0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    PlainTestStream writer;
    {
      paBitSerialiser serialiser(&writer, nullptr, paBitSerialiser::kWriting);
      uint64_t id = c.id;
      paSerialiseId64(serialiser, id);
    }
    EXPECT_EQ(writer.GetBytes(), c.bytes) << std::hex << c.id;
    PlainTestStream reader(writer.GetBytes());
    paBitSerialiser serialiser(&reader, nullptr, paBitSerialiser::kReading);
    uint64_t id = 0;
    paSerialiseId64(serialiser, id);
    EXPECT_TRUE(serialiser.IsGood()) << std::hex << c.id;
    EXPECT_EQ(id, c.id);
  }

  // With the high half all ones, the low half is coded below 2^32 - 1: a
  // stream claiming all ones is broken.
  PlainTestStream reader(std::vector<uint8_t>(8, 0xFF));
  paBitSerialiser serialiser(&reader, nullptr, paBitSerialiser::kReading);
  uint64_t id = 0;
  paSerialiseId64(serialiser, id);
  EXPECT_FALSE(serialiser.IsGood());
}

}  // namespace
