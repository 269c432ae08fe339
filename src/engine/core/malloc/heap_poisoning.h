#pragma once

#include <cstddef>

// In the sanitizer build, engine-heap memory that is not handed out is marked
// unaddressable, so that AddressSanitizer reports a use after free or a
// write past a block inside the engine heaps (which it cannot see otherwise:
// every block comes from one region it knows nothing about). In every other
// build these do nothing.
//
// What stays addressable while free is the bookkeeping the heaps keep inside
// free memory and read from their neighbours: a segment's first 32 bytes, the
// 32-byte header of every range, free or not. The rest of a free range (its
// size-tree node included) is poisoned; the size tree, which walks those
// nodes, is built without address checks (PA_HEAP_UNCHECKED).

#if defined(DECIDER_SANITIZE)
#include <sanitizer/asan_interface.h>

inline void paPoisonBytes(const void* start, size_t bytes) { ASAN_POISON_MEMORY_REGION(start, bytes); }
inline void paUnpoisonBytes(const void* start, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(start, bytes); }
#define PA_HEAP_UNCHECKED __attribute__((no_sanitize_address))
#else
inline void paPoisonBytes(const void*, size_t) {}
inline void paUnpoisonBytes(const void*, size_t) {}
#define PA_HEAP_UNCHECKED
#endif
