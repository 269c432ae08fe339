#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

class CInputDevice;
struct lua_State;

// Recent positions of a pad's two sticks and the test of a roll against them.
// Each stick keeps a ring of samples (at most 255); a sample is recorded when
// the stick is far enough from the centre, or when enough time has passed
// since the previous one, so that a resting stick fills nothing. A roll
// (an EStickPattern) is seen when, inside a time window, the stick passes its
// start angle, keeps turning in the rule's sense above the rule's magnitude
// and reaches the end angle.
//
//   paStickPatternTracker tracker;
//   tracker.SetMaxSampleInterval(paTime::FromSeconds(0.1f));
//   tracker.SetInputDistanceThreshold(0.5f);
//   (void)tracker.SetRule(1, {0.5f, 180.0f, 0.0f, 30.0f, 30.0f, true});
//   tracker.Update(pad);                       // once a frame, after the latch
//   bool rolled = tracker.Detect(paStickPatternTracker::kRightStick, 1,
//                                paTime::FromSeconds(0.5f), paTime::CurrentTime());
//
// Angles are degrees in [0, 360), clockwise from straight up (0 up, 90 right,
// 180 down, 270 left). Main thread only.

struct paStickSample {
  paTime time;
  float x = 0, y = 0, angle = 0, magnitude = 0;
};

struct paStickPatternRule {
  float minMagnitude = 0, degreesStart = 0, degreesEnd = 0, degreesStartTolerance = 0, degreesEndTolerance = 0;
  bool clockwise = false;
};

class paStickPatternTracker {
 public:
  // Sticks are named by the channel of their thumb button.
  static constexpr int32_t kRingSize = 256, kRuleCount = 13, kLeftStick = 14, kRightStick = 15;

  // Records (x, y) at `time` on the stick when it is far enough out or
  // `previous` is old enough; answers the sample now last (`previous` when
  // nothing was recorded, or for a stick other than 14/15).
  paStickSample AddSample(int32_t stick, const paStickSample& previous, float x, float y, paTime time);
  // Adds the samples this frame's events of the device imply, pairing each
  // X change with its Y change.
  void Update(const CInputDevice& device);
  // False for a stick other than 14/15 or a pattern outside 0-12. `now` is the engine clock.
  [[nodiscard]] bool Detect(int32_t stick, int32_t pattern, paTime window, paTime now) const;
  // Reads {EStickPattern = {minMagnitude=, degreesStart=, ...}} from the
  // table at `index` (honouring "__pairs"). Lua errors for a key that is no
  // pattern or a field of the wrong type; each rule is read whole before it
  // is stored.
  void SetRules(lua_State* state, int index);
  [[nodiscard]] bool SetRule(int32_t pattern, const paStickPatternRule& rule);
  const paStickPatternRule* GetRule(int32_t pattern) const;  // null outside 0-12
  void SetMaxSampleInterval(paTime interval);
  void SetInputDistanceThreshold(float threshold);
  int32_t GetSampleCount(int32_t stick) const;
  // The sample `index` of the stick's ring, oldest first; null outside.
  const paStickSample* GetSample(int32_t stick, int32_t index) const;
  void Reset();  // rings emptied, rules kept

 private:
  struct Ring {
    paStickSample samples[kRingSize];
    int32_t write = 0;
    int32_t oldest = 0;
  };
  Ring* FindRing(int32_t stick);
  const Ring* FindRing(int32_t stick) const;
  void UpdateStick(const CInputDevice& device, int32_t stick, int32_t channelX, int32_t channelY);

  Ring m_left;
  Ring m_right;
  paStickPatternRule m_rules[kRuleCount];
  paTime m_maxSampleInterval;
  float m_inputDistanceThreshold = 0.0f;
};
