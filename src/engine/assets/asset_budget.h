#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

// The time one pass over an asset queue may take: the performance counter
// at the start and a budget in microseconds (0 = no limit). The queues check
// it before every step, so one slow step can overrun it; a binding step
// that works in slices may read it too.
struct paAssetBudget {
  int64_t m_startTicks = 0;
  paTime m_budget;

  // A budget that starts now.
  static paAssetBudget Start(paTime budget);
  // Whole microseconds since the start, converted without overflow as
  // (ticks / frequency) * 1e6 + (ticks % frequency) * 1e6 / frequency.
  paTime GetElapsed() const;
  // A budget above 0 of which at least all has gone.
  bool IsSpent() const { return m_budget.GetMicroseconds() != 0 && GetElapsed() >= m_budget; }
};
