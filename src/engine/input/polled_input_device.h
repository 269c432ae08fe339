#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/core/containers/vector.h"
#include "engine/input/input_device.h"
#include "engine/input/input_event_ring.h"

// A device polled on "InputThread" (mouse, pads).
//
//   void Poll(int64_t) override {              // "InputThread"
//     float* values = Working();
//     values[3] = ReadButton();                // every channel the poll knows
//     Publish();                               // changes to the ring, then the block
//   }
//
// The poll fills the working block and publishes it: one event per channel
// whose value differs from the last published one, then the working block
// copied into the published block under the device's mutex. The main
// thread's Latch takes the ring's events (at most the event list's capacity,
// the rest next frame) and the published block as the channel values. So a
// frame sees the last complete poll before its latch and every change since
// the previous latch, in order.
class alignas(128) paPolledInputDevice : public CInputDevice {
 public:
  // Events reserved: `eventReserve` (twice the channel count for the
  // engine's devices). `ringWait` bounds how long a full ring is waited on.
  paPolledInputDevice(int32_t channelCount, int32_t eventReserve,
                      paInputEventRing::Wait ringWait = paInputEventRing::Wait{});
  void Latch() override;

  // Polled devices are allocated 128-byte aligned (their ring's counters
  // each own a line).
  static void* operator new(size_t size);
  static void operator delete(void* p);

 protected:
  // The working block: written by the poll, on "InputThread" only.
  float* Working() { return m_working.GetData(); }
  // Called by Publish before it compares, to derive channels from others
  // (the pads' stick magnitudes).
  virtual void BeforePublish() {}
  // Takes the time once, pushes an event for every changed channel, then
  // copies the working block into the published block under the mutex.
  void Publish();

  paInputEventRing m_ring;
  std::recursive_mutex m_mutex;
  paVector<float> m_working;
  paVector<float> m_published;
};
