#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/runtime/time.h"

// What the shell reads of the game window: the flags its window procedure
// raises. The focus flag follows focus gain and loss; the device-change flag
// is raised when the system reports a change of devices (the program entry
// clears it once the engine has been told); the quit-request flag asks the
// entry's loop to request quitting. The window itself (its creation, the
// swap chain and the present) comes with the engine's start-up; until then
// its frame operations do nothing.
class CWindow {
 public:
  virtual ~CWindow() = default;

  // The window's once-a-frame update.
  virtual void Update() {}
  // Presents the frame; answers the time spent presenting. The sync-interval
  // request applies to this present and is then reset to none (-1).
  virtual paTime Present() {
    m_syncIntervalRequest = -1;
    return paTime::Zero();
  }
  virtual void Suspend() {}
  virtual void Resume() {}

  // The sync interval asked for the next present; -1 when none is.
  int32_t GetSyncIntervalRequest() const { return m_syncIntervalRequest; }
  void RequestSyncInterval(int32_t interval) { m_syncIntervalRequest = interval; }

  bool HasFocus() const { return m_focus.load(std::memory_order_relaxed); }
  void SetFocus(bool focus) { m_focus.store(focus, std::memory_order_relaxed); }

  bool IsDeviceChangePending() const { return m_deviceChange.load(std::memory_order_relaxed); }
  void RaiseDeviceChange() { m_deviceChange.store(true, std::memory_order_relaxed); }
  void ClearDeviceChange() { m_deviceChange.store(false, std::memory_order_relaxed); }

  bool IsQuitRequested() const { return m_quitRequest.load(std::memory_order_relaxed); }
  void RaiseQuitRequest() { m_quitRequest.store(true, std::memory_order_relaxed); }

 private:
  std::atomic<bool> m_focus{true};
  std::atomic<bool> m_deviceChange{false};
  std::atomic<bool> m_quitRequest{false};
  int32_t m_syncIntervalRequest = -1;
};
