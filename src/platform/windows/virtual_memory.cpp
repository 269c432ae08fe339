#include "platform/windows/virtual_memory.h"

#include <sys/mman.h>

namespace platform {

namespace {
constexpr int kProtection = PROT_READ | PROT_WRITE;
constexpr int kFlags = MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE;
}  // namespace

bool ReserveAndCommitAt(uintptr_t address, size_t size) {
  void* wanted = reinterpret_cast<void*>(address);
  // MAP_FIXED_NOREPLACE fails rather than silently replacing a mapping that is
  // already there (MAP_FIXED would). Kernels older than 4.17 take the flag as a
  // hint only, so the returned address is checked as well.
  void* got = mmap(wanted, size, kProtection, kFlags | MAP_FIXED_NOREPLACE, -1, 0);
  if (got == MAP_FAILED) return false;
  if (got != wanted) {
    munmap(got, size);
    return false;
  }
  return true;
}

void* ReserveAndCommitAnywhere(size_t size) {
  void* got = mmap(nullptr, size, kProtection, kFlags, -1, 0);
  return got == MAP_FAILED ? nullptr : got;
}

void Release(void* address, size_t size) { munmap(address, size); }

}  // namespace platform
