#pragma once

#include <atomic>
#include <cstdint>

// A byte count with its peak. Written only under the lock that guards what it
// counts; read from anywhere for statistics, hence the relaxed atomics.
class paByteCounter {
 public:
  void Add(uint64_t bytes) {
    const uint64_t value = m_value.load(std::memory_order_relaxed) + bytes;
    m_value.store(value, std::memory_order_relaxed);
    if (value > m_peak.load(std::memory_order_relaxed)) m_peak.store(value, std::memory_order_relaxed);
  }

  void Subtract(uint64_t bytes) {
    m_value.store(m_value.load(std::memory_order_relaxed) - bytes, std::memory_order_relaxed);
  }

  void ResetPeak() { m_peak.store(Value(), std::memory_order_relaxed); }
  void Reset() {
    m_value.store(0, std::memory_order_relaxed);
    m_peak.store(0, std::memory_order_relaxed);
  }

  uint64_t Value() const { return m_value.load(std::memory_order_relaxed); }
  uint64_t Peak() const { return m_peak.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint64_t> m_value{0};
  std::atomic<uint64_t> m_peak{0};
};
