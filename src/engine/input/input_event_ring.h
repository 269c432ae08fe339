#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/input/input_device.h"

// The events a polled device hands from "InputThread" (the one producer) to
// the main thread (the one consumer), without a lock.
//
//   paInputEventRing ring;                       // 64 entries
//   ring.Push(event);                            // "InputThread"; waits while full
//   ring.PopInto(events, events.GetCapacity());  // main thread, oldest first
//
// Three counters run freely and wrap: reserve (slots handed to the
// producer), commit (slots written) and read (slots the consumer is done
// with). An entry's index is its counter masked by the capacity; fullness
// and emptiness are unsigned differences, so the counters may wrap after
// 2^32 events. Each counter sits on its own 128-byte line, so the two
// threads never write the same line.
class paInputEventRing {
 public:
  static constexpr uint32_t kCapacity = 64;

  // How long a push waits while the ring is full: up to `waitTries` sleeps
  // of `waitMilliseconds` each, then the event is dropped.
  struct Wait {
    int32_t tries = 100;
    uint32_t milliseconds = 5;
  };

  paInputEventRing() = default;
  explicit paInputEventRing(Wait wait) : m_wait(wait) {}
  paInputEventRing(const paInputEventRing&) = delete;
  paInputEventRing& operator=(const paInputEventRing&) = delete;

  // Producer: stores the event unless the ring is full; false when full.
  [[nodiscard]] bool TryPush(const CInputDeviceEvent& event);
  // Producer: TryPush, and while full sleeps and tries again as the wait
  // allows. The wait ends early once the calling thread's running flag (see
  // SetProducerRunningFlag) is clear, so a stopping thread never sleeps on
  // a consumer that has gone. False when the event was dropped.
  bool Push(const CInputDeviceEvent& event);
  // Consumer: moves at most `budget` events, oldest first, to the end of
  // `events`; the rest stay for the next call. Answers how many it moved;
  // stops early when `events` cannot take one more.
  int32_t PopInto(paVector<CInputDeviceEvent>& events, int32_t budget);

  // Events committed and not yet read.
  uint32_t GetCount() const;

  // The running flag of the calling thread's polling loop: while it is set
  // (or when none is given) a full ring is waited on; once it is clear,
  // Push drops at once. Thread-local; "InputThread" sets it at its start.
  static void SetProducerRunningFlag(const std::atomic<bool>* running);

 private:
  static constexpr uint32_t kMask = kCapacity - 1;
  static_assert((kCapacity & kMask) == 0, "the ring's capacity is a power of two");

  alignas(128) std::atomic<uint32_t> m_reserve{0};
  alignas(128) std::atomic<uint32_t> m_commit{0};
  alignas(128) std::atomic<uint32_t> m_read{0};
  alignas(128) CInputDeviceEvent m_entries[kCapacity];
  Wait m_wait;
};
