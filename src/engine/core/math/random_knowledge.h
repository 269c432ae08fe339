#pragma once

#include <cstdint>

// Random values the scripts prepare for the jobs that read knowledge records:
// a job cannot draw from a script's generator, so the draws travel with the
// record. Created zeroed; a job takes the whole 16 bytes as its input.
struct alignas(16) CRandomKnowledge {
  bool m_randomBoolean = false;
  int32_t m_randomInteger = 0;
  float m_randomFloat = 0.0f;
};

static_assert(sizeof(CRandomKnowledge) == 16, "a job fetches the record as 16 bytes");
