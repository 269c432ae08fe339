#include "engine/core/runtime/uuid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/runtime/uuid_generator.h"
#include "engine/core/serialise/serialisable_test_support.h"
#include "engine/core/serialise/serialised_object.h"

namespace {

uint64_t TimestampOf(const paUuid& id) {
  const uint64_t low = (uint64_t{id.GetByte(8)} << 24) | (uint64_t{id.GetByte(9)} << 16) |
                       (uint64_t{id.GetByte(10)} << 8) | id.GetByte(11);
  const uint64_t mid = (uint64_t{id.GetByte(12)} << 8) | id.GetByte(13);
  const uint64_t high = (uint64_t{id.GetByte(14) & 0x0Fu} << 8) | id.GetByte(15);
  return (high << 48) | (mid << 32) | low;
}

uint16_t ClockSequenceOf(const paUuid& id) {
  return static_cast<uint16_t>(((id.GetByte(0) & 0x3Fu) << 8) | id.GetByte(1));
}

TEST(UuidGenerator, TwoGeneratorsInOneProcessNeverRepeat) {
  paUuidGenerator first;
  paUuidGenerator second;
  ASSERT_TRUE(first.IsInitialised());
  ASSERT_TRUE(second.IsInitialised());
  // Same time source, so only the random node and clock sequence keep them
  // apart.
  EXPECT_NE(first.Generate().m_low, second.Generate().m_low);

  std::set<std::pair<uint64_t, uint64_t>> seen;
  for (int32_t round = 0; round < 20000; ++round) {
    for (paUuidGenerator* generator : {&first, &second}) {
      const paUuid id = generator->Generate();
      ASSERT_TRUE(seen.insert({id.m_low, id.m_high}).second) << id.ToString().GetText();
    }
  }
}

TEST(UuidGenerator, IdsCarryVersionVariantMulticastNodeAndTheUtcTime) {
  paUuidGenerator generator;
  timespec before{};
  clock_gettime(CLOCK_REALTIME, &before);
  const paUuid id = generator.Generate();
  EXPECT_TRUE(id.IsValid());
  EXPECT_EQ(id.GetByte(14) >> 4, 1);
  EXPECT_EQ(id.GetByte(0) & 0xC0, 0x80);
  EXPECT_EQ(id.GetByte(2) & 0x01, 0x01);

  const uint64_t expected = static_cast<uint64_t>(before.tv_sec) * 10'000'000ull +
                            static_cast<uint64_t>(before.tv_nsec) / 100 + paUuidGenerator::kEpochOffset;
  const uint64_t stamp = TimestampOf(id);
  EXPECT_GE(stamp, expected);
  EXPECT_LT(stamp - expected, 10'000'000ull);  // within a second
}

TEST(UuidGenerator, AnIdThatDoesNotPassTheLastTimeTakesTheNextClockSequence) {
  paUuidGenerator generator;
  paUuid previous = generator.Generate();
  // Real clocks tick slower than ids are made, so some neighbours share a
  // time; those differ by one clock sequence step and keep the node.
  int32_t sharedTicks = 0;
  for (int32_t round = 0; round < 2000; ++round) {
    const paUuid next = generator.Generate();
    EXPECT_EQ(next.m_low & ~0xFFFFull, previous.m_low & ~0xFFFFull);
    if (TimestampOf(next) <= TimestampOf(previous)) {
      ++sharedTicks;
      EXPECT_EQ(ClockSequenceOf(next), (ClockSequenceOf(previous) + 1) & 0x3FFF);
      EXPECT_EQ(next.GetByte(0) & 0xC0, 0x80);
    } else {
      EXPECT_EQ(ClockSequenceOf(next), ClockSequenceOf(previous));
    }
    previous = next;
  }
  RecordProperty("sharedTicks", sharedTicks);
}

TEST(Uuid, TextFormsAndRoundTrip) {
  const uint8_t bytes[paUuid::kByteCount] = {0x81, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                                             0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0x1C, 0xFE};
  const paUuid id = paUuid::FromBytes(bytes);
  EXPECT_EQ(id.m_low, 0xEFCDAB8967452381ull);
  EXPECT_EQ(id.m_high, 0xFE1CBA9876543210ull);
  EXPECT_STREQ(id.ToString().GetText(), "10325476-98ba-1cfe-8123-456789abcdef");
  EXPECT_STREQ(id.ToShortString().GetText(), "fe1cba9876543210efcdab8967452381");

  paUuid parsed;
  ASSERT_TRUE(parsed.FromString("10325476-98BA-1cfe-8123-456789abcdef"));
  EXPECT_EQ(parsed, id);

  paUuidGenerator generator;
  const paUuid made = generator.Generate();
  const std::string text = made.ToString().GetText();
  ASSERT_EQ(text.size(), 36u);
  for (size_t hyphen : {8u, 13u, 18u, 23u}) EXPECT_EQ(text[hyphen], '-');
  EXPECT_EQ(text[14], '1');
  paUuid back;
  ASSERT_TRUE(back.FromString(text.c_str()));
  EXPECT_EQ(back, made);

  for (const char* bad : {"", "10325476-98ba-1cfe-8123-456789abcde", "10325476-98ba-1cfe-8123-456789abcdeg",
                          "10325476x98ba-1cfe-8123-456789abcdef", "10325476-98ba-1cfe-8123-456789abcdef0"}) {
    paUuid untouched = id;
    EXPECT_FALSE(untouched.FromString(bad)) << bad;
    EXPECT_EQ(untouched, id);
  }
  EXPECT_FALSE(parsed.FromString(nullptr));
}

TEST(Uuid, ValidOnlyWithBothHalvesNonZero) {
  EXPECT_FALSE(paUuid::Invalid().IsValid());
  EXPECT_FALSE((paUuid{1, 0}).IsValid());
  EXPECT_FALSE((paUuid{0, 1}).IsValid());
  EXPECT_TRUE((paUuid{1, 1}).IsValid());
  EXPECT_STREQ(paUuid::Invalid().ToString().GetText(), "00000000-0000-0000-0000-000000000000");
}

// ---------------------------------------------------------------------------
// Ids in save blobs

const paUuid kSavedId{0x0123456789ABCDEFull, 0xFEDCBA9876543210ull};

// A record {u8 "before", paUuid "id", u32 "after"} whose id type is built
// by paUuid::BuildSchema, or given member by member to stand for another
// writer's layout.
paSerialisableType* AddPlayerRecord(paSerialisableSchema& schema, const std::vector<paTestMember>& uuidMembers) {
  if (uuidMembers.empty()) {
    paUuid::BuildSchema(schema);
  } else {
    paSerialisableType* uuid = paTestAddType(schema, "paUuid", {});
    for (const paTestMember& member : uuidMembers) {
      uuid->AddField(schema, paFnvHashString(member.m_name), schema.GetType(member.m_typeName)->GetId(),
                     member.m_count, member.m_name);
    }
  }
  return paTestAddType(schema, "Player", {{"before", "u8", 1}, {"id", "paUuid", 1}, {"after", "u32", 1}});
}

// The id as a reader sees it in `blob`, read from the field `field`.
paUuid ReadId(const paDataBuffer& blob, const char* field = "id") {
  paSerialisableSchema reader;
  const uint32_t base = reader.ReadHeader(blob, 0);
  paUuid id{7, 7};  // anything the read must replace
  const paSerialisedObject record{reader.GetType("Player"), &reader, const_cast<paDataBuffer*>(&blob), base};
  id.Deserialise(reader, record, field);
  return id;
}

TEST(UuidSaved, TheSchemaTypeIsBuiltOnceWithTwoHalves) {
  paSerialisableSchema schema;
  paSerialisableType* type = paUuid::BuildSchema(schema);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(paUuid::BuildSchema(schema), type);
  EXPECT_EQ(schema.GetOwnTypeCount(), 1);
  EXPECT_STREQ(schema.GetTypeName(type->GetId()).GetText(), "paUuid");
  EXPECT_EQ(type->GetSize(), 16u);
  const uint16_t u64 = schema.GetType("u64")->GetId();
  const paSerialisableField* low = type->FindField("m_low");
  const paSerialisableField* high = type->FindField("m_high");
  ASSERT_TRUE(low && high);
  EXPECT_EQ(low->m_offset, 0u);
  EXPECT_EQ(high->m_offset, 8u);
  EXPECT_TRUE(low->m_typeId == u64 && high->m_typeId == u64 && low->m_count == 1 && high->m_count == 1);
}

TEST(UuidSaved, RoundTripsInBothByteOrders) {
  paSerialisableSchema writer;
  paSerialisableType* player = AddPlayerRecord(writer, {});
  uint32_t h = 0;
  paDataBuffer blob = paTestStartBlob(writer, h);
  const paSerialisedObject record{player, &writer, &blob, h};
  kSavedId.Serialise(writer, record, "id");
  const uint8_t before = 0xEE;
  player->WriteBytes(blob, h, &before, "before", 1);

  EXPECT_EQ(ReadId(blob), kSavedId);
  EXPECT_EQ(ReadId(paTestSwapBlob(blob)), kSavedId);
  // The id's bytes stay within its field.
  EXPECT_EQ(blob.GetData()[h], 0xEE);
}

TEST(UuidSaved, MissingFieldsAndOtherWidthsRead) {
  struct Case {
    const char* name;
    std::vector<paTestMember> uuidMembers;
    const char* readField;
    paUuid expected;
  };
  const Case cases[] = {
      // The writer's record had no such field: the invalid id.
      {"missing record field", {}, "otherId", paUuid::Invalid()},
      // An older writer without the high half.
      {"missing half", {{"m_low", "u64", 1}}, "id", paUuid{kSavedId.m_low, 0}},
      // Narrower halves are widened without sign.
      {"narrower halves", {{"m_low", "u32", 1}, {"m_high", "u16", 1}}, "id", paUuid{0x89ABCDEFull, 0x3210ull}},
      // A half stored as a struct converts to nothing.
      {"struct half", {{"m_low", "Vector3", 1}, {"m_high", "u64", 1}}, "id", paUuid{0, kSavedId.m_high}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paSerialisableSchema writer;
    paSerialisableType* player = AddPlayerRecord(writer, c.uuidMembers);
    uint32_t h = 0;
    paDataBuffer blob = paTestStartBlob(writer, h);
    // Each half written in its stored width, as that writer would.
    const paSerialisableType* uuidType = writer.GetType("paUuid");
    const uint64_t instance = h + player->FindField("id")->m_offset;
    for (const auto& [member, half] : {std::pair{"m_low", kSavedId.m_low}, std::pair{"m_high", kSavedId.m_high}}) {
      const paSerialisableField* field = uuidType->FindField(member);
      const uint32_t width = field ? writer.GetTypeById(field->m_typeId)->GetSize() : 0;
      if (width <= 8) paBlobStore(blob, instance + (field ? field->m_offset : 0), half, width);
    }
    EXPECT_EQ(ReadId(blob, c.readField), c.expected);
    EXPECT_EQ(ReadId(paTestSwapBlob(blob), c.readField), c.expected);
  }
}

TEST(UuidSaved, HalvesPastTheEndOfTheBlobReadAsZero) {
  paSerialisableSchema writer;
  paSerialisableType* player = AddPlayerRecord(writer, {});
  uint32_t h = 0;
  paDataBuffer whole = paTestStartBlob(writer, h);
  kSavedId.Serialise(writer, paSerialisedObject{player, &writer, &whole, h}, "id");
  // Cut inside the high half: the low half is whole, the high one is not.
  const uint32_t cut = h + 1 + 8 + 4;
  paExactBytes bytes(whole.GetData(), cut);
  EXPECT_EQ(ReadId(bytes.Wrap()), (paUuid{kSavedId.m_low, 0}));
  // A blob without a header has no "paUuid" type at all.
  EXPECT_EQ(ReadId(paExactBytes(whole.GetData() + h, 21).Wrap()), paUuid::Invalid());
}

}  // namespace
