#pragma once

#include <cstdint>

#include "engine/anim/animation.h"
#include "engine/core/containers/dict.h"
#include "engine/core/containers/typed_map.h"

// Animation clips and their evaluation.
//
//   CAnimationProvider provider;
//   provider.SetAnimation(handle, clip);
//   paAnimation* clip = provider.GetAnimation(handle);
//   int32_t bytes = provider.GetEvaluationSize(handle);  // stored beside the clip
//
// The provider hands out the int32 handles by which its users resolve clips.
// Its entries are 40 bytes: the handle, then the clip pointer, then what the
// runtime keeps per clip.
struct paAnimationProviderEntry {
  int32_t m_handle;
  paAnimation* m_animation;
  uint8_t m_runtime[24];
};
static_assert(sizeof(paAnimationProviderEntry) == 40, "40-byte entries");

class CAnimationProvider {
 public:
  // The bytes evaluating a clip takes when there is none (a negative handle).
  static constexpr int32_t kEmptyEvaluationSize = 32;

  CAnimationProvider() = default;
  CAnimationProvider(const CAnimationProvider&) = delete;
  CAnimationProvider& operator=(const CAnimationProvider&) = delete;

  // The clip of a handle, or null.
  paAnimation* GetAnimation(int32_t handle) const;
  // Enters (or replaces) the clip of a handle; the clip stays its owner's.
  void SetAnimation(int32_t handle, paAnimation* animation);

  // The bytes evaluating the handle's clip needs: 32 for a negative handle;
  // otherwise 16 per evaluation block (5 with animated tracks, 1 with
  // constant tracks, rounded up to an even count), 32, and 2 bytes per track
  // rounded up to 16.
  int32_t GetEvaluationSize(int32_t handle) const;
  // The same for a clip's track counts.
  static int32_t GetEvaluationSize(uint16_t animatedTrackCount, uint16_t constantTrackCount);

 private:
  paTypedMap<paDict, paAnimationProviderEntry> m_animations{-1, paDict::kDouble};
};
