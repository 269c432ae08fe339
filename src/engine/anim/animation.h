#pragma once

#include <cstdint>

// The header of an animation clip, as far as the runtime's sizing reads it:
// the number of animated tracks (each described by a 16-byte descriptor) and
// of constant tracks (each described by a 4-byte descriptor). The rest of the
// clip belongs to the animation runtime.
struct paAnimation {
  uint16_t m_animatedTrackCount = 0;
  uint16_t m_constantTrackCount = 0;
};
