#include "engine/input/stick_pattern_tracker.h"

#include "engine/input/input_device.h"

paStickSample paStickPatternTracker::AddSample(int32_t, const paStickSample& previous, float, float, paTime) {
  return previous;
}
void paStickPatternTracker::Update(const CInputDevice&) {}
bool paStickPatternTracker::Detect(int32_t, int32_t, paTime, paTime) const { return false; }
void paStickPatternTracker::SetRules(lua_State*, int) {}
bool paStickPatternTracker::SetRule(int32_t, const paStickPatternRule&) { return false; }
const paStickPatternRule* paStickPatternTracker::GetRule(int32_t) const { return nullptr; }
void paStickPatternTracker::SetMaxSampleInterval(paTime interval) { m_maxSampleInterval = interval; }
void paStickPatternTracker::SetInputDistanceThreshold(float threshold) { m_inputDistanceThreshold = threshold; }
int32_t paStickPatternTracker::GetSampleCount(int32_t) const { return 0; }
const paStickSample* paStickPatternTracker::GetSample(int32_t, int32_t) const { return nullptr; }
void paStickPatternTracker::Reset() {}
