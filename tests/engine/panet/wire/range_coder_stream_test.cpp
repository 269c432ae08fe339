#include "engine/panet/wire/range_coder_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/text/string.h"

namespace {

constexpr uint64_t kTwoTo32 = 0x100000000ull;

// One operation of a script run through a writer and then a reader: a value
// below a range, or a run of bytes.
struct Operation {
  uint64_t range;
  uint64_t value;
  uint32_t byteRun = 0;  // when not 0: a run of this many bytes instead
};

std::vector<uint8_t> RunBytes(uint32_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(seed * 37 + i * 101 + (i >> 3));
  return bytes;
}

// Writes the script into `writer` (begun by the caller) and finishes it.
void WriteScript(const std::vector<Operation>& script, paRangeCoderStream& writer) {
  for (size_t i = 0; i < script.size(); ++i) {
    const Operation& operation = script[i];
    if (operation.byteRun != 0) {
      std::vector<uint8_t> bytes = RunBytes(operation.byteRun, static_cast<uint32_t>(i));
      writer.SerialiseBytes(bytes.data(), operation.byteRun);
    } else {
      uint64_t value = operation.value;
      writer.Serialise(value, operation.range);
      EXPECT_EQ(value, operation.value) << "an in-range value is left as it is";
    }
  }
  writer.FinishWriting();
}

std::vector<uint8_t> Encode(const std::vector<Operation>& script, uint32_t capacity = 4096) {
  std::vector<uint8_t> buffer(capacity);
  paRangeCoderStream writer;
  writer.BeginWriting(buffer.data(), capacity);
  EXPECT_TRUE(writer.IsWriting());
  WriteScript(script, writer);
  EXPECT_TRUE(writer.IsGood());
  buffer.resize(writer.GetByteSize());
  return buffer;
}

// Reads the script back; answers whether every value matched.
bool DecodeMatches(const std::vector<Operation>& script, const std::vector<uint8_t>& bytes) {
  paRangeCoderStream reader;
  reader.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
  bool matches = true;
  for (size_t i = 0; i < script.size(); ++i) {
    const Operation& operation = script[i];
    if (operation.byteRun != 0) {
      std::vector<uint8_t> read(operation.byteRun, 0xAA);
      reader.SerialiseBytes(read.data(), operation.byteRun);
      matches = matches && read == RunBytes(operation.byteRun, static_cast<uint32_t>(i));
    } else {
      uint64_t value = ~operation.value;
      reader.Serialise(value, operation.range);
      matches = matches && value == operation.value;
    }
  }
  return matches && reader.IsGood() && reader.IsFullyRead();
}

TEST(RangeCoderStream, EveryRangeRoundTripsAtItsEndsAndBetween) {
  const uint64_t ranges[] = {
      1, 2, 3, 255, 256, 65536, 65537, kTwoTo32, kTwoTo32 + 5, ~0ull, 0, 0x10000FFFFull, 0x1000000000001ull};
  std::vector<Operation> script;
  uint32_t run = 1;
  for (uint64_t range : ranges) {
    const uint64_t largest = range - 1;
    for (uint64_t value : {uint64_t{0}, largest, largest / 2, largest / 3 + (largest != 0)}) {
      script.push_back({range, value});
    }
    script.push_back({0, 0, run});
    run = (run * 3 + 1) % 500;  // 1, 4, 13, 40, 121, 364, 93, ...
  }
  const std::vector<uint8_t> bytes = Encode(script);
  EXPECT_TRUE(DecodeMatches(script, bytes));
}

TEST(RangeCoderStream, RangeOfOneCostsNothing) {
  EXPECT_TRUE(Encode({{1, 0}, {1, 0}, {1, 0}}).empty());
  const std::vector<Operation> withOnes = {{1, 0}, {7, 3}, {1, 0}, {1, 0}, {7, 6}};
  const std::vector<Operation> withoutOnes = {{7, 3}, {7, 6}};
  EXPECT_EQ(Encode(withOnes), Encode(withoutOnes));
  EXPECT_TRUE(DecodeMatches(withOnes, Encode(withOnes)));
  EXPECT_TRUE(DecodeMatches({{1, 0}}, {}));
}

// The coder's output is part of the wire format: peers must agree byte for
// byte. This freezes one short encoding (a small range, digits, bytes, the
// whole 64-bit range, a boolean and a string).
TEST(RangeCoderStream, FixedSequenceEncodesToFixedBytes) {
  uint8_t buffer[64];
  paRangeCoderStream writer;
  writer.BeginWriting(buffer, sizeof(buffer));
  uint64_t value = 5;
  writer.Serialise(value, 10);
  value = 1000;
  writer.Serialise(value, 65537);
  uint8_t bytes[3] = {'o', 'k', 0xFF};
  writer.SerialiseBytes(bytes, 3);
  value = 0x123456789ull;
  writer.Serialise(value, 0);
  value = 1;
  writer.Serialise(value, 2);
  paString text = paString::FromCString("hi");
  writer.SerialiseString(text, 0);
  writer.FinishWriting();
  ASSERT_TRUE(writer.IsGood());

  const std::vector<uint8_t> expected = {0x80, 0x32, 0x02, 0x6E, 0xDA, 0x03, 0x34, 0x00, 0x00, 0x0E, 0x8F,
                                         0x5C, 0x28, 0xF3, 0x92, 0x0F, 0x68, 0x0F, 0xD6, 0x00, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + writer.GetByteSize()), expected);

  paRangeCoderStream reader;
  reader.BeginReading(buffer, writer.GetByteSize());
  EXPECT_EQ(reader.GetByteSize(), writer.GetByteSize());
  uint64_t read[5] = {};
  reader.Serialise(read[0], 10);
  reader.Serialise(read[1], 65537);
  uint8_t readBytes[3] = {};
  reader.SerialiseBytes(readBytes, 3);
  reader.Serialise(read[2], 0);
  reader.Serialise(read[3], 2);
  paString readText;
  reader.SerialiseString(readText, 0);
  EXPECT_EQ(read[0], 5u);
  EXPECT_EQ(read[1], 1000u);
  EXPECT_EQ(memcmp(readBytes, bytes, 3), 0);
  EXPECT_EQ(read[2], 0x123456789ull);
  EXPECT_EQ(read[3], 1u);
  EXPECT_STREQ(readText.GetText(), "hi");
  EXPECT_TRUE(reader.IsGood());
  EXPECT_TRUE(reader.IsFullyRead());
}

// A script with slack in every range, so damaged bytes have somewhere to
// land that no writer uses.
const std::vector<Operation> kDamageScript = {
    {10, 7},   {3, 2}, {0, 0, 5}, {65537, 65536}, {1000, 1}, {kTwoTo32 + 5, kTwoTo32 + 4},
    {0, 0, 3}, {7, 6}, {0, 99},   {100000, 4},    {6, 5}};

// Reads kDamageScript from `bytes`; every value read must lie in its range,
// and once the stream is not good every value and byte is zero.
void ReadDamaged(const std::vector<uint8_t>& bytes, bool* good) {
  paRangeCoderStream reader;
  reader.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
  for (const Operation& operation : kDamageScript) {
    const bool goodBefore = reader.IsGood();
    if (operation.byteRun != 0) {
      std::vector<uint8_t> read(operation.byteRun, 0xAA);
      reader.SerialiseBytes(read.data(), operation.byteRun);
      if (!reader.IsGood()) {
        EXPECT_EQ(read, std::vector<uint8_t>(operation.byteRun, 0));
      }
    } else {
      uint64_t value = 12345;
      reader.Serialise(value, operation.range);
      if (operation.range != 0) {
        EXPECT_LT(value, operation.range);
      }
      if (!reader.IsGood()) {
        EXPECT_EQ(value, 0u);
      }
    }
    if (!goodBefore) {
      EXPECT_FALSE(reader.IsGood()) << "a reader never becomes good again";
    }
  }
  paString text = paString::FromCString("old");
  reader.SerialiseString(text, 0);
  if (!reader.IsGood()) {
    EXPECT_STREQ(text.GetText(), "");
  }
  *good = reader.IsGood();
}

TEST(RangeCoderStream, EveryTruncationIsRefusedWithZerosAfter) {
  const std::vector<uint8_t> whole = Encode(kDamageScript);
  ASSERT_TRUE(DecodeMatches(kDamageScript, whole));
  for (size_t size = 0; size < whole.size(); ++size) {
    bool good = true;
    ReadDamaged(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size)), &good);
    EXPECT_FALSE(good) << "cut to " << size << " of " << whole.size() << " bytes";
  }
}

TEST(RangeCoderStream, DamagedBytesDecodeInRangeOrAreRefused) {
  const std::vector<uint8_t> whole = Encode(kDamageScript);
  int32_t refused = 0;
  for (size_t at = 0; at < whole.size(); ++at) {
    for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      std::vector<uint8_t> damaged = whole;
      damaged[at] ^= flip;
      bool good = true;
      ReadDamaged(damaged, &good);
      refused += good ? 0 : 1;
    }
  }
  // A range coder carries no check bytes: only codes that land in the slack
  // of some range are caught. The script's ranges leave enough of it that
  // some of these must be.
  EXPECT_GT(refused, 0);
}

TEST(RangeCoderStream, CodesOutsideEveryIntervalAreRefused) {
  // All ones puts the code at the top of the range, above the last slot of
  // any split of it.
  const std::vector<uint8_t> ones(16, 0xFF);
  for (uint64_t range : {uint64_t{2}, uint64_t{3}, uint64_t{256}, uint64_t{65537}, kTwoTo32 + 5, uint64_t{0}}) {
    paRangeCoderStream reader;
    reader.BeginReading(ones.data(), static_cast<uint32_t>(ones.size()));
    uint64_t value = 1;
    reader.Serialise(value, range);
    EXPECT_FALSE(reader.IsGood()) << range;
    EXPECT_EQ(value, 0u);
  }
  // A lower digit is checked against its own bound. These bytes put the code
  // just below the top of the first split in two: below 2 they read 1, and
  // so does the top digit of a range of 0x10003, whose low digit must then
  // lie below 3 but decodes above it.
  const std::vector<uint8_t> nearTop = {0xFF, 0xFF, 0xFF, 0xFD};
  paRangeCoderStream reader;
  reader.BeginReading(nearTop.data(), 4);
  uint64_t value = 0;
  reader.Serialise(value, 2);
  EXPECT_TRUE(reader.IsGood());
  EXPECT_EQ(value, 1u);
  reader.BeginReading(nearTop.data(), 4);
  reader.Serialise(value, 0x10003);
  EXPECT_FALSE(reader.IsGood());
  EXPECT_EQ(value, 0u);
}

TEST(RangeCoderStream, TrailingBytesAreLeftForTheCallerToJudge) {
  const std::vector<Operation> script = {{10, 3}, {0, 0, 4}};
  std::vector<uint8_t> bytes = Encode(script);
  bytes.push_back(0);
  paRangeCoderStream reader;
  reader.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
  uint64_t value = 0;
  reader.Serialise(value, 10);
  uint8_t run[4];
  reader.SerialiseBytes(run, 4);
  EXPECT_EQ(value, 3u);
  EXPECT_TRUE(reader.IsGood());
  EXPECT_FALSE(reader.IsFullyRead());
}

TEST(RangeCoderStream, WriterCodesTheLargestValueForOneAboveItsRange) {
  struct Case {
    uint64_t range, value, coded;
  };
  const Case cases[] = {{10, 10, 9},
                        {1, 5, 0},
                        {65537, 70000, 65536},
                        {kTwoTo32 + 5, 1ull << 40, kTwoTo32 + 4},
                        {~0ull, ~0ull, ~0ull - 1}};
  uint8_t buffer[256];
  paRangeCoderStream writer;
  writer.BeginWriting(buffer, sizeof(buffer));
  for (const Case& test : cases) {
    uint64_t value = test.value;
    writer.Serialise(value, test.range);
    EXPECT_EQ(value, test.coded) << test.range;
  }
  writer.FinishWriting();
  paRangeCoderStream reader;
  reader.BeginReading(buffer, writer.GetByteSize());
  for (const Case& test : cases) {
    uint64_t value = 0;
    reader.Serialise(value, test.range);
    EXPECT_EQ(value, test.coded) << test.range;
  }
  EXPECT_TRUE(reader.IsGood());
  EXPECT_TRUE(reader.IsFullyRead());
}

TEST(RangeCoderStream, FullWriterStopsAtItsCapacity) {
  const std::vector<uint8_t> whole = Encode(kDamageScript);
  for (uint32_t capacity = 0; capacity <= whole.size(); ++capacity) {
    std::vector<uint8_t> buffer(capacity + 8, 0xCD);
    paRangeCoderStream writer;
    writer.BeginWriting(buffer.data(), capacity);
    WriteScript(kDamageScript, writer);
    EXPECT_EQ(writer.IsGood(), capacity == whole.size()) << capacity;
    EXPECT_LE(writer.GetByteSize(), capacity);
    EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + capacity, buffer.end()), std::vector<uint8_t>(8, 0xCD));
  }
}

TEST(RangeCoderStream, CodingAfterTheFinishIsRefused) {
  uint8_t buffer[16];
  paRangeCoderStream writer;
  writer.BeginWriting(buffer, sizeof(buffer));
  uint64_t value = 3;
  writer.Serialise(value, 10);
  writer.FinishWriting();
  const uint32_t size = writer.GetByteSize();
  writer.Serialise(value, 10);
  EXPECT_FALSE(writer.IsGood());
  EXPECT_EQ(writer.GetByteSize(), size);
}

TEST(RangeCoderStream, StringsTravelWithTheirLengthAndAreInterned) {
  const std::string longest(70000, 'x');
  const std::string texts[] = {"", "hello", std::string(300, 'q'), longest};
  std::vector<uint8_t> buffer(80000);
  paRangeCoderStream writer;
  writer.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
  for (const std::string& text : texts) {
    paString string = paString::FromText(text.data(), text.size());
    writer.SerialiseString(string, 3);
  }
  writer.FinishWriting();
  ASSERT_TRUE(writer.IsGood());

  paRangeCoderStream reader;
  reader.BeginReading(buffer.data(), writer.GetByteSize());
  for (const std::string& text : texts) {
    paString string = paString::FromCString("old");
    reader.SerialiseString(string, 3);
    const std::string expected = text.substr(0, 65535);  // longer texts are cut
    EXPECT_EQ(std::string(string.GetText(), static_cast<size_t>(string.GetLength())), expected);
    EXPECT_EQ(string, paString::FromText(expected.data(), expected.size()));
  }
  EXPECT_TRUE(reader.IsGood());
  EXPECT_TRUE(reader.IsFullyRead());
}

TEST(RangeCoderStream, StringLongerThanItsBytesIsRefused) {
  // A length of 60000 followed by far too few bytes for its text.
  std::vector<uint8_t> bytes = Encode({{65536, 60000}, {0, 0, 20}});
  paRangeCoderStream reader;
  reader.BeginReading(bytes.data(), static_cast<uint32_t>(bytes.size()));
  paString text = paString::FromCString("old");
  reader.SerialiseString(text, 0);
  EXPECT_FALSE(reader.IsGood());
  EXPECT_STREQ(text.GetText(), "");
}

}  // namespace
