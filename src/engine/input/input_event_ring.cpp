#include "engine/input/input_event_ring.h"

#include "platform/windows/thread.h"

namespace {
thread_local const std::atomic<bool>* t_producerRunning = nullptr;
}  // namespace

void paInputEventRing::SetProducerRunningFlag(const std::atomic<bool>* running) { t_producerRunning = running; }

bool paInputEventRing::TryPush(const CInputDeviceEvent& event) {
  // One producer: nobody else moves reserve, so reading it relaxed and
  // comparing with the consumer's read is exact on this side.
  const uint32_t reserved = m_reserve.load(std::memory_order_relaxed);
  if (reserved - m_read.load(std::memory_order_acquire) >= kCapacity) return false;
  m_reserve.store(reserved + 1, std::memory_order_relaxed);
  m_entries[reserved & kMask] = event;
  // The commit publishes the entry: the consumer's acquire load of commit
  // sees the write above.
  m_commit.store(reserved + 1, std::memory_order_release);
  return true;
}

bool paInputEventRing::Push(const CInputDeviceEvent& event) {
  if (TryPush(event)) return true;
  for (int32_t attempt = 0; attempt < m_wait.tries; ++attempt) {
    const std::atomic<bool>* running = t_producerRunning;
    if (running != nullptr && !running->load(std::memory_order_acquire)) return false;
    platform::Sleep(m_wait.milliseconds);
    if (TryPush(event)) return true;
  }
  return false;
}

int32_t paInputEventRing::PopInto(paVector<CInputDeviceEvent>& events, int32_t budget) {
  int32_t moved = 0;
  const uint32_t committed = m_commit.load(std::memory_order_acquire);
  uint32_t read = m_read.load(std::memory_order_relaxed);
  while (moved < budget && committed - read != 0) {
    // Copy first, then free the slot by advancing read.
    const CInputDeviceEvent entry = m_entries[read & kMask];
    if (!events.PushBack(entry)) break;
    ++read;
    m_read.store(read, std::memory_order_release);
    ++moved;
  }
  return moved;
}

uint32_t paInputEventRing::GetCount() const {
  return m_commit.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
}
