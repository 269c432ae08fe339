#pragma once

#include <cstddef>
#include <cstdint>

// Reserving and committing address space, standing in for the system's
// virtual-memory calls. Memory is mapped read-write and committed lazily by the
// kernel, so a large reservation costs no physical memory until it is touched.
namespace platform {

// The unit in which the system hands out address space.
inline constexpr size_t kAllocationGranularity = 64 * 1024;

// Maps `size` bytes read-write at exactly `address`. Returns false when the
// system refuses that address (something is already mapped there, or the range
// is invalid); an existing mapping is never replaced.
[[nodiscard]] bool ReserveAndCommitAt(uintptr_t address, size_t size);

// Maps `size` bytes read-write wherever the system chooses; null on failure.
[[nodiscard]] void* ReserveAndCommitAnywhere(size_t size);

// Gives a mapping made by either call above back to the system.
void Release(void* address, size_t size);

}  // namespace platform
