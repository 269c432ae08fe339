#include "platform/windows/event.h"

#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <mutex>

// Each waiting thread owns one wake word on its stack and links a node into
// the waiter list of every event it waits on. A signal marks the word of a
// waiter (and wakes it through a futex when it sleeps); the waiter then looks
// at its events in order and takes the first that is signalled. A waiter
// that leaves an event which is still signalled passes the wake on to another
// waiter of that event, so that a signal is never spent on a thread that was
// satisfied by a different event.
namespace platform {

namespace {

// The states of a waiter's word.
constexpr uint32_t kLooking = 0;    // awake, about to look at its events
constexpr uint32_t kSignalled = 1;  // a signal asked it to look again
constexpr uint32_t kSleeping = 2;   // asleep on the futex

struct Waiter {
  std::atomic<uint32_t> word{kLooking};
};

struct WaitNode {
  Waiter* waiter = nullptr;
  WaitNode* previous = nullptr;
  WaitNode* next = nullptr;
};

int64_t NowNanoseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Sleeps while the word is kSleeping, for at most `nanoseconds` (negative:
// no limit).
void FutexWait(std::atomic<uint32_t>& word, int64_t nanoseconds) {
  timespec limit;
  timespec* limitPointer = nullptr;
  if (nanoseconds >= 0) {
    limit.tv_sec = static_cast<time_t>(nanoseconds / 1'000'000'000);
    limit.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
    limitPointer = &limit;
  }
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, kSleeping, limitPointer, nullptr, 0);
}

// May reach a word whose waiter has already left (its wait ended for another
// reason): a wake of a private futex reads nothing, and at worst a later wait
// at the same address wakes once for nothing and looks again.
void FutexWakeOne(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

// Marks the waiter; answers its word when it sleeps and needs the system's
// wake, which the caller gives after dropping the event's lock.
std::atomic<uint32_t>* Mark(Waiter* waiter) {
  return waiter->word.exchange(kSignalled, std::memory_order_seq_cst) == kSleeping ? &waiter->word : nullptr;
}

// Guards a waiter list for a handful of pointer moves: spinning is cheaper
// than a sleeping mutex, whose contended path would put the signalling thread
// to sleep in the kernel. No system call is made while it is held.
class SpinLock {
 public:
  void lock() {
    for (int spins = 0; m_held.exchange(true, std::memory_order_acquire);) {
      while (m_held.load(std::memory_order_relaxed)) {
        if (++spins > 1024) {
          sched_yield();  // the holder has lost its processor
        } else {
#if defined(__x86_64__) || defined(__i386__)
          __builtin_ia32_pause();
#endif
        }
      }
    }
  }
  void unlock() { m_held.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_held{false};
};

}  // namespace

struct Event {
  SpinLock lock;
  const bool manualReset;
  // Taken and given without the lock; the lock guards the waiter list.
  std::atomic<bool> signalled;
  // Waiters linked in; lets a signal with no one waiting skip the lock.
  std::atomic<int32_t> waiterCount{0};
  WaitNode* head = nullptr;
  WaitNode* tail = nullptr;

  Event(bool manual, bool initial) : manualReset(manual), signalled(initial) {}

  // With the lock held. The count goes up before the linked waiter looks at
  // the signal, and a signal is stored before its sender reads the count, so
  // either the waiter sees the signal or the sender sees the waiter.
  void Link(WaitNode* node) {
    waiterCount.fetch_add(1, std::memory_order_seq_cst);
    node->previous = tail;
    node->next = nullptr;
    if (tail) {
      tail->next = node;
    } else {
      head = node;
    }
    tail = node;
  }

  void Unlink(WaitNode* node) {
    if (node->previous) {
      node->previous->next = node->next;
    } else {
      head = node->next;
    }
    if (node->next) {
      node->next->previous = node->previous;
    } else {
      tail = node->previous;
    }
    node->previous = node->next = nullptr;
    waiterCount.fetch_sub(1, std::memory_order_seq_cst);
  }

  // With the lock held: an auto-reset event marks the first waiter not yet
  // asked to look (one already asked looks at this event after this signal
  // anyway) and answers the word to wake once the lock is dropped; a
  // manual-reset event (rare: a quit signal) wakes every waiter at once.
  std::atomic<uint32_t>* WakeWaiters() {
    for (WaitNode* node = head; node; node = node->next) {
      if (manualReset) {
        if (std::atomic<uint32_t>* word = Mark(node->waiter)) FutexWakeOne(word);
      } else if (node->waiter->word.load(std::memory_order_seq_cst) != kSignalled) {
        return Mark(node->waiter);
      }
    }
    return nullptr;
  }

  // Takes the signal when there is one; needs no lock.
  bool TryTake() {
    if (manualReset) return signalled.load(std::memory_order_seq_cst);
    if (!signalled.load(std::memory_order_seq_cst)) return false;
    bool expected = true;
    return signalled.compare_exchange_strong(expected, false, std::memory_order_seq_cst);
  }
};

namespace {

// Removes the node; a signal still standing goes on to another waiter.
void Leave(Event* event, WaitNode* node) {
  std::atomic<uint32_t>* wake = nullptr;
  {
    std::lock_guard<SpinLock> guard(event->lock);
    event->Unlink(node);
    if (event->signalled.load(std::memory_order_seq_cst)) wake = event->WakeWaiters();
  }
  if (wake) FutexWakeOne(wake);
}

void LeaveAll(const EventHandle* events, WaitNode* nodes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Leave(events[i], &nodes[i]);
}

}  // namespace

EventHandle CreateEvent(bool manualReset, bool initialState) { return new Event(manualReset, initialState); }

void CloseEvent(EventHandle event) { delete event; }

bool SetEvent(EventHandle event) {
  if (!event) return false;
  event->signalled.store(true, std::memory_order_seq_cst);
  if (event->waiterCount.load(std::memory_order_seq_cst) == 0) return true;
  std::atomic<uint32_t>* wake = nullptr;
  {
    std::lock_guard<SpinLock> guard(event->lock);
    // Taken meanwhile: nobody needs waking for it.
    if (event->signalled.load(std::memory_order_seq_cst)) wake = event->WakeWaiters();
  }
  if (wake) FutexWakeOne(wake);
  return true;
}

bool ResetEvent(EventHandle event) {
  if (!event) return false;
  event->signalled.store(false, std::memory_order_seq_cst);
  return true;
}

uint32_t WaitForEvent(EventHandle event, uint32_t timeoutMilliseconds) {
  return WaitForAnyEvent(&event, 1, timeoutMilliseconds);
}

uint32_t WaitForAnyEvent(const EventHandle* events, uint32_t count, uint32_t timeoutMilliseconds) {
  if (!events || count == 0 || count > kMaxWaitEvents) return kWaitFailed;
  for (uint32_t i = 0; i < count; ++i) {
    if (!events[i]) return kWaitFailed;
  }

  // The common case: something is signalled already.
  for (uint32_t i = 0; i < count; ++i) {
    if (events[i]->TryTake()) return kWaitObject0 + i;
  }
  if (timeoutMilliseconds == 0) return kWaitTimeout;

  const bool forever = timeoutMilliseconds == kInfinite;
  const int64_t deadline = forever ? 0 : NowNanoseconds() + static_cast<int64_t>(timeoutMilliseconds) * 1'000'000;

  Waiter waiter;
  WaitNode nodes[kMaxWaitEvents];

  // Joins every event's waiters first, so that a signal sent from now on
  // finds the waiter; the looks below catch the ones sent before.
  for (uint32_t i = 0; i < count; ++i) {
    std::lock_guard<SpinLock> guard(events[i]->lock);
    nodes[i].waiter = &waiter;
    events[i]->Link(&nodes[i]);
  }

  for (;;) {
    for (uint32_t i = 0; i < count; ++i) {
      if (events[i]->TryTake()) {
        LeaveAll(events, nodes, count);
        return kWaitObject0 + i;
      }
    }
    int64_t remaining = -1;
    if (!forever) {
      remaining = deadline - NowNanoseconds();
      if (remaining <= 0) {
        LeaveAll(events, nodes, count);
        return kWaitTimeout;
      }
    }
    // Sleeps only when no signal asked it to look again since the last look.
    uint32_t expected = kLooking;
    if (waiter.word.compare_exchange_strong(expected, kSleeping, std::memory_order_seq_cst)) {
      FutexWait(waiter.word, remaining);
    }
    // Cleared before looking: a signal that comes after the look marks it
    // again, and the next sleep does not begin.
    waiter.word.store(kLooking, std::memory_order_seq_cst);
  }
}

}  // namespace platform
