#pragma once

#include <cstdint>
#include <memory>

#include "engine/assets/platform/streaming_install.h"
#include "engine/core/runtime/time.h"

class paSwitchLookup;

// How far the installation of the package's later parts has come, so that
// scripts can hold back content that is not on disk yet. With the online
// type "windowsStore" it watches the platform's installation; with any
// other it runs a timed install whose length the switch "playgo" gives, or
// is complete at once without it.
//
//   CStreamingInstallManager install(onlineType);  // the EZedaziType value
//   install.Start(switches);                       // once, on the main thread
//   install.Update(paTime::Zero());
//   ... each frame until Update answers true: install.Update(timeStep);
//   install.Stop();                                 // at shut-down
//
// Scripts see the class "CStreamingInstallManager" with "getPercentComplete"
// and "isInstallationComplete" (streaming_install_manager_lua.h). Main
// thread only.
class CStreamingInstallManager {
 public:
  // The online type that selects the platform's monitor: "windowsStore",
  // value 4 of the online types.
  static constexpr uint8_t kWindowsStoreOnlineType = 4;

  explicit CStreamingInstallManager(uint8_t onlineType) : m_onlineType(onlineType) {}
  CStreamingInstallManager(const CStreamingInstallManager&) = delete;
  CStreamingInstallManager& operator=(const CStreamingInstallManager&) = delete;
  virtual ~CStreamingInstallManager();

  // Makes the implementation the online type chooses and starts it. A
  // second start replaces the first implementation, stopped.
  virtual void Start(const paSwitchLookup& switches);
  // The rest forward to the implementation; before the start there is none,
  // and the manager answers as a finished installation would (100, true),
  // since nothing is being installed.
  virtual void Stop();
  virtual int32_t GetPercentComplete() const;
  virtual bool IsInstallationComplete() const;
  // True when the owner may stop updating.
  virtual bool Update(paTime timeStep);

 private:
  uint8_t m_onlineType;
  std::unique_ptr<paStreamingInstall> m_implementation;
};
