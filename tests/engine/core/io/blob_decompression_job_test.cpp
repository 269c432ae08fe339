#include "engine/core/io/blob_decompression_job.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"

namespace {

std::vector<uint8_t> Compress(const uint8_t* bytes, size_t n) {
  std::vector<uint8_t> frame(ZSTD_compressBound(n));
  const size_t length = ZSTD_compress(frame.data(), frame.size(), bytes, n, 3);
  EXPECT_FALSE(ZSTD_isError(length));
  frame.resize(length);
  return frame;
}

// The counter always loses exactly the output length; the failed flag is set
// whenever the frame did not produce exactly that; bytes not produced are
// zero and nothing past the output is touched.
TEST(BlobDecompressionJobTest, CountsTheOutputLengthFlagsMismatchesAndZeroesWhatAFrameLacks) {
  paSetMainThreadId(platform::GetCurrentThreadId());
  {
    paJobPool pool(1);
    std::vector<uint8_t> bytes(5000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 100);
    const std::vector<uint8_t> frame = Compress(bytes.data(), bytes.size());
    std::vector<uint8_t> corrupt = frame;
    corrupt.resize(corrupt.size() / 2);
    std::vector<uint8_t> big(kBlobDecodeBlockBytes + 1, 3);
    const std::vector<uint8_t> tooBig = Compress(big.data(), big.size());

    struct Case {
      const char* name;
      const std::vector<uint8_t>* frame;
      uint32_t outputBytes;
      bool withCounter;
      bool withFlag;
      int32_t produced;  // bytes of the frame that reach the output
      bool fails;
    };
    const Case cases[] = {
        {"whole frame", &frame, 5000, true, true, 5000, false},
        {"no counter, no flag (memory packs)", &frame, 5000, false, false, 5000, false},
        {"frame longer than the output", &frame, 1200, true, true, 1200, true},
        {"frame shorter than the output", &frame, 6000, true, true, 5000, true},
        {"truncated frame", &corrupt, 3000, true, true, 0, true},
        {"frame beyond the decode block", &tooBig, 4000, true, true, 0, true},
        {"failure without a flag still counts", &corrupt, 3000, true, false, 0, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<uint8_t> out(c.outputBytes + 8, 0xCC);
      std::atomic<int32_t> counter{100000};
      std::atomic<int32_t> failed{0};
      paJob* job = pool.AllocJob("test");
      job->BindDescriptor(g_paBlobDecompressionJobDescriptor);
      job->AddInput(c.frame->data(), static_cast<uint32_t>(c.frame->size()));
      job->AddInput(c.withCounter ? &counter : nullptr, 0);
      if (c.withFlag) job->AddInput(&failed, 4);
      job->AddOutput(out.data(), c.outputBytes);
      pool.GetManager()->PushJob(*pool.GetQueue(), job, 0);
      pool.WaitAndFreeJob(job);

      EXPECT_EQ(counter.load(), c.withCounter ? 100000 - static_cast<int32_t>(c.outputBytes) : 100000);
      EXPECT_EQ(failed.load(), c.withFlag && c.fails ? 1 : 0);
      const auto copied = static_cast<uint32_t>(c.produced);
      EXPECT_EQ(memcmp(out.data(), bytes.data(), copied), 0);
      for (uint32_t i = copied; i < c.outputBytes; ++i) ASSERT_EQ(out[i], 0) << i;
      for (uint32_t i = c.outputBytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCC) << i;
    }
  }
  paSetMainThreadId(0);
}

TEST(BlobDecompressionJobTest, MemcpyJobIsRegisteredAndCopiesNoMoreThanItsInputHolds) {
  paSetMainThreadId(platform::GetCurrentThreadId());
  {
    paJobRegistry::Build();
    paJobPool pool(1);
    const uint8_t source[6] = {1, 2, 3, 4, 5, 6};
    for (const uint32_t outputBytes : {4u, 9u}) {
      std::vector<uint8_t> out(12, 0xCC);
      paJob* job = pool.AllocJob("test");
      ASSERT_TRUE(job->Bind("paBlobMemcpy_job_"));
      job->AddInput(source, sizeof(source));
      job->AddOutput(out.data(), outputBytes);
      pool.GetManager()->PushJob(*pool.GetQueue(), job, 0);
      pool.WaitAndFreeJob(job);
      const uint32_t copied = std::min<uint32_t>(outputBytes, sizeof(source));
      EXPECT_EQ(memcmp(out.data(), source, copied), 0);
      for (uint32_t i = copied; i < outputBytes; ++i) EXPECT_EQ(out[i], 0);
      for (uint32_t i = outputBytes; i < out.size(); ++i) EXPECT_EQ(out[i], 0xCC);
    }
  }
  paSetMainThreadId(0);
}

}  // namespace
