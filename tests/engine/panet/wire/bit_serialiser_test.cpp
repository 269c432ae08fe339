#include "engine/panet/wire/bit_serialiser.h"

#include <gtest/gtest.h>

#include "plain_test_stream.h"

namespace {

TEST(BitSerialiser, TimeDeltaFormsRoundTrip) {
  const int64_t deltas[] = {0, 8388606, -8388607, 8388607, -8388608, -5'000'000'000'000};
  PlainTestStream writer;
  {
    paBitSerialiser serialiser(&writer, nullptr, paBitSerialiser::kWriting);
    for (int64_t delta : deltas) {
      paTime time(delta);
      serialiser.SerialiseTimeDelta(time);
    }
  }
  PlainTestStream reader(writer.GetBytes());
  paBitSerialiser serialiser(&reader, nullptr, paBitSerialiser::kReading);
  for (int64_t delta : deltas) {
    paTime time(12345);
    serialiser.SerialiseTimeDelta(time);
    EXPECT_EQ(time.GetMicroseconds(), delta);
  }
  EXPECT_TRUE(serialiser.IsGood());
  EXPECT_EQ(reader.GetPosition(), writer.GetBytes().size());
}

}  // namespace
