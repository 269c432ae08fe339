#pragma once

#include <cstdint>

#include "engine/core/containers/id_list.h"

// Hands out identifiers 0, 1, 2 ... 127 in turn, then none (kIdNone) for
// ever after.
struct CIdManager {
  int32_t m_next = 0;

  uint8_t AllocateId() {
    if (m_next >= kIdCount) return kIdNone;
    return static_cast<uint8_t>(m_next++);
  }
};

static_assert(sizeof(CIdManager) == 4, "a manager is one int32");
