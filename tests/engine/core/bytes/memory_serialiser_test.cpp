#include "engine/core/bytes/memory_serialiser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/bytes/paged_memory_stream.h"
#include "engine/core/text/string.h"

namespace {

TEST(MemorySerialiser, ATransferThatDoesNotFitMovesWhatFitsAndFailsForGood) {
  uint8_t buffer[4] = {};
  paMemorySerialiser stream(buffer, sizeof(buffer), true);
  uint8_t source[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(stream.SerialiseBytes(source, 10));
  EXPECT_EQ(stream.GetPosition(), 4u);
  EXPECT_FALSE(stream.IsOk());
  EXPECT_EQ(memcmp(buffer, source, 4), 0);

  ASSERT_TRUE(stream.Seek(0));
  EXPECT_FALSE(stream.SerialiseBytes(source + 5, 1));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(stream.GetPosition(), 0u);
  // A transfer of nothing answers the (failed) state without touching it.
  EXPECT_FALSE(stream.SerialiseBytes(source, 0));
}

TEST(MemorySerialiser, WritesAndReadsRoundTripInTheMachineOrder) {
  uint8_t buffer[15] = {};
  paMemorySerialiser writer(buffer, sizeof(buffer), true);
  uint8_t flag = 1;
  uint16_t half = 0xBEEF;
  uint32_t word = 0x12345678;
  uint64_t wide = 0x0102030405060708ull;
  EXPECT_TRUE(writer.Serialise(flag) && writer.Serialise(half) && writer.Serialise(word) && writer.Serialise(wide));
  EXPECT_EQ(writer.GetRemaining(), 0u);

  paMemorySerialiser reader(buffer, sizeof(buffer), false);
  EXPECT_TRUE(reader.ReadBool());
  EXPECT_EQ(reader.ReadU16(), 0xBEEF);
  EXPECT_EQ(reader.ReadU32(), 0x12345678u);
  EXPECT_EQ(reader.ReadU64(), 0x0102030405060708ull);
  EXPECT_TRUE(reader.IsOk());
  // Reading leaves the source bytes alone.
  EXPECT_EQ(buffer[1], 0xEF);
}

TEST(MemorySerialiser, AShortReadKeepsTheBytesReadAndZeroesTheRest) {
  const uint8_t buffer[4] = {0xAA, 0xBB, 0x34, 0x12};
  paMemorySerialiser reader(const_cast<uint8_t*>(buffer), sizeof(buffer), false);
  EXPECT_EQ(reader.ReadU16(), 0xBBAA);
  EXPECT_EQ(reader.ReadU32(), 0x1234u);
  EXPECT_FALSE(reader.IsOk());
  EXPECT_EQ(reader.ReadU8(), 0);
  EXPECT_FALSE(reader.ReadBool());
}

TEST(MemorySerialiser, WithoutABufferOnlyThePositionMoves) {
  paMemorySerialiser counter(nullptr, 6, true);
  uint32_t word = 7;
  EXPECT_TRUE(counter.Serialise(word));
  EXPECT_EQ(counter.GetPosition(), 4u);
  EXPECT_FALSE(counter.Serialise(word));
  EXPECT_EQ(counter.GetPosition(), 6u);
  EXPECT_FALSE(counter.Seek(7));
  EXPECT_TRUE(counter.Seek(6));
}

TEST(MemorySerialiser, TransferU32MovesWhatIsLeftAndThenNothing) {
  uint8_t buffer[6] = {};
  paMemorySerialiser writer(buffer, sizeof(buffer), true);
  uint32_t word = 0x11223344u;
  EXPECT_TRUE(writer.TransferU32(word));
  word = 0xAABBCCDDu;
  EXPECT_FALSE(writer.TransferU32(word));
  EXPECT_EQ(writer.GetPosition(), 6u);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6), (std::vector<uint8_t>{0x44, 0x33, 0x22, 0x11, 0xDD, 0xCC}));
  // A failed stream moves nothing more.
  ASSERT_TRUE(writer.Seek(0));
  EXPECT_FALSE(writer.TransferU32(word));
  EXPECT_EQ(writer.GetPosition(), 0u);
  EXPECT_EQ(buffer[0], 0x44);

  paMemorySerialiser reader(buffer, sizeof(buffer), false);
  uint32_t first = 0;
  uint32_t second = 0;
  EXPECT_TRUE(reader.TransferU32(first));
  EXPECT_FALSE(reader.TransferU32(second));
  EXPECT_EQ(first, 0x11223344u);
  EXPECT_EQ(second, 0xCCDDu);
}

TEST(MemorySerialiser, StringsRoundTripAsCountTextAndZero) {
  paString court = paString::FromCString("court");
  paString empty;
  paString null(nullptr);

  // A stream without a buffer measures the message.
  paMemorySerialiser counter(nullptr, 1024, true);
  EXPECT_TRUE(counter.SerialiseString(court) && counter.SerialiseString(empty) && counter.SerialiseString(null));
  ASSERT_EQ(counter.GetPosition(), 20u);

  std::vector<uint8_t> buffer(counter.GetPosition());
  paMemorySerialiser writer(buffer.data(), buffer.size(), true);
  EXPECT_TRUE(writer.SerialiseString(court) && writer.SerialiseString(empty) && writer.SerialiseString(null));
  const std::vector<uint8_t> expected = {6, 0, 0, 0, 'c', 'o', 'u', 'r', 't', 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(buffer, expected);

  paMemorySerialiser reader(buffer.data(), buffer.size(), false);
  paString first = paString::FromCString("replaced");
  paString second = paString::FromCString("also replaced");
  paString third(nullptr);
  EXPECT_TRUE(reader.SerialiseString(first) && reader.SerialiseString(second) && reader.SerialiseString(third));
  EXPECT_TRUE(first == court);
  EXPECT_TRUE(second == paString::GetEmpty());
  EXPECT_TRUE(third == paString::GetEmpty());
  EXPECT_EQ(reader.GetRemaining(), 0u);
  // The old records were released: only the handles made here hold "court".
  EXPECT_EQ(court.GetReferenceCount(), 2);
}

// Counts and bytes come from the other end of a link: each malformed input is
// read within its bytes, into a string no longer than those bytes.
TEST(MemorySerialiser, MalformedStringsReadWithinTheirBytes) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* text;
    bool ok;
    uint64_t position;
  };
  const Case cases[] = {
      {"count of zero", {0, 0, 0, 0, 'x', 0}, "", false, 4},
      {"count past the end", {10, 0, 0, 0, 'a', 'b', 0}, "", false, 7},
      {"largest count", {0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}, "", false, 6},
      {"count cut short", {5, 0}, "", false, 2},
      {"no bytes at all", {}, "", false, 0},
      {"no zero in the bytes", {3, 0, 0, 0, 'a', 'b', 'c'}, "abc", true, 7},
      {"zero inside the bytes", {4, 0, 0, 0, 'a', 0, 'b', 0, 'z'}, "a", true, 8},
      {"only the zero", {1, 0, 0, 0, 0}, "", true, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A block of exactly the input's size, so that the sanitizer build sees
    // a read past it.
    std::vector<uint8_t> bytes = c.bytes;
    paMemorySerialiser reader(bytes.empty() ? nullptr : bytes.data(), bytes.size(), false);
    paString text = paString::FromCString("previous");
    EXPECT_EQ(reader.SerialiseString(text), c.ok);
    EXPECT_EQ(reader.IsOk(), c.ok);
    EXPECT_STREQ(text.GetText(), c.text);
    EXPECT_EQ(reader.GetPosition(), c.position);
  }
}

// A 16-bit length, then the text: the reader copies what fits, terminates it
// and passes over the whole string, never reading past the bytes it has.
TEST(MemorySerialiser, ReadStringCopiesWhatFitsAndSkipsTheRest) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint64_t destinationSize;
    const char* text;
    bool ok;
    uint64_t position;
  };
  const std::vector<uint8_t> tenChars = {10, 0, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', '!'};
  const Case cases[] = {
      {"fits whole", tenChars, 11, "abcdefghij", true, 12},
      {"cut to the destination", tenChars, 8, "abcdefg", true, 12},
      {"room for the zero only", tenChars, 1, "", true, 12},
      {"empty string", {0, 0, 'x'}, 8, "", true, 2},
      {"text runs past the end", {10, 0, 'a', 'b', 'c'}, 8, "abc", false, 5},
      {"skip runs past the end", {10, 0, 'a', 'b', 'c'}, 3, "ab", false, 5},
      {"length cut short", {7}, 8, "", false, 1},
      {"no bytes at all", {}, 8, "", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Blocks of exactly their sizes, so that the sanitizer build sees any
    // read or write past them.
    std::vector<uint8_t> bytes = c.bytes;
    std::vector<char> destination(c.destinationSize, '#');
    paMemorySerialiser reader(bytes.empty() ? nullptr : bytes.data(), bytes.size(), false);
    EXPECT_EQ(reader.ReadString(destination.data(), destination.size()), c.ok);
    EXPECT_EQ(reader.IsOk(), c.ok);
    EXPECT_STREQ(destination.data(), c.text);
    EXPECT_EQ(reader.GetPosition(), c.position);
  }
}

TEST(MemorySerialiser, ReadStringOnAFailedOrMisusedStreamReadsNothing) {
  uint8_t bytes[] = {3, 0, 'a', 'b', 'c', 2, 0, 'x', 'y'};
  char text[8] = "#######";

  // A destination of size 0 is never written; the string is still passed over.
  paMemorySerialiser reader(bytes, sizeof(bytes), false);
  EXPECT_TRUE(reader.ReadString(text, 0));
  EXPECT_EQ(text[0], '#');
  EXPECT_EQ(reader.GetPosition(), 5u);

  // Once failed, later strings read as empty and the position stays.
  ASSERT_TRUE(reader.Seek(0));
  reader.MarkFailed();
  EXPECT_FALSE(reader.ReadString(text, sizeof(text)));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(reader.GetPosition(), 0u);

  // A stream in write mode has no string to give and leaves its buffer alone.
  paMemorySerialiser writer(bytes, sizeof(bytes), true);
  memcpy(text, "#######", sizeof(text));
  EXPECT_FALSE(writer.ReadString(text, sizeof(text)));
  EXPECT_STREQ(text, "");
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(writer.GetPosition(), 0u);
}

class PagedMemoryStreamTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kPage = paPagedMemoryStream::kPageBytes;

  // The bytes of all pages in order.
  static std::vector<uint8_t> Contents(const paPagedMemoryStream& stream) {
    std::vector<uint8_t> bytes;
    for (int32_t index = 0; index < stream.GetPageCount(); ++index) {
      const paMemorySerialiser* page = stream.GetPage(index);
      bytes.insert(bytes.end(), page->GetBuffer(), page->GetBuffer() + page->GetPosition());
    }
    return bytes;
  }

  static std::vector<uint8_t> Pattern(uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t index = 0; index < count; ++index) bytes[index] = static_cast<uint8_t>(index * 7 + 3);
    return bytes;
  }

  uint8_t m_header[32] = {};
};

TEST_F(PagedMemoryStreamTest, WritesSpillIntoNewPagesAndCountTheTotal) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), true);
  ASSERT_EQ(stream.GetPageCount(), 1);
  const std::vector<uint8_t> data = Pattern(kPage + 10);
  stream.WriteBytes(data.data(), static_cast<uint32_t>(data.size()));
  ASSERT_EQ(stream.GetPageCount(), 2);
  EXPECT_EQ(stream.GetPage(0)->GetPosition(), kPage);
  EXPECT_EQ(stream.GetPage(1)->GetPosition(), 10u);
  EXPECT_EQ(stream.GetTotalSize(), kPage + 10);
  EXPECT_TRUE(stream.GetPage(0)->IsOk());

  // Single bytes fill the second page exactly, then start a third.
  for (uint32_t index = 10; index < kPage + 1; ++index) stream.WriteU8(static_cast<uint8_t>(index));
  EXPECT_EQ(stream.GetPageCount(), 3);
  EXPECT_EQ(stream.GetPage(1)->GetPosition(), kPage);
  EXPECT_EQ(stream.GetPage(2)->GetPosition(), 1u);
  EXPECT_EQ(stream.GetTotalSize(), 2 * kPage + 1);
  EXPECT_EQ(stream.GetPage(3), nullptr);
  EXPECT_EQ(stream.GetPage(-1), nullptr);

  std::vector<uint8_t> expected = data;
  for (uint32_t index = 10; index < kPage + 1; ++index) expected.push_back(static_cast<uint8_t>(index));
  EXPECT_EQ(Contents(stream), expected);
}

TEST_F(PagedMemoryStreamTest, AWriteThatExactlyFillsAPageStartsNone) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), false);
  const std::vector<uint8_t> data = Pattern(kPage);
  stream.WriteBytes(data.data(), kPage - 1);
  stream.WriteBytes(data.data() + kPage - 1, 1);
  EXPECT_EQ(stream.GetPageCount(), 1);
  EXPECT_EQ(Contents(stream), data);
}

TEST_F(PagedMemoryStreamTest, FinishWritesTheLengthIntoTheHeader) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), true);
  const std::vector<uint8_t> data = Pattern(300);
  stream.WriteBytes(data.data(), 300);
  stream.FinishSize();
  uint32_t length = 0;
  memcpy(&length, m_header, 4);
  EXPECT_EQ(length, 300u);
  EXPECT_EQ(stream.GetHeader().GetPosition(), 4u);
  EXPECT_TRUE(stream.GetHeader().IsOk());

  uint8_t small[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  paPagedMemoryStream cramped(small, sizeof(small), true);
  cramped.FinishSize();
  EXPECT_FALSE(cramped.GetHeader().IsOk());
  EXPECT_EQ(small[0], 0xEE);
}

TEST_F(PagedMemoryStreamTest, ValuesSplitAcrossThePageBoundaryInOrder) {
  struct Case {
    const char* name;
    uint32_t roomLeft;
    uint32_t valueBytes;
    int32_t pages;
  };
  const Case cases[] = {
      {"U32 with 2 bytes left", 2, 4, 2},
      {"U64 with 3 bytes left", 3, 8, 2},
      {"U16 that exactly fills the page", 2, 2, 1},
  };
  const uint64_t value = 0x0807060504030201ull;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paPagedMemoryStream stream(m_header, sizeof(m_header), true);
    const std::vector<uint8_t> filler = Pattern(kPage - c.roomLeft);
    stream.WriteBytes(filler.data(), static_cast<uint32_t>(filler.size()));
    if (c.valueBytes == 2) stream.WriteU16(static_cast<uint16_t>(value));
    if (c.valueBytes == 4) stream.WriteU32(static_cast<uint32_t>(value));
    if (c.valueBytes == 8) stream.WriteU64(value);
    ASSERT_EQ(stream.GetPageCount(), c.pages);
    EXPECT_EQ(stream.GetPage(0)->GetPosition(), kPage);
    EXPECT_EQ(stream.GetTotalSize(), kPage - c.roomLeft + c.valueBytes);
    if (c.pages == 2) {
      EXPECT_EQ(stream.GetPage(1)->GetPosition(), c.valueBytes - c.roomLeft);
    }
    std::vector<uint8_t> expected = filler;
    for (uint32_t index = 0; index < c.valueBytes; ++index) expected.push_back(static_cast<uint8_t>(index + 1));
    EXPECT_EQ(Contents(stream), expected);
  }
}

TEST_F(PagedMemoryStreamTest, StringsAreASixteenBitLengthAndThatManyBytes) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), true);
  stream.WriteString(paStringView());
  stream.WriteString("");
  stream.WriteString(paString::FromCString("net"));
  EXPECT_EQ(Contents(stream), (std::vector<uint8_t>{0, 0, 0, 0, 3, 0, 'n', 'e', 't'}));
  EXPECT_EQ(stream.GetTotalSize(), 9u);

  // 70,000 bytes: the length wraps to 4,464 and exactly that many bytes
  // follow, so the next field is where a reader expects it.
  std::string longText(70000, 'x');
  for (size_t index = 0; index < longText.size(); ++index) longText[index] = static_cast<char>('a' + index % 26);
  paPagedMemoryStream wide(m_header, sizeof(m_header), true);
  wide.WriteString(longText.c_str());
  wide.WriteU8(0xAB);
  const std::vector<uint8_t> bytes = Contents(wide);
  ASSERT_EQ(bytes.size(), 2u + 4464u + 1u);
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 4464);
  EXPECT_EQ(std::string(bytes.begin() + 2, bytes.begin() + 2 + 4464), longText.substr(0, 4464));
  EXPECT_EQ(bytes.back(), 0xAB);

  // What the stream writes, the serialiser reads back.
  std::vector<uint8_t> message = Contents(stream);
  paMemorySerialiser reader(message.data(), message.size(), false);
  char text[8] = {};
  EXPECT_TRUE(reader.ReadString(text, sizeof(text)) && reader.ReadString(text, sizeof(text)));
  EXPECT_TRUE(reader.ReadString(text, sizeof(text)));
  EXPECT_STREQ(text, "net");
  EXPECT_EQ(reader.GetRemaining(), 0u);
}

TEST_F(PagedMemoryStreamTest, DestroyedPagesAreReplacedByTheNextWrite) {
  // The stream's own 256-byte header takes the length.
  paPagedMemoryStream stream(true);
  const std::vector<uint8_t> data = Pattern(kPage + 5);
  stream.WriteBytes(data.data(), kPage + 5);
  stream.DestroyPages();
  EXPECT_EQ(stream.GetPageCount(), 0);
  EXPECT_EQ(stream.GetCurrentPage(), nullptr);
  stream.WriteU32(0x04030201u);
  ASSERT_EQ(stream.GetPageCount(), 1);
  EXPECT_EQ(Contents(stream), (std::vector<uint8_t>{1, 2, 3, 4}));

  stream.FinishSize();
  const paMemorySerialiser& header = stream.GetHeader();
  EXPECT_EQ(header.GetCapacity(), paPagedMemoryStream::kInlineHeaderBytes);
  uint32_t length = 0;
  memcpy(&length, header.GetBuffer(), 4);
  EXPECT_EQ(length, kPage + 9);
  EXPECT_EQ(header.GetPosition(), 4u);
}

using PagedMemoryStreamDeathTest = PagedMemoryStreamTest;

class SyncStream : public paPagedMemoryStream {
 public:
  using paPagedMemoryStream::paPagedMemoryStream;
  void FinishSize() override { WriteSyncHeader(0x0102, 0x0345, 0x6, 0x7F); }
};

TEST_F(PagedMemoryStreamTest, TheSyncHeaderFollowsTheLength) {
  SyncStream stream(m_header, sizeof(m_header), true);
  const std::vector<uint8_t> data = Pattern(40);
  stream.WriteBytes(data.data(), 40);
  stream.FinishSize();
  const std::vector<uint8_t> expected = {40, 0, 0, 0, 0x02, 0x01, 0x45, 0x63, 0x7F, 31, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(m_header, m_header + 13), expected);
  EXPECT_EQ(stream.GetHeader().GetPosition(), 13u);
  EXPECT_TRUE(stream.GetHeader().IsOk());

  // Exactly 13 bytes is not room enough: the length goes in, the header fails.
  uint8_t tight[13] = {};
  SyncStream cramped(tight, sizeof(tight), true);
  cramped.WriteU8(1);
  cramped.FinishSize();
  EXPECT_EQ(tight[0], 1);
  EXPECT_EQ(tight[4], 0);
  EXPECT_FALSE(cramped.GetHeader().IsOk());
}

TEST_F(PagedMemoryStreamDeathTest, TwoHundredFiftySixPagesAreTheLimit) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), true);
  for (int32_t page = 1; page < paPagedMemoryStream::kMaxPages; ++page) stream.AddPage();
  EXPECT_EQ(stream.GetPageCount(), 256);
  EXPECT_EXIT(stream.AddPage(), ::testing::KilledBySignal(SIGABRT), "");
  // A write that needs a 257th page stops too.
  const std::vector<uint8_t> data = Pattern(kPage + 1);
  EXPECT_EXIT(stream.WriteBytes(data.data(), kPage + 1), ::testing::KilledBySignal(SIGABRT), "");
}

TEST_F(PagedMemoryStreamDeathTest, AStreamThatIsNotGrowableStopsWhenItsPageIsFull) {
  paPagedMemoryStream stream(m_header, sizeof(m_header), false);
  const std::vector<uint8_t> data = Pattern(kPage);
  stream.WriteBytes(data.data(), kPage);
  EXPECT_EXIT(stream.WriteU8(0), ::testing::KilledBySignal(SIGABRT), "");
}

}  // namespace
