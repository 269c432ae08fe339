#include "engine/input/fling_detector.h"

#include "engine/input/input_device.h"

CFlingDetector::CFlingDetector() { Reset(); }
void CFlingDetector::Update(const CInputDevice&, paTime) {}
bool CFlingDetector::Match(int32_t, CFlingSummary*) const { return false; }
void CFlingDetector::Reset() {}
void CFlingDetector::ReadRules(lua_State*, int) {}
void CFlingDetector::ReadSettings(lua_State*, int) {}
bool CFlingDetector::SetRule(int32_t, const paFlingRule&) { return false; }
const paFlingRule* CFlingDetector::GetRule(int32_t) const { return nullptr; }
void CFlingDetector::SetSettings(float, float, float) {}
void CFlingDetector::SetPixelsPerInch(float, float) {}
const CFlingSummary& CFlingDetector::GetSummary(int32_t pointer) const { return m_summaries[pointer]; }
int32_t CFlingDetector::GetTrackLength(int32_t) const { return 0; }

namespace {
constinit paLuaClassRecord s_flingSummaryRecord;
constinit paLuaClassRecord s_flingDetectorRecord;
}  // namespace

paLuaClassRecord* paGetFlingSummaryRecord() { return &s_flingSummaryRecord; }
paLuaClassRecord* paGetFlingDetectorRecord() { return &s_flingDetectorRecord; }
