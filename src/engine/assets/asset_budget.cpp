#include "engine/assets/asset_budget.h"

#include "platform/windows/performance_counter.h"

paAssetBudget paAssetBudget::Start(paTime budget) {
  paAssetBudget started;
  started.m_startTicks = platform::QueryPerformanceCounter();
  started.m_budget = budget;
  return started;
}

paTime paAssetBudget::GetElapsed() const {
  const int64_t ticks = platform::QueryPerformanceCounter() - m_startTicks;
  const int64_t frequency = platform::QueryPerformanceFrequency();
  return paTime((ticks / frequency) * paTime::kMicrosecondsPerSecond +
                (ticks % frequency) * paTime::kMicrosecondsPerSecond / frequency);
}
