#pragma once

#include "engine/core/runtime/time.h"

// Measures the time since it was started: the scripts' stopwatch.
class paTimer {
 public:
  paTimer() : m_start(paTime::CurrentTime()) {}

  void Restart() { m_start = paTime::CurrentTime(); }
  paTime GetStart() const { return m_start; }
  paTime GetElapsed() const { return paTime::CurrentTime() - m_start; }
  // (current time - start) * 1e-6 seconds.
  double GetElapsedSeconds() const { return GetElapsed().ToSeconds(); }

 private:
  paTime m_start;
};
