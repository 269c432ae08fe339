#include "engine/panet/wire/range_coder_stream.h"

#include <gtest/gtest.h>

#include <cstring>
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

std::vector<uint8_t> Encode(const std::vector<Operation>& script, uint32_t capacity = 4096) {
  std::vector<uint8_t> buffer(capacity);
  paRangeCoderStream writer;
  writer.BeginWriting(buffer.data(), capacity);
  EXPECT_TRUE(writer.IsWriting());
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
  const uint64_t ranges[] = {1,       2,       3,           255, 256, 65536, 65537, kTwoTo32, kTwoTo32 + 5,
                             ~0ull,   0,       0x10000FFFFull, 0x1000000000001ull};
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

}  // namespace
