#include <gtest/gtest.h>
#include "engine/core/malloc/heap.h"
TEST(Smoke, Alloc) { void* p = paAlloc(10); ASSERT_NE(p, nullptr); paHeap::Free(p); }
