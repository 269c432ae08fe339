#include "engine/core/malloc/virtual_memory.h"

#include <cstdint>
#include <mutex>

#include "engine/core/fatal_error.h"
#include "platform/windows/virtual_memory.h"

#if !defined(DECIDER_SANITIZE)
namespace {

constexpr uintptr_t kFirstAddress = 0x40000020000;
constexpr uintptr_t kAddressLimit = 0x80000000000;  // 8 TiB
constexpr uintptr_t k2GiB = uintptr_t{1} << 31;
constexpr uintptr_t k4GiB = uintptr_t{1} << 32;
constexpr uintptr_t k128KiB = 128 * 1024;

constinit std::mutex g_cursorLock;
constinit uintptr_t g_cursor = kFirstAddress;

bool CrossesTwoGiBBoundary(uintptr_t start, uintptr_t size) {
  return (start >> 31) != ((start + size - 1) >> 31);
}

uintptr_t NextFourGiBBoundary(uintptr_t address) { return (address / k4GiB + 1) * k4GiB; }

}  // namespace
#endif

void* paReserveVirtualMemory(size_t size) {
  const uintptr_t bytes = (size + platform::kAllocationGranularity - 1) /
                          platform::kAllocationGranularity * platform::kAllocationGranularity;
#if defined(DECIDER_SANITIZE)
  void* block = platform::ReserveAndCommitAnywhere(bytes);
  if (!block) paFatalStop();
  return block;
#else
  std::lock_guard guard(g_cursorLock);
  for (;;) {
    // A block larger than 2 GiB can never avoid a boundary; it is refused
    // like an exhausted range rather than searched for forever.
    if (bytes > k2GiB || g_cursor >= kAddressLimit) paFatalStop();
    if (CrossesTwoGiBBoundary(g_cursor, bytes)) {
      g_cursor = NextFourGiBBoundary(g_cursor) + k128KiB;
      continue;
    }
    if (platform::ReserveAndCommitAt(g_cursor, bytes)) {
      void* block = reinterpret_cast<void*>(g_cursor);
      g_cursor += bytes;
      return block;
    }
    g_cursor += k4GiB;
  }
#endif
}
