#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/text/name_hash.h"
#include "engine/core/serialise/serialisable_context.h"
#include "engine/core/serialise/serialisable_schema.h"
#include "engine/core/serialise/serialised_object.h"
#include "engine/core/runtime/time.h"
#include "engine/core/serialise/serialisable_test_support.h"

namespace {

// Writes `n` bytes into a field as they are (8-byte values, raw fields).
void WriteValue(const paSerialisableType& type, paDataBuffer& blob, uint32_t base, const char* name, const void* value,
                uint32_t n) {
  ASSERT_EQ(type.WriteRaw(blob, base, name, value, n), n) << name;
}

// A record holding one field of each stored width the conversions start from.
paDataBuffer WriteMixedBlob() {
  paSerialisableSchema schema;
  paSerialisableType* type = paTestAddType(schema, "Mixed",
                                           {{"s8", "s8", 1},
                                            {"u32", "u32", 1},
                                            {"dbl", "double", 1},
                                            {"flt", "float", 1},
                                            {"words", "u16", 3},
                                            {"neg16", "s16", 1},
                                            {"big", "u64", 1},
                                            {"neg64", "s64", 1},
                                            {"vec", "Vector3", 1}});
  type->AddField(schema, paFnvHashString("raw2"), paSerialisableField::kRawTypeId, 2, "raw2");
  uint32_t h = 0;
  paDataBuffer blob = paTestStartBlob(schema, h);
  const uint8_t s8 = 0xFF;
  const uint32_t u32 = 300;
  const double dbl = 2.5;
  const float flt = 2.5f;
  const uint16_t words[3] = {0, 7, 256};
  const uint16_t neg16 = static_cast<uint16_t>(-2);
  const uint64_t big = 0x1122334455667788u;
  const int64_t neg64 = -5;
  const float vec[4] = {1, 2, 3, 0};
  const uint8_t raw2[2] = {0x34, 0x12};
  EXPECT_EQ(type->WriteBytes(blob, h, &s8, "s8", 1), 1u);
  EXPECT_EQ(type->WriteInt32Array(blob, h, &u32, "u32", 1), 4u);
  EXPECT_EQ(type->WriteInt16Array(blob, h, words, "words", 3), 6u);
  EXPECT_EQ(type->WriteInt16Array(blob, h, &neg16, "neg16", 1), 2u);
  WriteValue(*type, blob, h, "dbl", &dbl, 8);
  WriteValue(*type, blob, h, "flt", &flt, 4);
  WriteValue(*type, blob, h, "big", &big, 8);
  WriteValue(*type, blob, h, "neg64", &neg64, 8);
  WriteValue(*type, blob, h, "vec", vec, 16);
  WriteValue(*type, blob, h, "raw2", raw2, 2);
  return blob;
}

enum class Reader { Int8, Int16, Int16Array, Enum32, UInt32, Int64, SignedInt64, Float, Double };

struct Result {
  uint32_t covered;
  int64_t integer;
  double real;
};

// One reader applied to a field whose destination starts as 0x5A bytes.
Result Read(Reader reader, const paSerialisableSchema& schema, const paDataBuffer& blob, uint32_t h,
            const char* name) {
  const paSerialisableType& type = *schema.FindType("Mixed");
  Result result{0, 0, 0};
  uint8_t u8 = 0x5A;
  uint16_t u16 = 0x5A5A;
  int32_t s32 = 0x5A5A5A5A;
  uint32_t u32 = 0x5A5A5A5A;
  uint64_t u64 = 0x5A5A5A5A5A5A5A5A;
  int64_t s64 = 0x5A5A5A5A5A5A5A5A;
  float f = -1;
  double d = -1;
  const paSerialisableField* field = type.FindField(name);
  const uint32_t width = schema.GetTypeById(field->m_typeId)->GetSize();
  switch (reader) {
    case Reader::Int8:
      result = {type.ReadInt8(schema, blob, h, &u8, name), u8, 0};
      break;
    case Reader::Int16:
      result = {type.ReadInt16(schema, blob, h, name, &u16, 0x7777), u16, 0};
      break;
    case Reader::Int16Array:
      result = {type.ReadInt16Array(schema, blob, h, &u16, name, 1), u16, 0};
      break;
    case Reader::Enum32:
      result = {type.ReadEnum32(schema, blob, h, &s32, name), s32, 0};
      break;
    case Reader::UInt32:
      result = {type.ReadUInt32Array(schema, blob, h, &u32, name, 1), u32, 0};
      break;
    case Reader::Int64:
      result.covered = paSerialisableType::ConvertToInt64Array(width, *field, blob, h, &u64, 1, schema.IsNative());
      result.integer = static_cast<int64_t>(u64);
      break;
    case Reader::SignedInt64:
      result = {paSerialisableType::ConvertToSignedInt64Array(width, *field, blob, h, &s64, 1, schema.IsNative()),
                s64, 0};
      break;
    case Reader::Float:
      result = {type.ReadFloat(schema, blob, h, &f, name), 0, f};
      break;
    case Reader::Double:
      result = {type.ReadDouble(schema, blob, h, &d, name), 0, d};
      break;
  }
  return result;
}

struct ByteOrder {
  const char* name;
  bool swapped;
};
constexpr ByteOrder kOrders[] = {{"native", false}, {"swapped", true}};

}  // namespace

TEST(SerialisedFields, EveryStoredWidthConvertsToEveryReader) {
  struct Case {
    const char* field;
    Reader reader;
    uint32_t covered;
    int64_t integer;
    double real;
  };
  const Case cases[] = {
      {"s8", Reader::Enum32, 1, -1, 0},
      {"s8", Reader::UInt32, 1, 255, 0},
      {"s8", Reader::Int64, 1, 255, 0},
      {"s8", Reader::SignedInt64, 1, -1, 0},
      {"s8", Reader::Int16Array, 1, 0xFF, 0},
      {"s8", Reader::Int8, 1, 0xFF, 0},
      {"s8", Reader::Int16, 2, 0xFF, 0},
      {"u32", Reader::Int8, 4, 44, 0},
      {"u32", Reader::Int16Array, 4, 300, 0},
      {"u32", Reader::Int16, 2, 300, 0},
      {"u32", Reader::Enum32, 4, 300, 0},
      {"u32", Reader::Int64, 4, 300, 0},
      {"neg16", Reader::Enum32, 2, -2, 0},
      {"neg16", Reader::UInt32, 2, 0xFFFE, 0},
      {"neg16", Reader::Int64, 2, 0xFFFE, 0},
      {"neg16", Reader::SignedInt64, 2, -2, 0},
      {"big", Reader::Int8, 8, 0x88, 0},
      {"big", Reader::Int16Array, 8, 0x7788, 0},
      {"big", Reader::Enum32, 8, 0x55667788, 0},
      {"big", Reader::UInt32, 8, 0x55667788, 0},
      {"big", Reader::Int64, 8, 0x1122334455667788, 0},
      {"big", Reader::Int16, 2, 0x5A5A, 0},  // 8 bytes: left as it was
      {"neg64", Reader::SignedInt64, 8, -5, 0},
      {"neg64", Reader::Enum32, 8, -5, 0},
      {"dbl", Reader::Float, 8, 0, 2.5},
      {"dbl", Reader::Double, 8, 0, 2.5},
      {"flt", Reader::Float, 4, 0, 2.5},
      {"flt", Reader::Double, 4, 0, 2.5},
      // A 16-byte struct is no number: nothing is written.
      {"vec", Reader::Enum32, 0, 0x5A5A5A5A, 0},
      {"vec", Reader::Float, 0, 0, -1},
      {"vec", Reader::Int64, 0, 0x5A5A5A5A5A5A5A5A, 0},
  };
  const paDataBuffer native = WriteMixedBlob();
  const paDataBuffer swapped = paTestSwapBlob(native);
  for (const ByteOrder& order : kOrders) {
    SCOPED_TRACE(order.name);
    const paDataBuffer& blob = order.swapped ? swapped : native;
    paSerialisableSchema schema;
    const uint32_t h = schema.ReadHeader(blob, 0);
    ASSERT_NE(h, 0u);
    ASSERT_EQ(schema.IsNative(), !order.swapped);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.field << " reader " << static_cast<int>(c.reader));
      const Result result = Read(c.reader, schema, blob, h, c.field);
      EXPECT_EQ(result.covered, c.covered);
      EXPECT_EQ(result.integer, c.integer);
      EXPECT_EQ(result.real, c.real);
    }
    // A raw field read as 16 bits is as wide as its count, and is swapped
    // with the rest of a blob of the other order.
    EXPECT_EQ(Read(Reader::Int16, schema, blob, h, "raw2").integer, order.swapped ? 0x3412 : 0x1234);

    const paSerialisableType& type = *schema.FindType("Mixed");
    uint8_t flags[3] = {9, 9, 9};
    EXPECT_EQ(type.ReadBytes(schema, blob, h, flags, "words", 3), 6u);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{0, 1, 1}));
    EXPECT_EQ(type.ReadBytes2(schema, blob, h, flags, "words", 3), 6u);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 3), (std::vector<uint8_t>{0, 7, 0}));
    uint8_t boolByte = 0;
    EXPECT_EQ(type.ReadInt8OrDefault(schema, blob, h, &boolByte, "u32", nullptr), 4u);
    EXPECT_EQ(boolByte, 1);
    EXPECT_EQ(type.ReadInt8OrDefault2(schema, blob, h, &boolByte, "u32", nullptr), 4u);
    EXPECT_EQ(boolByte, 44);
    int32_t ints[3] = {};
    EXPECT_EQ(type.ReadInt32Array(schema, blob, h, ints, "words", 3), 6u);
    EXPECT_EQ(ints[2], 256);
    // A negative count reads nothing.
    EXPECT_EQ(type.ReadInt32Array(schema, blob, h, ints, "words", -1), 0u);
    EXPECT_EQ(type.ReadInt16Array(schema, blob, h, nullptr, "neg16", -3), 0u);
  }
}

TEST(SerialisedFields, MissingFieldsKeepOrTakeTheirDefaults) {
  const paDataBuffer blob = WriteMixedBlob();
  paSerialisableSchema schema;
  const uint32_t h = schema.ReadHeader(blob, 0);
  const paSerialisableType& type = *schema.FindType("Mixed");
  uint8_t byte = 1;
  uint16_t word = 2;
  float f = 3;
  int32_t s32 = 4;
  double d = 5;
  const uint8_t defaultByte = 10;
  const uint16_t defaultWord = 20;
  const float defaultFloat = 30;
  // Readers without a default leave the destination.
  EXPECT_EQ(type.ReadInt8(schema, blob, h, &byte, "absent"), 0u);
  EXPECT_EQ(type.ReadBytes(schema, blob, h, &byte, "absent", 1), 0u);
  EXPECT_EQ(type.ReadInt16Array(schema, blob, h, &word, "absent", 1), 0u);
  EXPECT_EQ(type.ReadFloat(schema, blob, h, &f, "absent"), 0u);
  EXPECT_EQ(type.ReadEnum32(schema, blob, h, &s32, "absent"), 0u);
  EXPECT_EQ(type.ReadDouble(schema, blob, h, &d, "absent"), 0u);
  EXPECT_EQ(type.ReadInt8OrDefault(schema, blob, h, &byte, "absent", nullptr), 0u);
  EXPECT_EQ(type.ReadInt16OrDefault(schema, blob, h, &word, "absent", nullptr), 0u);
  EXPECT_EQ(type.ReadFloatOrDefault(schema, blob, h, &f, "absent", nullptr), 0u);
  EXPECT_EQ(byte, 1);
  EXPECT_EQ(word, 2);
  EXPECT_EQ(f, 3);
  EXPECT_EQ(s32, 4);
  EXPECT_EQ(d, 5);
  // Readers given a default take it.
  EXPECT_EQ(type.ReadInt8OrDefault(schema, blob, h, &byte, "absent", &defaultByte), 0u);
  EXPECT_EQ(byte, 10);
  byte = 1;
  EXPECT_EQ(type.ReadInt8OrDefault2(schema, blob, h, &byte, "absent", &defaultByte), 0u);
  EXPECT_EQ(byte, 10);
  EXPECT_EQ(type.ReadInt16OrDefault(schema, blob, h, &word, "absent", &defaultWord), 0u);
  EXPECT_EQ(word, 20);
  EXPECT_EQ(type.ReadFloatOrDefault(schema, blob, h, &f, "absent", &defaultFloat), 0u);
  EXPECT_EQ(f, 30);
  EXPECT_EQ(type.ReadInt16(schema, blob, h, "absent", &word, 77), 2u);
  EXPECT_EQ(word, 77);
  // A present field wins over the default.
  EXPECT_EQ(type.ReadFloatOrDefault(schema, blob, h, &f, "flt", &defaultFloat), 4u);
  EXPECT_EQ(f, 2.5f);
}

TEST(SerialisedFields, AnOlderRecordReadsIntoTheCurrentLayout) {
  // The older program stored narrower members, a member since dropped, and
  // lacked one added since.
  paSerialisableSchema writer;
  paSerialisableType* old = paTestAddType(
      writer, "Player", {{"retired", "bool", 1}, {"score", "u8", 1}, {"ratio", "float", 1}, {"id", "u16", 1}});
  uint32_t h = 0;
  paDataBuffer blob = paTestStartBlob(writer, h);
  const uint8_t retired = 1;
  const uint8_t score = 200;
  const float ratio = 0.75f;
  const uint16_t id = 513;
  old->WriteBytes(blob, h, &retired, "retired", 1);
  old->WriteBytes(blob, h, &score, "score", 1);
  old->WriteRaw(blob, h, "ratio", &ratio, 4);
  old->WriteInt16Array(blob, h, &id, "id", 1);
  const paDataBuffer swapped = paTestSwapBlob(blob);

  for (const ByteOrder& order : kOrders) {
    SCOPED_TRACE(order.name);
    const paDataBuffer& stored = order.swapped ? swapped : blob;
    paSerialisableSchema reader;
    const uint32_t base = reader.ReadHeader(stored, 0);
    const paSerialisableType* type = reader.GetType("Player");
    ASSERT_NE(type, nullptr);
    // The current record: {u32 score, double ratio, u32 id, s32 rank = -1}.
    uint32_t newScore = 0;
    double newRatio = 0;
    uint32_t newId = 0;
    int32_t rank = -1;
    EXPECT_EQ(type->ReadUInt32Array(reader, stored, base, &newScore, "score", 1), 1u);
    EXPECT_EQ(type->ReadDouble(reader, stored, base, &newRatio, "ratio"), 4u);
    EXPECT_EQ(type->ReadUInt32Array(reader, stored, base, &newId, "id", 1), 2u);
    EXPECT_EQ(type->ReadEnum32(reader, stored, base, &rank, "rank"), 0u);
    EXPECT_EQ(newScore, 200u);
    EXPECT_EQ(newRatio, 0.75);
    EXPECT_EQ(newId, 513u);
    EXPECT_EQ(rank, -1);
  }
}

TEST(SerialisedFields, CountedArraysAndTexts) {
  paSerialisableSchema writer;
  paSerialisableType* type = paTestAddType(writer, "Lists", {});
  paSerialisableContext context{type, &writer};
  context.AddU32Array8("ids");
  context.AddStringField(16, "name");
  context.AddStringField(5, "code");
  uint32_t h = 0;
  paDataBuffer blob = paTestStartBlob(writer, h);
  const paSerialisedObject object{type, &writer, &blob, h};
  const uint32_t ids[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(object.WriteUInt32Array(6, ids, "ids"), 6);
  EXPECT_EQ(object.WriteString(5, reinterpret_cast<const uint8_t*>("Alice"), "name"), 5);
  object.WriteArray5(reinterpret_cast<const uint8_t*>("ABCDE"), "code");
  const paDataBuffer swapped = paTestSwapBlob(blob);

  for (const ByteOrder& order : kOrders) {
    SCOPED_TRACE(order.name);
    const paDataBuffer& stored = order.swapped ? swapped : blob;
    paSerialisableSchema reader;
    const uint32_t base = reader.ReadHeader(stored, 0);
    paSerialisableType* lists = reader.GetType("Lists");
    const paSerialisedObject read{lists, &reader, const_cast<paDataBuffer*>(&stored), base};
    EXPECT_EQ(read.GetArrayCount("ids"), 6);
    EXPECT_EQ(read.GetArrayCount("name"), 5);
    EXPECT_EQ(read.GetArrayCount("code"), 5);
    EXPECT_EQ(read.GetArrayCount("absent"), 0);
    uint32_t values[10] = {};
    EXPECT_EQ(read.ReadValuesUInt32(10, 6, values, "ids"), 6);
    EXPECT_EQ(values[5], 6u);
    EXPECT_EQ(values[6], 0u);
    // At most 8 through the context.
    uint32_t eight[10] = {};
    const paSerialisableContext readContext{lists, &reader};
    EXPECT_EQ(readContext.ReadU32Array8(stored, base, 10, eight, "ids"), 8);
    EXPECT_EQ(eight[5], 6u);
    EXPECT_EQ(read.ReadValuesUInt32(10, 3, values, "absent"), 0);
    EXPECT_EQ(read.ReadValuesUInt32(10, -1, values, "ids"), 0);
    // A text's bytes are u8 values.
    uint8_t name[5] = {};
    EXPECT_EQ(lists->ReadBytes2(reader, stored, base, name, "nameValues", 5), 5u);
    EXPECT_EQ(memcmp(name, "Alice", 5), 0);
  }
}

TEST(SerialisedFields, AStringCutByTheEndOfTheBlobKeepsWhatFits) {
  paSerialisableSchema writer;
  paSerialisableType* type = paTestAddType(writer, "Text", {});
  paSerialisableContext{type, &writer}.AddStringField(16, "name");
  uint32_t h = 0;
  paDataBuffer whole = paTestStartBlob(writer, h);
  // The blob ends 6 bytes into the values field.
  std::vector<uint8_t> storage(h + 2 + 6 + 8, 0xEE);
  paDataBuffer blob = paDataBuffer::Wrap(storage.data(), h + 2 + 6);
  const paSerialisedObject object{type, &writer, &blob, h};
  EXPECT_EQ(object.WriteString(10, reinterpret_cast<const uint8_t*>("0123456789"), "name"), 10);
  EXPECT_EQ(storage[h], 10);
  EXPECT_EQ(memcmp(&storage[h + 2], "012345", 6), 0);
  EXPECT_EQ(storage[h + 8], 0xEE);
  // Writers report the bytes they stored.
  const uint8_t bytes[10] = {};
  EXPECT_EQ(type->WriteBytes(blob, h, bytes, "nameValues", 10), 6u);
  EXPECT_EQ(type->WriteBytes(blob, h, bytes, "nameValues", -2), 0u);
  EXPECT_EQ(type->WriteBytes(blob, h, bytes, "absent", 1), 0u);
  paDataBuffer none;
  EXPECT_EQ(type->WriteBytes(none, 0, bytes, "nameValues", 1), 0u);
}

TEST(SerialisedFields, SameWidthCopiesGiveZerosPastTheEnd) {
  const uint8_t bytes[6] = {1, 0, 2, 0, 3, 0};
  const paExactBytes exact(bytes, sizeof(bytes));
  const paDataBuffer blob = exact.Wrap();
  const paSerialisableField field{2, 65005, 4};
  uint16_t words[4] = {9, 9, 9, 9};
  EXPECT_EQ(paSerialisableField::CopyInt16Array(field, blob, 0, words, 4, true), 8u);
  EXPECT_EQ(std::vector<uint16_t>(words, words + 4), (std::vector<uint16_t>{2, 3, 0, 0}));
  EXPECT_EQ(paSerialisableField::CopyInt16Array(field, blob, 0, words, 1, false), 2u);
  EXPECT_EQ(words[0], 0x0200);
  uint32_t dword = 9;
  EXPECT_EQ(paSerialisableField::CopyInt32Array(field, blob, 0, &dword, 1, true), 4u);
  EXPECT_EQ(dword, 0x00030002u);
  uint64_t qword = 9;
  EXPECT_EQ(paSerialisableField::CopyInt64Array(field, blob, 0, &qword, 1, true), 8u);
  EXPECT_EQ(qword, 0u);
  EXPECT_EQ(paSerialisableField::CopyInt64Array(field, blob, 0, &qword, -1, true), 0u);
  // A base far past the end, with an offset that would wrap 32 bits.
  const paSerialisableField far{0xFFFFFFFFu, 65005, 1};
  EXPECT_EQ(paSerialisableField::CopyInt16Array(far, blob, 0xFFFFFFFFu, words, 1, true), 2u);
  EXPECT_EQ(words[0], 0);
}

namespace {

// A record of the shared struct types.
struct StructBlob {
  explicit StructBlob(const char* timeMember = "s64", bool withIndexMember = true) {
    paTestAddType(schema, "Career::DateTime",
                  {{"year", "u16", 1}, {"month", "u8", 1}, {"day", "u8", 1}, {"hour", "u8", 1}, {"minute", "u8", 1}});
    paTestAddType(schema, "paDecalIdOrIcon", {{"m_decalId", "u32", 1}, {"m_iconCategory", "u8", 1}, {"m_iconIndex", "u16", 1}});
    paSerialisableType* tags = paTestAddType(schema, "paSharingSearchTags", {});
    paSerialisableContext{tags, &schema}.AddStringField(3, "tags");
    paTestAddType(schema, "paTimeValue", {{"m_microseconds", timeMember, 1}});
    paTestAddType(schema, "paSex", {{"sexType", "u8", 1}});
    paTestAddType(schema, "paIndex", {{withIndexMember ? "index" : "other", "s32", 1}});
    record = paTestAddType(schema, "Profile",
                           {{"when", "Career::DateTime", 1},
                            {"decal", "paDecalIdOrIcon", 1},
                            {"tags", "paSharingSearchTags", 1},
                            {"played", "paTimeValue", 1},
                            {"sex", "paSex", 1},
                            {"slot", "paIndex", 1}});
    blob = paTestStartBlob(schema, h);
    EXPECT_EQ(record->WriteDateTime(schema, blob, h, {2024, 7, 14, 15, 30}, "when"), 6u);
    EXPECT_EQ(record->WriteDecalIdOrIcon(schema, blob, h, {0xDEC41u, 3, 0x1234}, "decal"), 7u);
    const uint8_t tagBytes[3] = {4, 5, 6};
    EXPECT_EQ(record->WriteSharingSearchTags(schema, blob, h, tagBytes, "tags"), 5u);
    const int64_t played = -1234567;
    const uint8_t sex = 2;
    const int32_t slot = -3;
    const paSerialisableType* timeValue = schema.FindType("paTimeValue");
    timeValue->WriteRaw(blob, h + record->FindField("played")->m_offset, "m_microseconds", &played,
                        timeValue->GetSize());
    record->WriteRaw(blob, h, "sex", &sex, 1);
    schema.FindType("paIndex")->WriteRaw(blob, h + record->FindField("slot")->m_offset, withIndexMember ? "index" : "other",
                                         &slot, 4);
  }

  paSerialisableSchema schema;
  paSerialisableType* record = nullptr;
  paDataBuffer blob;
  uint32_t h = 0;
};

}  // namespace

TEST(SerialisedFields, SharedStructTypesWriteAndReadTheirMembers) {
  StructBlob written;
  const paDataBuffer swapped = paTestSwapBlob(written.blob);
  for (const ByteOrder& order : kOrders) {
    SCOPED_TRACE(order.name);
    const paDataBuffer& blob = order.swapped ? swapped : written.blob;
    paSerialisableSchema schema;
    const uint32_t h = schema.ReadHeader(blob, 0);
    const paSerialisableType* record = schema.GetType("Profile");
    ASSERT_NE(record, nullptr);
    const uint64_t when = h + record->FindField("when")->m_offset;
    const paSerialisableType* date = schema.GetType("Career::DateTime");
    uint16_t year = 0;
    uint8_t minute = 0;
    date->ReadInt16(schema, blob, when, "year", &year, 0);
    date->ReadInt8(schema, blob, when, &minute, "minute");
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(minute, 30);
    const uint64_t decal = h + record->FindField("decal")->m_offset;
    const paSerialisableType* decalType = schema.GetType("paDecalIdOrIcon");
    uint32_t decalId = 0;
    uint16_t iconIndex = 0;
    decalType->ReadUInt32Array(schema, blob, decal, &decalId, "m_decalId", 1);
    decalType->ReadInt16Array(schema, blob, decal, &iconIndex, "m_iconIndex", 1);
    EXPECT_EQ(decalId, 0xDEC41u);
    EXPECT_EQ(iconIndex, 0x1234);
    const paSerialisedObject tags{schema.GetType("paSharingSearchTags"), &schema, const_cast<paDataBuffer*>(&blob),
                                  h + record->FindField("tags")->m_offset};
    EXPECT_EQ(tags.GetArrayCount("tags"), 3);

    paTime played;
    EXPECT_EQ(record->ReadTimeValue(schema, blob, h, &played, "played"), 8u);
    EXPECT_EQ(played.GetMicroseconds(), -1234567);
    uint8_t sex = 0;
    EXPECT_EQ(paSerialisableType::ReadSex(schema, blob, h + record->FindField("sex")->m_offset, &sex), 1u);
    EXPECT_EQ(sex, 2);
    int32_t slot = 0;
    EXPECT_EQ(paSerialisableType::ReadIndex(schema, blob, h + record->FindField("slot")->m_offset, &slot), 4u);
    EXPECT_EQ(slot, -3);
    paTime untouched(42);
    EXPECT_EQ(record->ReadTimeValue(schema, blob, h, &untouched, "absent"), 0u);
    EXPECT_EQ(untouched.GetMicroseconds(), 42);
  }
}

TEST(SerialisedFields, StructMembersOfOtherWidthsOrMissing) {
  // An older program kept the time in 32 bits and "paIndex" without "index".
  StructBlob older("s32", false);
  paSerialisableSchema schema;
  const uint32_t h = schema.ReadHeader(older.blob, 0);
  const paSerialisableType* record = schema.GetType("Profile");
  paTime played;
  EXPECT_EQ(record->ReadTimeValue(schema, older.blob, h, &played, "played"), 4u);
  EXPECT_EQ(played.GetMicroseconds(), -1234567);
  int32_t slot = 5;
  EXPECT_EQ(paSerialisableType::ReadIndex(schema, older.blob, h + record->FindField("slot")->m_offset, &slot), 0u);
  EXPECT_EQ(slot, -1);

  // Without the struct types the readers leave their destinations.
  paSerialisableSchema bare;
  paSerialisableType* plain = paTestAddType(bare, "Plain", {{"played", "u32", 1}});
  paDataBuffer blob(64);
  paTime kept(7);
  EXPECT_EQ(plain->ReadTimeValue(bare, blob, 0, &kept, "played"), 4u);
  EXPECT_EQ(kept.GetMicroseconds(), 7);
  uint8_t sex = 9;
  int32_t index = 9;
  EXPECT_EQ(paSerialisableType::ReadSex(bare, blob, 0, &sex), 0u);
  EXPECT_EQ(paSerialisableType::ReadIndex(bare, blob, 0, &index), 0u);
  EXPECT_EQ(sex, 9);
  EXPECT_EQ(index, 9);
}
