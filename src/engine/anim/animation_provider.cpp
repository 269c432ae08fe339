#include "engine/anim/animation_provider.h"

paAnimation* CAnimationProvider::GetAnimation(int32_t handle) const {
  const paAnimationProviderEntry* entry = m_animations.Find(handle);
  return entry ? entry->m_animation : nullptr;
}

void CAnimationProvider::SetAnimation(int32_t handle, paAnimation* animation) {
  bool added = false;
  paAnimationProviderEntry* entry = m_animations.FindOrAdd(handle, added);
  if (added) {
    for (uint8_t& byte : entry->m_runtime) byte = 0;
  }
  entry->m_animation = animation;
}

int32_t CAnimationProvider::GetEvaluationSize(int32_t handle) const {
  if (handle < 0) return kEmptyEvaluationSize;
  const paAnimation* animation = GetAnimation(handle);
  // A handle the provider never gave out has no clip: sized as no clip
  // rather than read through a null pointer.
  if (!animation) return kEmptyEvaluationSize;
  return GetEvaluationSize(animation->m_animatedTrackCount, animation->m_constantTrackCount);
}

int32_t CAnimationProvider::GetEvaluationSize(uint16_t animatedTrackCount, uint16_t constantTrackCount) {
  int32_t blocks = (animatedTrackCount != 0 ? 5 : 0) + (constantTrackCount != 0 ? 1 : 0);
  blocks = (blocks + 1) & ~1;
  const int32_t trackBytes = 2 * (int32_t{animatedTrackCount} + int32_t{constantTrackCount});
  return 16 * blocks + 32 + ((trackBytes + 15) & ~15);
}
