#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/containers/ring_buffer.h"
#include "runtime_values_fixture.h"

namespace {

using RingBufferTest = RuntimeValuesTest;

TEST_F(RingBufferTest, ScriptBufferHoldsAlignedStorageUntilDisposed) {
  ASSERT_TRUE(Runs("ring = CRingBuffer(100)"));
  const CRingBuffer* ring = GlobalObject<CRingBuffer>("ring");
  ASSERT_NE(ring, nullptr);
  ASSERT_NE(ring->GetStorage(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ring->GetStorage()) % CRingBuffer::kStorageAlignment, 0u);
  EXPECT_EQ(ring->GetSize(), 100);
  EXPECT_EQ(ring->GetFreeBytes(), 100);
  EXPECT_EQ(ring->GetBytesToEnd(), 100);
  EXPECT_EQ(ring->GetPosition(), 0);
  ExpectTexts({{"ring == ring", "true"}, {"CRingBuffer(4) == CRingBuffer(4)", "false"}});

  // Disposing twice frees once; collection afterwards frees nothing more.
  ASSERT_TRUE(Runs("ring:dispose() ring:dispose()"));
  EXPECT_EQ(ring->GetStorage(), nullptr);
  ASSERT_TRUE(Runs("ring = nil local r = CRingBuffer(1) r:dispose()"));
  FullGc();
}

TEST_F(RingBufferTest, SizesThatCannotBeServedRaise) {
  ExpectErrors({
      {"CRingBuffer(0)", "expected an integer from 1"},
      {"CRingBuffer(-1)", "expected an integer from 1"},
      {"CRingBuffer(2.5)", "expected an integer from 1"},
      {"CRingBuffer(2^31)", "expected an integer from 1"},
      {"CRingBuffer('x')", "number expected"},
      {"CRingBuffer()", "number expected"},
      // More than the engine's whole address region.
      {"CRingBuffer(2^31 - 1)", "not enough memory for a ring buffer of 2147483647 bytes"},
      {"CRingBuffer.dispose(CBitMask8())", "CRingBuffer"},
  });
  // The refused buffer was left empty: collecting it frees nothing.
  FullGc();
  EXPECT_TRUE(Runs("CRingBuffer(16):dispose()"));
}

}  // namespace
