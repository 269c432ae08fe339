#pragma once

#include <cstdint>

#include "engine/assets/platform/streaming_install.h"
#include "platform/gdk/package_installation.h"
#include "platform/gdk/task_queue.h"

// Watches the platform's installation of the package's two later chunks.
// Start makes a task queue (work on the thread pool, completions dispatched
// by hand) and an installation monitor posting to it; Update dispatches the
// monitor's progress callbacks on the main thread, which store the percent
// and notice completion. A package with nothing left to install (or a
// platform that cannot tell) is complete at the start.
class paPlatformInstallMonitor final : public paStreamingInstall {
 public:
  // The chunks that arrive after the game has started.
  static constexpr uint32_t kWatchedChunkIds[2] = {1001, 1002};
  static constexpr uint32_t kMinimumUpdateIntervalMs = 1000;
  // The identifier buffer's size as passed to the platform.
  static constexpr uint32_t kPackageIdentifierBufferSize = 99;
  // Completions dispatched per update at most.
  static constexpr int32_t kMaxDispatchesPerUpdate = 8;

  paPlatformInstallMonitor() = default;
  paPlatformInstallMonitor(const paPlatformInstallMonitor&) = delete;
  paPlatformInstallMonitor& operator=(const paPlatformInstallMonitor&) = delete;
  ~paPlatformInstallMonitor() override;

  void Start(const paSwitchLookup& switches) override;
  // Closes the monitor and the queue.
  void Stop() override;
  int32_t GetPercentComplete() const override { return m_percent; }
  // True before the start, too: there is nothing being watched.
  bool IsInstallationComplete() const override { return !m_started || m_complete; }
  // False before the start. Once complete, closes what is open and answers
  // true; until then dispatches the waiting progress callbacks.
  bool Update(paTime timeStep) override;

  // For tests of the clean-up.
  bool HasMonitor() const { return m_monitor != nullptr; }
  bool IsRegistered() const { return m_registered; }

 private:
  static void OnProgressChanged(void* context, platform::gdk::PackageInstallationMonitorHandle monitor);
  void ReadProgress();
  void CloseMonitor();
  void CloseQueue();

  platform::gdk::TaskQueueHandle m_queue = nullptr;
  platform::gdk::PackageInstallationMonitorHandle m_monitor = nullptr;
  bool m_registered = false;
  bool m_started = false;
  bool m_complete = false;
  int32_t m_percent = 0;
};
