#pragma once

#include <cstdint>

#include "engine/core/text/name_hash.h"

// The state of one animation data source at one moment: which animation
// plays, how fast, where in it, with what weight and order, and for which
// joint class. A plain, pointer-free record of six 32-bit values in this
// order; snapshots are copied byte-wise, and other records (the animated
// props' snapshots) hold them inline.
struct CDataSourceSnapshot {
  // The joint-class hash that means "no joint class": FNV-1a of "".
  static constexpr uint32_t kNoJointClass = kFnvOffsetBasis;

  int32_t m_animationId = -1;  // handle in the animation provider; -1 none
  float m_playRate = 1.0f;
  float m_time = 0.0f;  // seconds into the clip
  float m_weight = 0.0f;
  int32_t m_blendOrder = -127;
  uint32_t m_jointClass = kNoJointClass;  // case-folded FNV-1a of the joint-class name

  bool HasJointClass() const { return m_jointClass != kNoJointClass; }
};

static_assert(sizeof(CDataSourceSnapshot) == 24 && alignof(CDataSourceSnapshot) == 4);
