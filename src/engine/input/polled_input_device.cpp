#include "engine/input/polled_input_device.h"

#include "engine/core/malloc/heap.h"

paPolledInputDevice::paPolledInputDevice(int32_t channelCount, int32_t eventReserve, paInputEventRing::Wait ringWait)
    : CInputDevice(channelCount, eventReserve), m_ring(ringWait) {
  const int32_t count = GetChannelCount();
  if (!m_working.Resize(count) || !m_published.Resize(count)) paFatalStop();
}

void* paPolledInputDevice::operator new(size_t size) { return paAllocAligned(size, alignof(paPolledInputDevice)); }

void paPolledInputDevice::operator delete(void* p) {
  if (p) paHeap::Free(p);
}

void paPolledInputDevice::Publish() {
  BeforePublish();
  const paTime now = paTime::CurrentTime();
  const int32_t count = m_working.GetCount();
  for (int32_t channel = 0; channel < count; ++channel) {
    // Only this thread writes the published block, so it reads it unlocked.
    if (m_working[channel] != m_published[channel]) {
      (void)m_ring.Push(CInputDeviceEvent{now, channel, m_working[channel]});
    }
  }
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  for (int32_t channel = 0; channel < count; ++channel) m_published[channel] = m_working[channel];
}

void paPolledInputDevice::Latch() {
  m_events.Clear();
  // The budget is the list's capacity, so a latch never grows it; the
  // events beyond it wait in the ring for the next frame.
  (void)m_ring.PopInto(m_events, m_events.GetCapacity());
  std::lock_guard<std::recursive_mutex> guard(m_mutex);
  const int32_t count = m_channels.GetCount();
  for (int32_t channel = 0; channel < count; ++channel) m_channels[channel] = m_published[channel];
}
