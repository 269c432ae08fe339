#pragma once

#include <cstdint>

#include "engine/core/containers/vector.h"
#include "engine/core/math/vec2.h"
#include "engine/core/runtime/time.h"
#include "engine/luabind/lua_stack.h"

class CInputDevice;

// Flings: quick pointer strokes let go while still moving. The detector
// records each pointer's path while it is pressed, restarts the path when the
// pointer starts too slowly or turns too sharply, and summarises the stroke
// when the pointer is released. A gesture (an EFlingGesture value) matches in
// the one update in which strokes that fit its rule finish.
//
//   CFlingDetector detector;
//   (void)detector.SetRule(1, {{1.0f, 0.0f}, 30.0f, 5.0f * 5.0f, 100.0f * 100.0f, 1});
//   detector.Update(mouse, dt);                  // each bound device, each update
//   CFlingSummary fling;
//   if (detector.Match(1, &fling)) ...           // a fling to the right this update
//
// Pointer 0 is the mouse (channels 0 and 1, left button 3) or the first touch
// pointer; pointer k of a touch device reads channels 3k, 3k + 1, 3k + 2.
// Main thread only.

// The summary of one finished stroke ("CFlingSummary", a value class).
struct CFlingSummary {
  int32_t id = -1;  // -1: no fling
  paVec2 startPosition{}, endPosition{};
  paVec2 finalVelocity{};            // pixels per second
  paVec2 finalVelocityInchPerSec{};  // inches per second
  float averageSpeed = 0;            // inches per second
  float deviationFromAverageSpeed = 0;
  paTime time{};  // the detector clock when the stroke finished
};

// The rule of one gesture. Speeds are inches per second, squared; with the
// default maximum (-1) nothing matches until the rule is set.
struct paFlingRule {
  paVec2 optimalAngle{};  // the wanted direction; (0, 0) means any
  float angleToleranceDeg = 0, minSpeedSquared = -1, maxSpeedSquared = -1;
  int32_t pointerCount = 1;
};

class CFlingDetector {
 public:
  static constexpr int32_t kPointerCount = 4, kRuleCount = 15;
  static constexpr float kFallbackPixelsPerInch = 93.0f;

  CFlingDetector();  // settings 10 px/s, 90 degrees, 0.1 s; Reset
  // Advances the clock by dt and feeds the device's pointers.
  void Update(const CInputDevice& device, paTime dt);
  [[nodiscard]] bool Match(int32_t gesture, CFlingSummary* out) const;  // false outside 0-14
  // Every summary to "no fling", every track emptied; rules and settings kept.
  void Reset();
  // {EFlingGesture = {optimalAngle=, angleToleranceDeg=, minSpeed=, maxSpeed=,
  // pointerCount=}} from the table at `index` (honouring "__pairs"). Lua
  // errors for a key that is no gesture or a required field missing; each
  // rule is read whole before it is stored.
  void ReadRules(lua_State* state, int index);
  // {minSpeedToStartFling=, maxAngleToInvalidateFling=, multiFingerFlingTimeout=},
  // all required: a Lua error leaves the settings unchanged.
  void ReadSettings(lua_State* state, int index);
  [[nodiscard]] bool SetRule(int32_t gesture, const paFlingRule& rule);
  const paFlingRule* GetRule(int32_t gesture) const;  // null outside 0-14
  void SetSettings(float minSpeedToStartFling, float maxAngleToInvalidateFling, float multiFingerFlingTimeout);
  void SetPixelsPerInch(float x, float y);  // <= 0 → the fallback
  const CFlingSummary& GetSummary(int32_t pointer) const;  // callers pass 0-3
  int32_t GetTrackLength(int32_t pointer) const;            // 0 outside 0-3
  paTime GetClock() const { return m_clock; }

 private:
  struct Sample {
    float x, y, dt;  // dt: seconds, the time step of the update that added it
  };
  void AddSample(int32_t pointer, float x, float y, float dt);
  void Finish(int32_t pointer);

  float m_minSpeedToStartFling = 10.0f;
  float m_maxAngleToInvalidateFling = 90.0f;
  float m_multiFingerFlingTimeout = 0.1f;
  paTime m_clock;
  paVector<Sample> m_tracks[kPointerCount];
  CFlingSummary m_summaries[kPointerCount];
  paFlingRule m_rules[kRuleCount];
  float m_pixelsPerInchX = kFallbackPixelsPerInch;
  float m_pixelsPerInchY = kFallbackPixelsPerInch;
};

paLuaClassRecord* paGetFlingSummaryRecord();
paLuaClassRecord* paGetFlingDetectorRecord();
template <>
struct paLuaClassOf<CFlingSummary> : paLuaValueClassOf {
  static paLuaClassRecord* Record() { return paGetFlingSummaryRecord(); }
};
template <>
struct paLuaClassOf<CFlingDetector> : paLuaReferenceClassOf {
  static paLuaClassRecord* Record() { return paGetFlingDetectorRecord(); }
};
