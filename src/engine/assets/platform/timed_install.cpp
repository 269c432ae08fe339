#include "engine/assets/platform/timed_install.h"

#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/number_text.h"

void paTimedInstall::Start(const paSwitchLookup& switches) {
  const char* length = switches.FindArg(kLengthSwitch);
  if (!length) return;
  // 32-bit seconds always fit in 64-bit microseconds.
  const int64_t seconds = paParseInt(length);
  m_total = paTime::FromMicroseconds(seconds * paTime::kMicrosecondsPerSecond);
  m_remaining = m_total;
}

int32_t paTimedInstall::GetPercentComplete() const {
  if (m_total.GetMicroseconds() == 0) return 100;
  const float total = static_cast<float>(m_total.ToSeconds());
  const float remaining = static_cast<float>(m_remaining.ToSeconds());
  return static_cast<int32_t>(100.0f - 100.0f / total * remaining);
}

bool paTimedInstall::Update(paTime timeStep) {
  m_remaining = paTime::Max(m_remaining - timeStep, paTime::Zero());
  return false;
}
