#pragma once

#include <cstddef>

// Reserves and commits `size` bytes (rounded up to 64 KiB), read-write, at a
// rising fixed address. The cursor starts at 0x40000020000; a block never
// crosses a 2 GiB boundary (it moves to the next 4 GiB boundary plus 128 KiB
// instead), an address the system refuses moves the cursor up 4 GiB, and
// reaching 8 TiB is a fatal stop. Blocks are never given back.
//
// The sanitizer build lets the system choose the address instead: the fixed
// addresses collide with the sanitizers' shadow memory.
[[nodiscard]] void* paReserveVirtualMemory(size_t size);
