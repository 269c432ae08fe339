#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/malloc/heap.h"

// An entry of the job rings: a record, batch or fence marker and its word.
struct paJobRingEntry {
  void* pointer;
  uint32_t word;
};

// The cells the rings keep their entries in. Fields are atomics so that a
// consumer may read a cell before it claims it (see paLockFreeRing::TryPop).
struct paJobRingCell {
  std::atomic<void*> pointer;
  std::atomic<uint32_t> word;

  void Store(const paJobRingEntry& entry) {
    pointer.store(entry.pointer, std::memory_order_relaxed);
    word.store(entry.word, std::memory_order_relaxed);
  }
  paJobRingEntry Load() const {
    return {pointer.load(std::memory_order_relaxed), word.load(std::memory_order_relaxed)};
  }
};

struct paJobIndexCell {
  std::atomic<uint16_t> index;

  void Store(uint16_t value) { index.store(value, std::memory_order_relaxed); }
  uint16_t Load() const { return index.load(std::memory_order_relaxed); }
};

// A lock-free ring of a power-of-two capacity: four 32-bit counters, each
// alone on its own 128-byte line (reserve, publish, consume, capacity),
// followed by the cells. Any thread may push and pop; entries become visible
// in the order of their reservations.
//
// A push that would overwrite an entry not yet consumed stops the program,
// so a ring never loses or corrupts an entry; a single producer that must not
// stop asks GetFreeCount first.
template <typename Value, typename Cell>
class paLockFreeRing {
 public:
  static paLockFreeRing* Create(uint32_t capacity) {
    if (capacity == 0 || (capacity & (capacity - 1)) != 0) paFatalStop();
    void* block = paAllocAligned(sizeof(paLockFreeRing) + sizeof(Cell) * capacity, kLine);
    if (!block) paFatalStop();
    auto* ring = ::new (block) paLockFreeRing(capacity);
    for (uint32_t i = 0; i < capacity; ++i) ::new (static_cast<void*>(&ring->Cells()[i])) Cell{};
    return ring;
  }
  static void Destroy(paLockFreeRing* ring) {
    if (ring) paHeap::Free(ring);
  }

  void Push(const Value& value) {
    const uint32_t r = m_reserve.value.fetch_add(1, std::memory_order_seq_cst);
    if (r - m_consume.value.load(std::memory_order_seq_cst) >= m_capacity.value) paFatalStop();
    Cells()[r & m_mask].Store(value);
    Publish(r, 1);
  }

  // Pushes `count` entries as one run of consecutive slots; entry i is
  // fill(i).
  template <typename Fill>
  void PushMany(uint32_t count, const Fill& fill) {
    if (count == 0) return;
    if (count > m_capacity.value) paFatalStop();
    uint32_t r = m_reserve.value.load(std::memory_order_acquire);
    while (!m_reserve.value.compare_exchange_weak(r, r + count, std::memory_order_seq_cst)) {
    }
    if (r + count - m_consume.value.load(std::memory_order_seq_cst) > m_capacity.value) paFatalStop();
    for (uint32_t i = 0; i < count; ++i) Cells()[(r + i) & m_mask].Store(fill(i));
    Publish(r, count);
  }

  // Takes the oldest published entry; false when the ring is empty.
  //
  // The cell is read before the claim: a producer can only reuse the cell
  // once the consume counter has passed it, which makes the claim fail, so a
  // successful claim always goes with an intact read.
  bool TryPop(Value& out) {
    uint32_t c = m_consume.value.load(std::memory_order_acquire);
    for (;;) {
      const uint32_t p = m_publish.value.load(std::memory_order_acquire);
      if (static_cast<int32_t>(p - c) < 1) return false;
      out = Cells()[c & m_mask].Load();
      if (m_consume.value.compare_exchange_weak(c, c + 1, std::memory_order_seq_cst)) return true;
    }
  }

  bool IsEmpty() const {
    const uint32_t c = m_consume.value.load(std::memory_order_acquire);
    return static_cast<int32_t>(m_publish.value.load(std::memory_order_acquire) - c) < 1;
  }
  // Slots not holding an entry: exact for the only producer, otherwise a
  // lower bound at best.
  uint32_t GetFreeCount() const {
    return m_capacity.value - (m_reserve.value.load(std::memory_order_acquire) -
                               m_consume.value.load(std::memory_order_acquire));
  }
  uint32_t GetCapacity() const { return m_capacity.value; }

 private:
  static constexpr size_t kLine = 128;
  struct alignas(kLine) Counter {
    std::atomic<uint32_t> value{0};
  };
  struct alignas(kLine) Constant {
    uint32_t value;
  };

  explicit paLockFreeRing(uint32_t capacity) : m_capacity{capacity}, m_mask(capacity - 1) {}

  // Entries become visible in the order of their reservations: each
  // producer waits for the ones before it.
  void Publish(uint32_t r, uint32_t count) {
    uint32_t expected = r;
    while (!m_publish.value.compare_exchange_weak(expected, r + count, std::memory_order_seq_cst)) {
      expected = r;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  }

  Cell* Cells() { return reinterpret_cast<Cell*>(this + 1); }

  Counter m_reserve;
  Counter m_publish;
  Counter m_consume;
  Constant m_capacity;
  uint32_t m_mask;
};

using paJobRing = paLockFreeRing<paJobRingEntry, paJobRingCell>;
using paJobIndexRing = paLockFreeRing<uint16_t, paJobIndexCell>;
