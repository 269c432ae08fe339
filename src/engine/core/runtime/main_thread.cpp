#include "engine/core/runtime/main_thread.h"

#include <atomic>

#include "platform/windows/thread.h"

namespace {
constinit std::atomic<uint32_t> g_mainThreadId{0};
}  // namespace

void paSetMainThreadId(uint32_t threadId) { g_mainThreadId.store(threadId, std::memory_order_release); }

uint32_t paGetMainThreadId() { return g_mainThreadId.load(std::memory_order_acquire); }

bool paIsMainThread() {
  // The id is a system call away; a thread's id never changes.
  thread_local const uint32_t t_threadId = platform::GetCurrentThreadId();
  const uint32_t main = paGetMainThreadId();
  return main != 0 && main == t_threadId;
}
