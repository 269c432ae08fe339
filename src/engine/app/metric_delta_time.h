#pragma once

#include <cstdint>

#include "engine/app/engine_services.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"

// The frame-rate metric: counts frames against the frame steps, takes one
// sample (frames counted) per second of accumulated frame time, averages a
// window of 60 samples and keeps the last 32 window averages in a ring. The
// scripts ask whether the average held at the expected rate.
//
//   CMetricDeltaTime metric;                  // every field zero
//   metric.Update(timeStep);                  // once a frame, after the sound step
//   int32_t fps = metric.BelowExpectedAvgFps(); // -1, or the average once a window is complete
//
// Scripts reach it as "CMetricDeltaTime" through the service map ("clear",
// "reset", "belowExpectedAvgFps", "getOverAllAverageFPS", property
// "dontRecordFps"); they never create one. Main thread only.
class CMetricDeltaTime final : public paIEngineService {
 public:
  static constexpr int32_t kWindowSamples = 60;
  static constexpr int32_t kRingLength = 32;
  static constexpr int32_t kExpectedAverage = 58;
  static constexpr paTime kSampleInterval = paTime(paTime::kMicrosecondsPerSecond);

  CMetricDeltaTime() = default;
  CMetricDeltaTime(const CMetricDeltaTime&) = delete;
  CMetricDeltaTime& operator=(const CMetricDeltaTime&) = delete;

  // The frame's "Update" call: Update(frame.timeStep).
  void OnFrame(paFrameCall call, const paFrameContext& frame) override;

  // Counts one frame of `step`; takes a sample once a second of frame time
  // has passed since the previous one.
  void Update(paTime step);
  // Empties the current window and puts the next sample one second further
  // off; the ring of window averages stays.
  void Clear();
  // Clear, and the ring emptied too.
  void Reset();
  // Once per completed window: the overall average when it is at least
  // kExpectedAverage (the window is then cleared), else -1; -1 at every
  // other call.
  int32_t BelowExpectedAvgFps();
  // The mean of the non-empty ring slots; without any, the current window's
  // figure.
  int32_t GetOverallAverageFps() const;

  bool GetDontRecordFps() const { return m_dontRecordFps; }
  void SetDontRecordFps(bool value) { m_dontRecordFps = value; }

  paTime GetAccumulated() const { return m_accumulated; }
  paTime GetSampleMark() const { return m_sampleMark; }
  int32_t GetFrames() const { return m_frames; }
  int32_t GetWindowAverage() const { return m_windowAverage; }
  bool IsWindowFull() const { return m_windowFull; }
  int32_t GetSampleCount() const { return m_sampleCount; }
  int32_t GetRingPosition() const { return m_ringPosition; }
  int32_t GetRingSlot(int32_t index) const { return m_minuteRing[index]; }
  // For tests and tools: writes one ring slot as a completed window would.
  void SetRingSlot(int32_t index, int32_t average) { m_minuteRing[index] = average; }

 private:
  void TakeSample();
  int32_t SumOfSamples() const;

  // Frame steps added since the last window ended.
  paTime m_accumulated;
  // The accumulated time of the previous sample; Clear moves it a second on.
  paTime m_sampleMark;
  int32_t m_frames = 0;
  int32_t m_windowAverage = 0;
  bool m_windowFull = false;
  bool m_dontRecordFps = false;
  bool m_reported = false;
  int32_t m_sampleCount = 0;
  int32_t m_samples[kWindowSamples] = {};
  int32_t m_ringPosition = 0;
  // Window averages, written cyclically; 0 is an empty slot.
  int32_t m_minuteRing[kRingLength] = {};
};

namespace paLua {

// The record of "CMetricDeltaTime".
paLuaClassRecord* GetMetricDeltaTimeRecord();

}  // namespace paLua

template <>
struct paLuaClassOf<CMetricDeltaTime> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paLua::GetMetricDeltaTimeRecord(); }
};
