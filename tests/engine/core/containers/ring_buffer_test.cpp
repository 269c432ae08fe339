#include "engine/core/containers/ring_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RingBufferTest, CreateTakesAlignedStorageAndDisposeFreesItOnce) {
  CRingBuffer ring;
  EXPECT_EQ(ring.GetStorage(), nullptr);
  ASSERT_TRUE(ring.Create(300));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ring.GetStorage()) % CRingBuffer::kStorageAlignment, 0u);
  ring.GetStorage()[299] = 1;  // every byte is the buffer's
  // A second Create replaces the storage.
  ASSERT_TRUE(ring.Create(64));
  EXPECT_EQ(ring.GetSize(), 64);
  ring.Dispose();
  EXPECT_EQ(ring.GetStorage(), nullptr);
  ring.Dispose();
  // Refused sizes keep no storage; the destructor then frees nothing.
  EXPECT_FALSE(ring.Create(0));
  EXPECT_FALSE(ring.Create(-8));
  EXPECT_FALSE(ring.Create(INT32_MAX));
  EXPECT_EQ(ring.GetStorage(), nullptr);
}

}  // namespace
