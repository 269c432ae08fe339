#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// The heaps' lock. Critical sections are a few dozen instructions, so an
// uncontended lock must cost one atomic exchange and the unlock a plain store;
// a contended one spins briefly and then yields the processor, so a holder
// that was preempted gets to run.
class paSpinLock {
 public:
  void lock() {
    if (!m_locked.exchange(1, std::memory_order_acquire)) return;
    LockContended();
  }

  bool try_lock() {
    return !m_locked.load(std::memory_order_relaxed) &&
           !m_locked.exchange(1, std::memory_order_acquire);
  }

  void unlock() { m_locked.store(0, std::memory_order_release); }

 private:
  void LockContended() {
    for (;;) {
      for (int spin = 0; spin < 128; ++spin) {
        if (try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
      }
      std::this_thread::yield();
    }
  }

  std::atomic<uint32_t> m_locked{0};
};
