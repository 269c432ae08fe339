#include "engine/core/bytes/compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

std::vector<uint8_t> RandomBytes(uint32_t n, uint32_t seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t state = seed;
  for (uint8_t& byte : bytes) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return bytes;
}

std::vector<uint8_t> RepetitiveBytes(uint32_t n) {
  static const char kPhrase[] = "advantage server, deuce, advantage receiver; ";
  std::vector<uint8_t> bytes(n);
  for (uint32_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(kPhrase[i % (sizeof(kPhrase) - 1)]);
  return bytes;
}

paDataBuffer BufferOf(const std::vector<uint8_t>& bytes) {
  paDataBuffer buffer;
  buffer.Assign(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return buffer;
}

std::vector<uint8_t> BytesOf(const paDataBuffer& buffer) {
  return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

void ExpectEmpty(const paDataBuffer& buffer) {
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 0u);
  EXPECT_FALSE(buffer.IsOwned());
}

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> bytes;
};

std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"empty", {}},
      {"one byte", {'a'}},
      {"tiny", {'l', 'o', 'v', 'e'}},
      {"1 MiB random", RandomBytes(kMiB, 7)},
      {"1 MiB repetitive", RepetitiveBytes(kMiB)},
  };
}

}  // namespace

// ---------------------------------------------------------------------------
// One-shot helpers

TEST(CompressionHelperTest, RoundTripsThroughSizedAndUnsizedDecompression) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    const paDataBuffer source = BufferOf(c.bytes);
    paDataBuffer packed;
    ASSERT_TRUE(CMinizHelper::Compress(source, packed));
    ASSERT_GE(packed.GetSize(), 2u);
    // A zlib stream at the best level: deflate with a 32 KiB window.
    EXPECT_EQ(packed.GetData()[0], 0x78);
    EXPECT_EQ(packed.GetData()[1], 0xDA);
    EXPECT_TRUE(packed.IsOwned());

    // Any standard zlib reader takes the stream back.
    std::vector<uint8_t> reference(c.bytes.size() + 1);
    uLongf referenceLength = reference.size();
    ASSERT_EQ(uncompress(reference.data(), &referenceLength, packed.GetData(), packed.GetSize()), Z_OK);
    EXPECT_EQ(referenceLength, c.bytes.size());

    paDataBuffer sized;
    ASSERT_TRUE(CMinizHelper::Uncompress(packed, static_cast<uint32_t>(c.bytes.size()), sized));
    EXPECT_EQ(BytesOf(sized), c.bytes);

    paDataBuffer unsized;
    ASSERT_TRUE(CMinizHelper::UncompressUnsized(packed, unsized));
    EXPECT_EQ(BytesOf(unsized), c.bytes);
  }
}

TEST(CompressionHelperTest, OutputIsSizedForInputsThatDoNotShrink) {
  // Twice the input length is too little for tiny or random inputs.
  const std::vector<uint8_t> one = {'x'};
  paDataBuffer packed;
  ASSERT_TRUE(CMinizHelper::Compress(BufferOf(one), packed));
  EXPECT_GT(packed.GetSize(), 2u);

  const std::vector<uint8_t> random = RandomBytes(64 * 1024, 3);
  ASSERT_TRUE(CMinizHelper::Compress(BufferOf(random), packed));
  EXPECT_GT(packed.GetSize(), random.size());

  const std::vector<uint8_t> repetitive = RepetitiveBytes(kMiB);
  ASSERT_TRUE(CMinizHelper::Compress(BufferOf(repetitive), packed));
  EXPECT_LT(packed.GetSize(), repetitive.size() / 100);
}

TEST(CompressionHelperTest, DecompressionFailuresAreReportedAndLeaveTheOutputEmpty) {
  const std::vector<uint8_t> bytes = RepetitiveBytes(10000);
  paDataBuffer packed;
  ASSERT_TRUE(CMinizHelper::Compress(BufferOf(bytes), packed));
  const std::vector<uint8_t> stream = BytesOf(packed);

  std::vector<uint8_t> flipped = stream;
  flipped[flipped.size() / 2] ^= 0x55;
  std::vector<uint8_t> badChecksum = stream;
  badChecksum.back() ^= 0x01;
  const std::vector<uint8_t> truncated(stream.begin(), stream.begin() + static_cast<long>(stream.size() / 2));
  const std::vector<uint8_t> notZlib = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};

  struct Case {
    const char* name;
    std::vector<uint8_t> input;
    uint32_t size;
  };
  const Case cases[] = {
      {"destination too small", stream, 9999},
      {"destination of no bytes", stream, 0},
      {"corrupted body", flipped, 10000},
      {"bad checksum", badChecksum, 10000},
      {"truncated", truncated, 10000},
      {"not a zlib stream", notZlib, 10000},
      {"empty input", {}, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paDataBuffer out = BufferOf({1, 2, 3});
    EXPECT_FALSE(CMinizHelper::Uncompress(BufferOf(c.input), c.size, out));
    ExpectEmpty(out);
    if (c.size != 9999 && c.size != 0) {
      paDataBuffer unsized = BufferOf({1, 2, 3});
      EXPECT_FALSE(CMinizHelper::UncompressUnsized(BufferOf(c.input), unsized));
      ExpectEmpty(unsized);
    }
  }
}

TEST(CompressionHelperTest, LargerSizeThanTheStreamHoldsGivesTheTrueLength) {
  const std::vector<uint8_t> bytes = RepetitiveBytes(5000);
  paDataBuffer packed;
  ASSERT_TRUE(CMinizHelper::Compress(BufferOf(bytes), packed));
  paDataBuffer out;
  ASSERT_TRUE(CMinizHelper::Uncompress(packed, 8000, out));
  EXPECT_EQ(BytesOf(out), bytes);
}

TEST(CompressionHelperTest, SourceAndTargetMayBeTheSameBuffer) {
  const std::vector<uint8_t> bytes = RepetitiveBytes(3000);
  paDataBuffer buffer = BufferOf(bytes);
  ASSERT_TRUE(CMinizHelper::Compress(buffer, buffer));
  ASSERT_TRUE(CMinizHelper::Uncompress(buffer, 3000, buffer));
  EXPECT_EQ(BytesOf(buffer), bytes);
}

// ---------------------------------------------------------------------------
// The task, run as jobs

namespace {

struct PoolSetup {
  int32_t workers;
  bool testThreadIsMain;
};

class CompressionTaskTest : public ::testing::TestWithParam<PoolSetup> {
 protected:
  void SetUp() override {
    paSetMainThreadId(GetParam().testThreadIsMain ? platform::GetCurrentThreadId() : 0);
    m_pool = std::make_unique<paJobPool>(GetParam().workers);
  }
  void TearDown() override {
    m_pool.reset();
    paSetMainThreadId(0);
  }

  std::unique_ptr<paJobPool> m_pool;
};

}  // namespace

TEST_P(CompressionTaskTest, CompressThenDecompressWithAndWithoutSize) {
  const std::vector<uint8_t> bytes = RandomBytes(200000, 11);
  paDataBuffer source = BufferOf(bytes);
  const uint8_t* block = source.GetData();

  CMinizCompressionTask compress(*m_pool, source, EMinizOperation::Compress);
  ExpectEmpty(source);
  EXPECT_EQ(compress.GetInput().GetData(), block);
  EXPECT_TRUE(compress.IsComplete());
  EXPECT_TRUE(compress.GetBuffer().IsEmpty());
  compress.Execute();
  compress.WaitForTask();
  EXPECT_TRUE(compress.IsComplete());
  EXPECT_EQ(compress.GetJob(), nullptr);
  ASSERT_TRUE(compress.Succeeded());

  paDataBuffer packed = compress.CopyBuffer();
  EXPECT_NE(packed.GetData(), compress.GetBuffer().GetData());
  paDataBuffer packedAgain = compress.CopyBuffer();

  CMinizCompressionTask sized(*m_pool, packed, EMinizOperation::Decompress, static_cast<int64_t>(bytes.size()));
  CMinizCompressionTask unsized(*m_pool, packedAgain, EMinizOperation::Decompress);
  sized.Execute();
  unsized.Execute();
  sized.Dispose();
  unsized.Dispose();
  ASSERT_TRUE(sized.Succeeded());
  ASSERT_TRUE(unsized.Succeeded());
  EXPECT_EQ(BytesOf(sized.GetBuffer()), bytes);
  EXPECT_EQ(BytesOf(unsized.GetBuffer()), bytes);
}

TEST_P(CompressionTaskTest, ManyTasksInFlightEachGetTheirOwnResult) {
  constexpr int kTasks = 12;
  std::vector<std::vector<uint8_t>> inputs;
  std::vector<std::unique_ptr<CMinizCompressionTask>> tasks;
  for (int i = 0; i < kTasks; ++i) {
    inputs.push_back(i % 2 ? RandomBytes(20000 + 1000 * static_cast<uint32_t>(i), static_cast<uint32_t>(i))
                           : RepetitiveBytes(30000 + static_cast<uint32_t>(i)));
    paDataBuffer source = BufferOf(inputs.back());
    tasks.push_back(std::make_unique<CMinizCompressionTask>(*m_pool, source, EMinizOperation::Compress));
  }
  for (auto& task : tasks) task->Execute();
  for (int i = 0; i < kTasks; ++i) {
    tasks[i]->WaitForTask();
    ASSERT_TRUE(tasks[i]->Succeeded());
    paDataBuffer back;
    ASSERT_TRUE(CMinizHelper::Uncompress(tasks[i]->GetBuffer(), static_cast<uint32_t>(inputs[i].size()), back));
    EXPECT_EQ(BytesOf(back), inputs[i]);
  }
  tasks.clear();
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

TEST_P(CompressionTaskTest, FailedDecompressionIsReportedAndUnrunTasksGiveTheirJobBack) {
  const std::vector<uint8_t> junk = {0x78, 0xDA, 1, 2, 3, 4, 5, 6, 7, 8};
  paDataBuffer source = BufferOf(junk);
  {
    CMinizCompressionTask task(*m_pool, source, EMinizOperation::Decompress, 100);
    task.Execute();
    task.WaitForTask();
    EXPECT_FALSE(task.Succeeded());
    EXPECT_TRUE(task.GetBuffer().IsEmpty());

    paDataBuffer tooSmallSource = BufferOf(RepetitiveBytes(4096));
    paDataBuffer packed;
    ASSERT_TRUE(CMinizHelper::Compress(tooSmallSource, packed));
    CMinizCompressionTask tooSmall(*m_pool, packed, EMinizOperation::Decompress, 100);
    tooSmall.Execute();
    tooSmall.WaitForTask();
    EXPECT_FALSE(tooSmall.Succeeded());
  }
  {
    paDataBuffer other = BufferOf(junk);
    CMinizCompressionTask neverRun(*m_pool, other, EMinizOperation::Compress);
    EXPECT_TRUE(neverRun.IsComplete());
    EXPECT_FALSE(neverRun.Succeeded());
    EXPECT_EQ(m_pool->GetInFlightCount(), 1);
  }
  EXPECT_EQ(m_pool->GetInFlightCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Workers, CompressionTaskTest,
                         ::testing::Values(PoolSetup{1, true}, PoolSetup{2, true}, PoolSetup{2, false}),
                         [](const ::testing::TestParamInfo<PoolSetup>& info) {
                           return std::to_string(info.param.workers) + "Workers" +
                                  (info.param.testThreadIsMain ? "MainHelps" : "OtherThread");
                         });
