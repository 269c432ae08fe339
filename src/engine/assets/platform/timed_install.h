#pragma once

#include "engine/assets/platform/streaming_install.h"

// An installation that only takes time: the switch "playgo" gives its
// length in seconds, and it completes when that much time has been
// updated through. Without the switch it is complete from the start. It lets
// scripts that hold content back be tried where the platform installs
// nothing.
class paTimedInstall final : public paStreamingInstall {
 public:
  static constexpr const char* kLengthSwitch = "playgo";

  // Reads the length: an optional '-' and the decimal digits that follow,
  // up to the first other character. A negative length counts as complete
  // after the first update.
  void Start(const paSwitchLookup& switches) override;
  void Stop() override {}
  // 100 for no length, else 100 - (100 / total * remaining) in single
  // precision, truncated.
  int32_t GetPercentComplete() const override;
  bool IsInstallationComplete() const override { return m_remaining.GetMicroseconds() == 0; }
  // Takes the step off the time remaining (never below 0). Answers false
  // always: the owner keeps updating, which costs nothing once done.
  bool Update(paTime timeStep) override;

 private:
  paTime m_total;
  paTime m_remaining;
};
