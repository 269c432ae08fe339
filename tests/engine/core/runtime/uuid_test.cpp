#include "engine/core/runtime/uuid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <utility>

#include "engine/core/runtime/uuid_generator.h"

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

}  // namespace
