#include "engine/util/locked_ring_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> values) { return std::vector<uint8_t>(values); }

TEST(LockedRingBuffer, WritesWrapAndReadsComeOutInOrder) {
  uint8_t storage[8] = {};
  paLockedRingBuffer ring(storage, sizeof(storage));
  const std::vector<uint8_t> first = {1, 2, 3, 4, 5, 6};
  const std::vector<uint8_t> second = {7, 8, 9, 10, 11};
  std::vector<uint8_t> out(10, 0);

  EXPECT_EQ(ring.Write(first.data(), 6), 6u);
  EXPECT_EQ(ring.Read(out.data(), 4), 4u);
  EXPECT_EQ(Bytes({out[0], out[1], out[2], out[3]}), Bytes({1, 2, 3, 4}));
  EXPECT_EQ(ring.Write(second.data(), 5), 5u);
  // Two bytes at the end of the buffer, three at its start.
  EXPECT_EQ(std::vector<uint8_t>(storage, storage + 8), Bytes({9, 10, 11, 4, 5, 6, 7, 8}));
  EXPECT_EQ(ring.GetFreeCount(), 1u);

  // Peek leaves the bytes for the Read that follows.
  std::vector<uint8_t> peeked(10, 0);
  EXPECT_EQ(ring.Peek(peeked.data(), 10), 7u);
  EXPECT_EQ(ring.Read(out.data(), 10), 7u);
  EXPECT_EQ(peeked, out);
  out.resize(7);
  EXPECT_EQ(out, Bytes({5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(ring.GetUnreadCount(), 0u);
  EXPECT_EQ(ring.Read(out.data(), 1), 0u);
}

TEST(LockedRingBuffer, AWriteLargerThanTheFreeSpaceWritesWhatFits) {
  uint8_t storage[8] = {};
  paLockedRingBuffer ring(storage, sizeof(storage));
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(ring.Write(data.data(), 5), 5u);
  EXPECT_EQ(ring.Write(data.data() + 5, 5), 3u);
  EXPECT_EQ(ring.Write(data.data() + 8, 2), 0u);
  std::vector<uint8_t> out(8, 0);
  EXPECT_EQ(ring.Read(out.data(), 8), 8u);
  EXPECT_EQ(out, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));

  // Reset empties the queue and starts writing at the front again.
  EXPECT_EQ(ring.Write(data.data(), 3), 3u);
  ring.Reset();
  EXPECT_EQ(ring.GetFreeCount(), 8u);
  EXPECT_EQ(ring.Read(out.data(), 8), 0u);
  EXPECT_EQ(ring.Write(data.data() + 7, 1), 1u);
  EXPECT_EQ(storage[0], 8);
}

TEST(LockedRingBuffer, MarkFullHandsOverTheBufferFromItsFirstByte) {
  uint8_t storage[6] = {10, 20, 30, 40, 50, 60};
  paLockedRingBuffer ring(storage, sizeof(storage));
  // Leave the write position mid-buffer first: MarkFull must move it.
  uint8_t scratch[4] = {};
  ASSERT_EQ(ring.Write(storage, 4), 4u);
  ASSERT_EQ(ring.Read(scratch, 4), 4u);
  ring.MarkFull();
  EXPECT_EQ(ring.GetFreeCount(), 0u);
  std::vector<uint8_t> out(6, 0);
  EXPECT_EQ(ring.Read(out.data(), 6), 6u);
  EXPECT_EQ(out, Bytes({10, 20, 30, 40, 50, 60}));
}

TEST(LockedRingBuffer, ACapacityOfZeroMovesNothing) {
  paLockedRingBuffer ring(nullptr, 0);
  uint8_t byte = 1;
  EXPECT_EQ(ring.Write(&byte, 1), 0u);
  EXPECT_EQ(ring.Read(&byte, 1), 0u);
  EXPECT_EQ(ring.Peek(&byte, 1), 0u);
  ring.MarkFull();
  EXPECT_EQ(ring.Read(&byte, 1), 0u);
  ring.Reset();
  EXPECT_EQ(ring.GetUnreadCount(), 0u);
  EXPECT_EQ(byte, 1);
}

// One thread writes a long numbered stream in uneven runs through a small
// ring while another reads it in runs of another size: every byte arrives
// once and in order.
TEST(LockedRingBuffer, AWriterAndAReaderThreadKeepTheOrder) {
  constexpr uint32_t kTotal = 300 * 1024;
  uint8_t storage[61] = {};
  paLockedRingBuffer ring(storage, sizeof(storage));
  std::vector<uint8_t> source(kTotal);
  for (uint32_t index = 0; index < kTotal; ++index) source[index] = static_cast<uint8_t>(index * 131u + (index >> 8));

  std::thread writer([&] {
    uint32_t sent = 0;
    uint32_t stride = 1;
    while (sent < kTotal) {
      const uint32_t want = stride < kTotal - sent ? stride : kTotal - sent;
      const uint32_t wrote = ring.Write(source.data() + sent, want);
      sent += wrote;
      if (wrote == 0) std::this_thread::yield();
      stride = stride % 97 + 1;
    }
  });

  std::vector<uint8_t> received;
  received.reserve(kTotal);
  uint8_t chunk[23];
  while (received.size() < kTotal) {
    const uint32_t got = ring.Read(chunk, sizeof(chunk));
    received.insert(received.end(), chunk, chunk + got);
    if (got == 0) std::this_thread::yield();
  }
  writer.join();
  EXPECT_EQ(ring.GetUnreadCount(), 0u);
  EXPECT_TRUE(received == source);
}

}  // namespace
