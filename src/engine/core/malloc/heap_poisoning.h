#pragma once

#include <cstddef>

// In the sanitizer build, small blocks that are not handed out are marked
// unaddressable, so that AddressSanitizer reports a use after free or a
// write past a small block inside the engine heaps (which it cannot see
// otherwise: every block comes from one region it knows nothing about). In
// every other build these do nothing.

#if defined(DECIDER_SANITIZE)
#include <sanitizer/asan_interface.h>

inline void paPoisonBytes(const void* start, size_t bytes) { ASAN_POISON_MEMORY_REGION(start, bytes); }
inline void paUnpoisonBytes(const void* start, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(start, bytes); }
#else
inline void paPoisonBytes(const void*, size_t) {}
inline void paUnpoisonBytes(const void*, size_t) {}
#endif
