#include "engine/assets/platform/platform_install_monitor.h"

namespace gdk = platform::gdk;

paPlatformInstallMonitor::~paPlatformInstallMonitor() {
  // The owner stops it first; closing here keeps a forgotten stop from
  // leaving callbacks pointing at a freed object.
  CloseMonitor();
  CloseQueue();
}

void paPlatformInstallMonitor::Start(const paSwitchLookup& /*switches*/) {
  m_started = true;
  if (!gdk::Succeeded(gdk::CreateTaskQueue(gdk::TaskQueueMode::ThreadPool, gdk::TaskQueueMode::Manual, &m_queue))) {
    m_queue = nullptr;
  }

  // A failed look-up leaves the identifier empty, which names no package:
  // the monitor creation below then fails and the installation counts as
  // complete.
  char identifier[kPackageIdentifierBufferSize] = {};
  (void)gdk::GetCurrentProcessPackageIdentifier(kPackageIdentifierBufferSize, identifier);

  const gdk::PackageChunkSelector chunks[2] = {gdk::PackageChunkSelector::Chunk(kWatchedChunkIds[0]),
                                               gdk::PackageChunkSelector::Chunk(kWatchedChunkIds[1])};
  if (!gdk::Succeeded(gdk::CreatePackageInstallationMonitor(identifier, 2, chunks, kMinimumUpdateIntervalMs, m_queue,
                                                            &m_monitor))) {
    m_monitor = nullptr;
  }

  if (m_monitor) {
    m_registered = true;
    gdk::PackageRegistrationToken token = 0;
    if (!gdk::Succeeded(gdk::RegisterPackageInstallationProgressChanged(m_monitor, this, &OnProgressChanged, &token))) {
      // Nothing would ever report progress: the monitor goes, and the
      // installation stays incomplete at 0 percent.
      CloseMonitor();
    }
  } else {
    m_complete = true;
    CloseQueue();
  }
}

void paPlatformInstallMonitor::Stop() {
  if (!m_started) return;
  CloseMonitor();
  CloseQueue();
  m_started = false;
}

bool paPlatformInstallMonitor::Update(paTime /*timeStep*/) {
  if (!m_started) return false;
  if (m_complete) {
    CloseMonitor();
    CloseQueue();
    return true;
  }
  for (int32_t i = 0; i < kMaxDispatchesPerUpdate; ++i) {
    if (!gdk::DispatchTaskQueue(m_queue, gdk::TaskQueuePort::Completion, 0)) break;
  }
  return m_complete;
}

void paPlatformInstallMonitor::OnProgressChanged(void* context, gdk::PackageInstallationMonitorHandle /*monitor*/) {
  static_cast<paPlatformInstallMonitor*>(context)->ReadProgress();
}

void paPlatformInstallMonitor::ReadProgress() {
  gdk::PackageInstallationProgress progress;
  gdk::GetPackageInstallationProgress(m_monitor, &progress);
  if (progress.installedBytes == progress.totalBytes) {
    m_percent = 100;
  } else {
    // The platform's bytes are outside data: a count past the total is held
    // to 100 rather than converted out of the integer's range.
    const double percent = 100.0 / static_cast<double>(progress.totalBytes) * static_cast<double>(progress.installedBytes);
    m_percent = percent >= 100.0 ? 100 : static_cast<int32_t>(percent);
  }
  if (progress.completed && m_percent == 100) {
    m_complete = true;
    CloseMonitor();
  } else {
    m_complete = false;
  }
}

void paPlatformInstallMonitor::CloseMonitor() {
  if (m_monitor) gdk::ClosePackageInstallationMonitor(m_monitor);
  m_monitor = nullptr;
  m_registered = false;
}

void paPlatformInstallMonitor::CloseQueue() {
  if (m_queue) gdk::CloseTaskQueue(m_queue);
  m_queue = nullptr;
}
