#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/app/engine_services.h"
#include "engine/input/input_device_enumeration.h"
#include "engine/input/input_device_list.h"
#include "platform/windows/window_messages.h"

class CSystemEventManager;
class paThread;

// The owner of every input device of the run and of "InputThread".
//
//   paInputDeviceManager devices(window, &handlers, &paFindInputDevices);
//   // "InputThread": Poll on every device, then 5 ms of sleep, until shut-down
//   devices.LatchAll();            // the frame's input step (main thread)
//   devices.DropInput();           // a frame without focus
//
// The list is filled once, under the list mutex, by the finder; it never
// changes until the destructor, which stops and joins the thread first and
// then destroys the devices. So the main thread's latch, drop and refresh
// walk the list without the mutex; only "InputThread" and the construction
// and destruction take it.
class paInputDeviceManager final : public paIEngineService {
 public:
  // Finds the devices under the list mutex, then starts "InputThread"
  // unless told not to (tests drive PollAll themselves).
  paInputDeviceManager(platform::WindowHandle window, CSystemEventManager* handlers, paInputDeviceFinder finder,
                       bool startThread = true);
  // Stops and joins "InputThread", destroys every device under the list
  // mutex and increases the change index.
  ~paInputDeviceManager() override;
  paInputDeviceManager(const paInputDeviceManager&) = delete;
  paInputDeviceManager& operator=(const paInputDeviceManager&) = delete;

  // DropInput, InputLatch and DeviceChange.
  void OnFrame(paFrameCall call, const paFrameContext& frame) override;

  // ClearChannels then ClearEvents on every device, in list order.
  void DropInput();
  // Latch on every device in list order; when input is killed, every device
  // is then left without values or events.
  void LatchAll();
  void RefreshConnectionStatus();
  // One pass of "InputThread" on the calling thread: Poll on every device
  // under the list mutex.
  void PollAll(int64_t elapsedMicroseconds);

  const paInputDeviceList& GetDeviceList() const { return m_list; }
  bool IsThreadRunning() const { return m_thread != nullptr; }

 private:
  static void ThreadMain(void* manager);

  paInputDeviceList m_list;
  platform::WindowHandle m_window;
  CSystemEventManager* m_handlers;
  std::recursive_mutex m_listMutex;
  paThread* m_thread = nullptr;
  std::atomic<bool> m_running{false};
};
