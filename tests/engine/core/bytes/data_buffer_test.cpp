#include "engine/core/bytes/data_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/bytes/data_buffer_aligned.h"
#include "engine/core/bytes/data_buffer_heap_aligned.h"

namespace {

std::vector<uint8_t> Bytes(const paDataBuffer& buffer) {
  return std::vector<uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetSize());
}

paDataBuffer Filled(std::initializer_list<uint8_t> bytes) {
  paDataBuffer buffer;
  buffer.Assign(bytes.begin(), static_cast<uint32_t>(bytes.size()));
  return buffer;
}

TEST(DataBuffer, ConstructionIsZeroFilledAndOwnedWithNoBlockForNonPositiveSizes) {
  paDataBuffer four(4);
  EXPECT_EQ(Bytes(four), (std::vector<uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(four.GetCapacity(), 4u);
  EXPECT_TRUE(four.IsOwned());
  for (int32_t size : {0, -5}) {
    paDataBuffer empty(size);
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_EQ(empty.GetSize(), 0u);
    EXPECT_TRUE(empty.IsOwned());
  }
  paDataBuffer allocated;
  allocated.Allocate(3);
  EXPECT_EQ(Bytes(allocated), (std::vector<uint8_t>{0, 0, 0}));
}

TEST(DataBuffer, ResizeKeepsThePrefixAndZeroFillsGrowth) {
  paDataBuffer grown = Filled({1, 2, 3, 4});
  grown.Resize(6);
  EXPECT_EQ(Bytes(grown), (std::vector<uint8_t>{1, 2, 3, 4, 0, 0}));
  EXPECT_EQ(grown.GetCapacity(), 6u);

  paDataBuffer shrunk = Filled({1, 2, 3, 4});
  shrunk.Resize(2);
  EXPECT_EQ(Bytes(shrunk), (std::vector<uint8_t>{1, 2}));

  shrunk.Resize(0);
  EXPECT_EQ(shrunk.GetData(), nullptr);
  EXPECT_EQ(shrunk.GetSize(), 0u);
  EXPECT_TRUE(shrunk.IsOwned());
}

TEST(DataBuffer, WriteAtAcceptsOnlyWritesWithinTheSize) {
  paDataBuffer buffer(8);
  const uint8_t source[3] = {7, 8, 9};
  EXPECT_EQ(buffer.WriteAt(5, source, 3), 3u);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 0, 7, 8, 9}));

  struct Case {
    uint32_t offset;
    uint32_t count;
  };
  // Past the end, and sums that would wrap in 32 bits.
  for (Case refused : {Case{6, 3}, Case{9, 0}, Case{0xFFFFFFFFu, 2}, Case{1, 0xFFFFFFFFu}}) {
    EXPECT_EQ(buffer.WriteAt(refused.offset, source, refused.count), 0u) << refused.offset << "+" << refused.count;
  }
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{0, 0, 0, 0, 0, 7, 8, 9}));

  // Capacity is not room: a buffer assigned down to 2 bytes refuses the rest.
  buffer.Assign(source, 2);
  EXPECT_EQ(buffer.WriteAt(2, source, 1), 0u);

  paDataBuffer empty;
  EXPECT_EQ(empty.WriteAt(0, source, 0), 0u);
}

TEST(DataBuffer, AssignReusesTheBlockOnlyWhileTheSizeCoversTheBytes) {
  paDataBuffer buffer(8);
  const uint8_t* block = buffer.GetData();
  const uint8_t three[3] = {1, 2, 3};
  buffer.Assign(three, 3);
  EXPECT_EQ(buffer.GetData(), block);
  EXPECT_EQ(buffer.GetSize(), 3u);
  EXPECT_EQ(buffer.GetCapacity(), 8u);

  const uint8_t five[5] = {5, 6, 7, 8, 9};
  buffer.Assign(five, 5);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>(five, five + 5)));
  EXPECT_EQ(buffer.GetCapacity(), 5u);

  // The buffer's own bytes may be the source, on either path.
  buffer.Assign(buffer.GetData() + 1, 3);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{6, 7, 8}));
  buffer.Assign(buffer.GetData(), 3);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{6, 7, 8}));
}

TEST(DataBuffer, AssignAfterFreeIfOwnedTakesANewBlock) {
  paDataBuffer buffer(8);
  buffer.FreeIfOwned();
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 8u);
  EXPECT_TRUE(buffer.IsOwned());
  const uint8_t two[2] = {4, 2};
  buffer.Assign(two, 2);
  ASSERT_NE(buffer.GetData(), nullptr);
  EXPECT_EQ(Bytes(buffer), (std::vector<uint8_t>{4, 2}));
}

TEST(DataBuffer, AWrappedBufferNeverWritesIntoOrFreesForeignBytes) {
  uint8_t foreign[4] = {1, 2, 3, 4};
  {
    paDataBuffer wrapped = paDataBuffer::Wrap(foreign, 4);
    EXPECT_FALSE(wrapped.IsOwned());
    EXPECT_EQ(wrapped.GetData(), foreign);

    const uint8_t two[2] = {9, 9};
    wrapped.Assign(two, 2);
    EXPECT_NE(wrapped.GetData(), foreign);
    EXPECT_TRUE(wrapped.IsOwned());
    EXPECT_EQ(Bytes(wrapped), (std::vector<uint8_t>{9, 9}));
  }
  EXPECT_EQ(std::vector<uint8_t>(foreign, foreign + 4), (std::vector<uint8_t>{1, 2, 3, 4}));

  paDataBuffer again = paDataBuffer::Wrap(foreign, 4);
  again.FreeIfOwned();
  EXPECT_EQ(again.GetData(), foreign);
  again.Resize(2);
  EXPECT_NE(again.GetData(), foreign);
  EXPECT_EQ(Bytes(again), (std::vector<uint8_t>{1, 2}));
  again.Clear();
  EXPECT_FALSE(again.IsOwned());
  EXPECT_EQ(again.GetCapacity(), 0u);
}

TEST(DataBuffer, TakeOwnershipMovesEverythingAndEmptiesTheOther) {
  uint8_t foreign[2] = {1, 2};
  paDataBuffer owner(8);
  paDataBuffer other = paDataBuffer::Wrap(foreign, 2);
  owner.TakeOwnership(other);
  EXPECT_EQ(owner.GetData(), foreign);
  EXPECT_EQ(owner.GetSize(), 2u);
  EXPECT_FALSE(owner.IsOwned());
  EXPECT_EQ(other.GetData(), nullptr);
  EXPECT_EQ(other.GetSize(), 0u);
  EXPECT_EQ(other.GetCapacity(), 0u);
  EXPECT_FALSE(other.IsOwned());

  paDataBuffer source = Filled({5, 6});
  paDataBuffer moved(std::move(source));
  EXPECT_EQ(Bytes(moved), (std::vector<uint8_t>{5, 6}));
  EXPECT_TRUE(moved.IsOwned());
  EXPECT_EQ(source.GetData(), nullptr);
}

TEST(DataBuffer, CopiesOwnTheirBytes) {
  uint8_t foreign[3] = {1, 2, 3};
  paDataBuffer wrapped = paDataBuffer::Wrap(foreign, 3);
  paDataBuffer copy(wrapped);
  EXPECT_TRUE(copy.IsOwned());
  EXPECT_NE(copy.GetData(), foreign);
  EXPECT_EQ(Bytes(copy), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(DataBuffer, ToStringShowsPointerAndLength) {
  paDataBuffer empty;
  EXPECT_STREQ(empty.ToString().GetText(), "DB - ptr:0x(nil), Len:0");
  paDataBuffer buffer(12);
  char expected[64];
  snprintf(expected, sizeof(expected), "DB - ptr:0x%p, Len:12", static_cast<void*>(buffer.GetData()));
  EXPECT_STREQ(buffer.ToString().GetText(), expected);
}

TEST(DataBufferAligned, ResizeAlignsKeepsThePrefixAndRefusesBadAlignments) {
  paDataBufferAligned buffer;
  ASSERT_TRUE(buffer.Resize(4, 0));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 16, 0u);
  memcpy(buffer.GetData(), "\x01\x02\x03\x04", 4);
  ASSERT_TRUE(buffer.Resize(64, 256));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 256, 0u);
  EXPECT_EQ(memcmp(buffer.GetData(), "\x01\x02\x03\x04", 4), 0);
  EXPECT_EQ(buffer.GetAlignment(), 256u);
  EXPECT_TRUE(buffer.IsOwned());

  uint8_t* before = buffer.GetData();
  EXPECT_FALSE(buffer.Resize(8, 24));
  EXPECT_EQ(buffer.GetData(), before);
  EXPECT_EQ(buffer.GetSize(), 64u);

  paDataBufferAligned taker;
  taker.MoveAssign(buffer);
  EXPECT_EQ(taker.GetData(), before);
  EXPECT_EQ(taker.GetAlignment(), 256u);
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_FALSE(buffer.IsOwned());
  taker.Free();
  EXPECT_EQ(taker.GetData(), nullptr);
  EXPECT_EQ(taker.GetSize(), 0u);
}

TEST(DataBufferHeapAligned, AllocateIsZeroFilledAlignedAndChecksTheAlignment) {
  paDataBufferHeapAligned buffer;
  ASSERT_TRUE(buffer.Allocate(100, 128));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 128, 0u);
  EXPECT_EQ(buffer.GetSize(), 100u);
  for (uint32_t index = 0; index < 100; ++index) ASSERT_EQ(buffer.GetData()[index], 0);

  EXPECT_TRUE(buffer.Allocate(-1, 0));
  EXPECT_EQ(buffer.GetData(), nullptr);
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_FALSE(buffer.Allocate(16, 48));
  EXPECT_EQ(buffer.GetData(), nullptr);
}

}  // namespace
