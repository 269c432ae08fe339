#include "engine/app/metric_delta_time.h"

#include "engine/luabind/lua_binding_list.h"
#include "engine/luabind/lua_class_registration.h"

void CMetricDeltaTime::OnFrame(paFrameCall call, const paFrameContext& frame) {
  if (call == paFrameCall::Update) Update(frame.timeStep);
}

void CMetricDeltaTime::Update(paTime step) {
  if (m_dontRecordFps) return;
  m_accumulated += step;
  ++m_frames;
  // One sample per second of frame time. The mark follows the sample rather
  // than stepping a whole second, so a long stall yields one sample, not a
  // run of one-frame samples while the mark catches up.
  if (m_accumulated - m_sampleMark < kSampleInterval) return;
  TakeSample();
  m_frames = 0;
}

void CMetricDeltaTime::TakeSample() {
  m_sampleMark = m_accumulated;
  m_samples[m_sampleCount] = m_frames;
  m_windowAverage = SumOfSamples() / kWindowSamples;
  ++m_sampleCount;
  if (m_sampleCount < kWindowSamples) return;
  m_minuteRing[m_ringPosition] = m_windowAverage;
  m_ringPosition = (m_ringPosition + 1) % kRingLength;
  m_windowFull = true;
  m_reported = false;
  m_accumulated = paTime::Zero();
  m_sampleMark = paTime::Zero();
  m_sampleCount = 0;
}

int32_t CMetricDeltaTime::SumOfSamples() const {
  int32_t sum = 0;
  for (int32_t count : m_samples) sum += count;
  return sum;
}

void CMetricDeltaTime::Clear() {
  m_sampleCount = 0;
  m_frames = 0;
  m_windowAverage = 0;
  for (int32_t& count : m_samples) count = 0;
  m_windowFull = false;
  m_sampleMark += kSampleInterval;
}

void CMetricDeltaTime::Reset() {
  Clear();
  for (int32_t& average : m_minuteRing) average = 0;
  m_ringPosition = 0;
}

int32_t CMetricDeltaTime::BelowExpectedAvgFps() {
  if (!m_windowFull || m_reported) return -1;
  m_reported = true;
  const int32_t average = GetOverallAverageFps();
  if (average < kExpectedAverage) return -1;
  Clear();
  return average;
}

int32_t CMetricDeltaTime::GetOverallAverageFps() const {
  int32_t sum = 0;
  int32_t used = 0;
  for (int32_t average : m_minuteRing) {
    if (average == 0) continue;
    sum += average;
    ++used;
  }
  if (used > 0) return sum / used;
  if (m_sampleCount == 0) return m_windowAverage;
  return SumOfSamples() / m_sampleCount;
}

// ---------------------------------------------------------------------------
// Script face

namespace {

constinit paLuaClassRecord s_metricRecord;

bool GetDontRecordFps(CMetricDeltaTime& metric) { return metric.GetDontRecordFps(); }
void SetDontRecordFps(CMetricDeltaTime& metric, bool value) { metric.SetDontRecordFps(value); }

// The metric belongs to the engine: its Lua value never owns it.
void RegisterMetricDeltaTime(lua_State* state) {
  paLua::ReferenceClass<CMetricDeltaTime>(state, &s_metricRecord, "CMetricDeltaTime")
      .Method<&CMetricDeltaTime::Clear>("clear")
      .Method<&CMetricDeltaTime::Reset>("reset")
      .Method<&CMetricDeltaTime::BelowExpectedAvgFps>("belowExpectedAvgFps")
      .Method<&CMetricDeltaTime::GetOverallAverageFps>("getOverAllAverageFPS")
      .Property<&GetDontRecordFps, &SetDontRecordFps>("dontRecordFps")
      .End();
}

paLuaBinder s_metricBinder(&RegisterMetricDeltaTime);

}  // namespace

paLuaClassRecord* paLua::GetMetricDeltaTimeRecord() { return &s_metricRecord; }
