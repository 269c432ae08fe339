#include "engine/core/runtime/net_user_id.h"

#include <cinttypes>
#include <cstdio>

void paNetUserId::ToString(char (&text)[kTextCapacity]) const {
  if (m_valid) {
    snprintf(text, sizeof(text), "%" PRIu64, m_id);
  } else {
    snprintf(text, sizeof(text), "<INVALID ID>");
  }
}
