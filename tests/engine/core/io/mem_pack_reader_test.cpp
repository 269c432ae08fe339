#include "engine/core/io/mem_pack_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/io/mem_pack_test_support.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"

namespace {

constexpr int32_t kPage = paMemPackPage::kPageBytes;

using Pack = paTestMemPack;

// Four full pages and a short fifth.
constexpr int32_t kStreamBytes = 4 * kPage + 1000;

class MemPackReaderTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    paSetMainThreadId(platform::GetCurrentThreadId());
    m_pool = std::make_unique<paJobPool>(GetParam());
    m_buffers[0] = std::make_unique<paMemPackPage>(m_pool.get());
    m_buffers[1] = std::make_unique<paMemPackPage>(m_pool.get());
    m_reader = std::make_unique<paMemPackReader>(m_buffers[0].get(), m_buffers[1].get());
    ASSERT_TRUE(m_reader->Open("test.pack", m_pack.data.data(), m_pack.DataSize(), m_pack.table.data(),
                               m_pack.PageCount())
                    .accepted);
  }
  void TearDown() override {
    m_reader.reset();
    m_buffers[0].reset();
    m_buffers[1].reset();
    EXPECT_EQ(m_pool->GetInFlightCount(), 0);
    m_pool.reset();
    paSetMainThreadId(0);
  }

  // Reads through the reader and checks the bytes against the stream.
  int32_t ReadAndCheck(int32_t fileStart, int32_t position, int32_t count) {
    std::vector<uint8_t> out(static_cast<size_t>(count) + 16, 0xEE);
    const int32_t copied = m_reader->Read(fileStart, position, out.data(), count);
    const int64_t start = static_cast<int64_t>(fileStart) + position;
    for (int32_t i = 0; i < copied; ++i) {
      if (out[static_cast<size_t>(i)] != m_pack.stream[static_cast<size_t>(start + i)]) {
        ADD_FAILURE() << "byte " << start + i << " differs";
        break;
      }
    }
    // Nothing is written past what was answered.
    for (size_t i = static_cast<size_t>(copied); i < out.size(); ++i) {
      if (out[i] != 0xEE) {
        ADD_FAILURE() << "wrote past the answered count at " << i;
        break;
      }
    }
    return copied;
  }

  paMemPackPage& Buffer(int32_t index) { return *m_buffers[index]; }
  const void* Page(int32_t index) const { return m_reader->GetPageAddress(index); }
  int32_t Decodes() const { return m_buffers[0]->GetDecodeCount() + m_buffers[1]->GetDecodeCount(); }

  Pack m_pack{kStreamBytes};
  std::unique_ptr<paJobPool> m_pool;
  std::unique_ptr<paMemPackPage> m_buffers[2];
  std::unique_ptr<paMemPackReader> m_reader;
};

}  // namespace

TEST_P(MemPackReaderTest, SmallSequentialReadsDecodeEachPageOnceAndReadAhead) {
  EXPECT_EQ(ReadAndCheck(0, 0, 100), 100);
  EXPECT_EQ(ReadAndCheck(0, 100, 100), 100);
  EXPECT_EQ(m_reader->GetCurrentBuffer(), 0);
  EXPECT_EQ(Buffer(0).GetPage(), Page(0));
  EXPECT_EQ(Buffer(0).GetDecodeCount(), 1);
  EXPECT_EQ(Buffer(1).GetPage(), Page(1));
  EXPECT_EQ(Buffer(1).GetDecodeCount(), 1);
}

TEST_P(MemPackReaderTest, ReadingAWholePageSwapsToTheBufferHoldingTheNext) {
  EXPECT_EQ(ReadAndCheck(0, 0, kPage), kPage);
  EXPECT_EQ(m_reader->GetCurrentBuffer(), 1);
  EXPECT_EQ(Buffer(1).GetPage(), Page(1));
  // The next read finds its page decoded or decoding already.
  EXPECT_EQ(ReadAndCheck(kPage, 0, 10), 10);
  EXPECT_EQ(Decodes(), 3);
}

TEST_P(MemPackReaderTest, ReadAcrossTwoBoundariesLeavesTheFollowingPageDecoding) {
  // 2,768 bytes of page 0, all of page 1 and 4,464 of page 2.
  EXPECT_EQ(ReadAndCheck(20000, 10000, 40000), 40000);
  EXPECT_EQ(m_reader->GetCurrentBuffer(), 0);
  EXPECT_EQ(Buffer(0).GetPage(), Page(2));
  EXPECT_EQ(Buffer(1).GetPage(), Page(3));
  EXPECT_NE(Buffer(1).GetJob(), nullptr);
  EXPECT_EQ(Buffer(0).GetJob(), nullptr);
  EXPECT_EQ(Buffer(0).GetDecodeCount(), 2);
  EXPECT_EQ(Buffer(1).GetDecodeCount(), 2);
}

TEST_P(MemPackReaderTest, TheShortLastPageAndReadsPastTheEnd) {
  const int32_t last = 4 * kPage;
  EXPECT_EQ(ReadAndCheck(last, 0, 1000), 1000);
  const void* otherPage = Buffer(1 - m_reader->GetCurrentBuffer()).GetPage();
  // No read-ahead past the last page.
  EXPECT_EQ(Decodes(), 1);
  EXPECT_EQ(otherPage, nullptr);

  struct Case {
    int32_t start;
    int32_t count;
    int32_t answered;
  };
  const Case cases[] = {
      {kStreamBytes - 10, 100, 10},      // cut at the end of the stream
      {kStreamBytes - 1, 1, 1},          // the last byte
      {kStreamBytes, 5, 0},              // at the end
      {last + 5000, 5, 0},               // inside the last page's span, past its data
      {kStreamBytes + 100000, 5, 0},     // past every page
      {3 * kPage + 100, 2 * kPage, kPage - 100 + 1000},  // across into the last page
      {0, kStreamBytes + 1, kStreamBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(ReadAndCheck(c.start, 0, c.count), c.answered);
  }
}

TEST_P(MemPackReaderTest, NothingToReadRequestsNothing) {
  EXPECT_EQ(ReadAndCheck(0, 0, 0), 0);
  EXPECT_EQ(m_reader->Read(0, 0, nullptr, -5), 0);
  EXPECT_EQ(m_reader->Read(-1, 0, nullptr, 5), 0);
  EXPECT_EQ(m_reader->Read(0, -1, nullptr, 5), 0);
  EXPECT_EQ(Decodes(), 0);
}

TEST_P(MemPackReaderTest, SequentialChunksDecodeEveryPageOnceAndRandomReadsStayCorrect) {
  int32_t position = kPage;
  EXPECT_EQ(ReadAndCheck(0, 0, kPage), kPage);
  while (position < kStreamBytes) {
    // The file starts one page in, so its positions are offset in the stream.
    const int32_t copied = ReadAndCheck(kPage, position - kPage, 4999);
    ASSERT_GT(copied, 0);
    position += copied;
  }
  EXPECT_EQ(position, kStreamBytes);
  EXPECT_EQ(Decodes(), static_cast<int32_t>(m_pack.table.size()));

  uint32_t state = 99;
  for (int i = 0; i < 40; ++i) {
    state = state * 1664525u + 1013904223u;
    const auto start = static_cast<int32_t>(state % kStreamBytes);
    state = state * 1664525u + 1013904223u;
    const auto count = static_cast<int32_t>(state % (2 * kPage));
    const int32_t expected = std::min(count, kStreamBytes - start);
    ASSERT_EQ(ReadAndCheck(start, 0, count), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, MemPackReaderTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::to_string(info.param) + "Workers";
                         });

// ---------------------------------------------------------------------------
// Packs whose page table does not fit their data

TEST(MemPackReaderCheckTest, ABadPackIsRefusedByNameAndReadsNothing) {
  paSetMainThreadId(platform::GetCurrentThreadId());
  {
    const Pack good(kStreamBytes);
    const int32_t last = good.PageCount() - 1;
    const uint32_t dataSize = good.DataSize();
    struct Case {
      const char* what;
      int32_t page;  // the entry changed, or -1
      paMemPackPageEntry entry;
      int32_t pageCount;
      uint32_t compressedSize;
    };
    const auto entry = [&](int32_t page) { return good.table[static_cast<size_t>(page)]; };
    const int32_t n = good.PageCount();
    const Case cases[] = {
        {"negative offset", 0, {-1, entry(0).compressedSize, kPage}, n, dataSize},
        {"offset past the data", last, {static_cast<int32_t>(dataSize), 1, 1000}, n, dataSize},
        {"frame runs past the data", last, {entry(last).offset, entry(last).compressedSize + 1, 1000}, n, dataSize},
        {"offset and size overflow 32 bits", last, {INT32_MAX - 4, 100, 1000}, n, dataSize},
        {"empty frame", 1, {entry(1).offset, 0, kPage}, n, dataSize},
        {"negative frame size", 1, {entry(1).offset, -8, kPage}, n, dataSize},
        {"page overlapping the one before", 2, {entry(1).offset, entry(2).compressedSize, kPage}, n, dataSize},
        {"short page before the last", 1, {entry(1).offset, entry(1).compressedSize, kPage - 1}, n, dataSize},
        {"last page longer than a page", last, {entry(last).offset, entry(last).compressedSize, kPage + 1}, n,
         dataSize},
        {"empty last page", last, {entry(last).offset, entry(last).compressedSize, 0}, n, dataSize},
        {"data cut short", -1, {}, n, dataSize - 1},
        {"more pages than the data holds", -1, {}, n, static_cast<uint32_t>(entry(2).offset)},
        {"negative page count", -1, {}, -1, dataSize},
    };
    paJobPool pool(1);
    paMemPackPage first(&pool);
    paMemPackPage second(&pool);
    paMemPackReader reader(&first, &second);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<paMemPackPageEntry> table = good.table;
      if (c.page >= 0) table[static_cast<size_t>(c.page)] = c.entry;
      // The reader held a good pack before: a refusal leaves it empty.
      ASSERT_TRUE(reader.Open("good.pack", good.data.data(), dataSize, good.table.data(), n).accepted);
      const paMemPackCheck check = reader.Open("levels/court.pack", good.data.data(), c.compressedSize, table.data(),
                                               c.pageCount);
      EXPECT_FALSE(check.accepted);
      EXPECT_NE(strstr(check.reason.GetText(), "\"levels/court.pack\""), nullptr) << check.reason.GetText();
      EXPECT_EQ(reader.GetPageCount(), 0);
      uint8_t out[64];
      EXPECT_EQ(reader.Read(0, 0, out, sizeof(out)), 0);
      EXPECT_EQ(reader.Read(last * kPage, 0, out, sizeof(out)), 0);
    }
    EXPECT_EQ(first.GetDecodeCount() + second.GetDecodeCount(), 0);

    // No page table at all, and the empty pack, which is sound.
    EXPECT_FALSE(paMemPackReader::Check("x", good.data.data(), dataSize, nullptr, 1).accepted);
    EXPECT_TRUE(paMemPackReader::Check("x", nullptr, 0, nullptr, 0).accepted);
  }
  paSetMainThreadId(0);
}

// A pack opened where another lay before is decoded afresh, not served from
// the page buffers that still hold the old pack's page at that address.
TEST(MemPackReaderCheckTest, ANewPackAtTheOldAddressIsReadAfresh) {
  paSetMainThreadId(platform::GetCurrentThreadId());
  {
    const Pack before(1000, 3, 1);
    const Pack after(1000, 3, 2);
    ASSERT_NE(before.stream, after.stream);
    std::vector<uint8_t> storage(std::max(before.data.size(), after.data.size()));
    paJobPool pool(1);
    paMemPackPage first(&pool);
    paMemPackPage second(&pool);
    paMemPackReader reader(&first, &second);
    for (const Pack* pack : {&before, &after}) {
      std::copy(pack->data.begin(), pack->data.end(), storage.begin());
      ASSERT_TRUE(reader.Open("a.pack", storage.data(), pack->DataSize(), pack->table.data(), 1).accepted);
      std::vector<uint8_t> out(1000);
      ASSERT_EQ(reader.Read(0, 0, out.data(), 1000), 1000);
      EXPECT_EQ(out, pack->stream);
    }
  }
  paSetMainThreadId(0);
}
