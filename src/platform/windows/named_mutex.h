#pragma once

#include <cstdint>

// A mutex named across processes (the system's CreateMutex, a zero-time-out
// wait and ReleaseMutex), as the single-instance guard uses it. Here the
// owned mutex is a socket bound to a name in the abstract socket namespace:
// it leaves nothing on disk, and the system drops it when the owning process
// ends in any way, so a crashed instance never locks the next one out.
//
//   NamedMutexHandle mutex = platform::CreateNamedMutex("decider");
//   if (platform::WaitNamedMutex(mutex) == platform::kWaitTimeout) ...  // another process owns it
//   ...
//   platform::ReleaseNamedMutex(mutex);
//   platform::CloseNamedMutex(mutex);
namespace platform {

struct NamedMutex;
using NamedMutexHandle = NamedMutex*;

inline constexpr uint32_t kWaitObject0 = 0;       // acquired
inline constexpr uint32_t kWaitTimeout = 0x102;   // another process owns it
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

// Creates or opens the mutex of `name`, not owned. Null for a null or empty
// name.
NamedMutexHandle CreateNamedMutex(const char* name);
// Tries to own the mutex without waiting. Owning it twice through one handle
// answers kWaitObject0 again.
uint32_t WaitNamedMutex(NamedMutexHandle mutex);
// Gives up ownership; false when the handle does not own it.
bool ReleaseNamedMutex(NamedMutexHandle mutex);
// Releases (when owned) and frees the handle; null does nothing.
void CloseNamedMutex(NamedMutexHandle mutex);

}  // namespace platform
