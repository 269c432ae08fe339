#pragma once

#include <cstdint>

#include "engine/core/runtime/time.h"

class paSwitchLookup;

// One way of telling how far the installation of the package's later parts
// has come: the platform's own monitor, or a timed stand-in. The streaming
// install manager makes one at its start and forwards to it.
class paStreamingInstall {
 public:
  virtual ~paStreamingInstall() = default;
  virtual void Start(const paSwitchLookup& switches) = 0;
  virtual void Stop() = 0;
  // 0 to 100.
  virtual int32_t GetPercentComplete() const = 0;
  virtual bool IsInstallationComplete() const = 0;
  // Once a frame; true when the owner may stop updating.
  virtual bool Update(paTime timeStep) = 0;
};
