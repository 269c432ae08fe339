#include "engine/input/input_device_manager.h"

#include "engine/core/runtime/thread.h"
#include "engine/core/runtime/time.h"
#include "engine/input/input_device.h"
#include "engine/input/input_event_ring.h"
#include "engine/input/input_killed.h"
#include "platform/windows/thread.h"

namespace {
constexpr int32_t kInputThreadStack = 64 * 1024;
constexpr uint32_t kPollPeriodMilliseconds = 5;
}  // namespace

paInputDeviceManager::paInputDeviceManager(platform::WindowHandle window, CSystemEventManager* handlers,
                                           paInputDeviceFinder finder, bool startThread)
    : m_window(window), m_handlers(handlers) {
  std::lock_guard<std::recursive_mutex> guard(m_listMutex);
  if (finder != nullptr) finder(m_list, m_window, m_handlers);
  if (!startThread) return;
  m_running.store(true, std::memory_order_release);
  m_thread = new paThread(&ThreadMain, "InputThread", kInputThreadStack, this);
  if (m_thread->Start() != 1) {
    // No thread: the devices stay, unpolled; every query then reads rest.
    m_running.store(false, std::memory_order_release);
    paThread::Delete(m_thread);
    m_thread = nullptr;
  }
}

paInputDeviceManager::~paInputDeviceManager() {
  m_running.store(false, std::memory_order_release);
  if (m_thread != nullptr) {
    paThread::Delete(m_thread);
    m_thread = nullptr;
  }
  std::lock_guard<std::recursive_mutex> guard(m_listMutex);
  for (int32_t i = 0; i < m_list.count; ++i) {
    delete m_list.items[i];
    m_list.items[i] = nullptr;
  }
  m_list.count = 0;
  ++m_list.changeIndex;
}

void paInputDeviceManager::OnFrame(paFrameCall call, const paFrameContext& /*frame*/) {
  switch (call) {
    case paFrameCall::DropInput:
      DropInput();
      break;
    case paFrameCall::InputLatch:
      LatchAll();
      break;
    case paFrameCall::DeviceChange:
      RefreshConnectionStatus();
      break;
    default:
      break;
  }
}

void paInputDeviceManager::DropInput() {
  for (int32_t i = 0; i < m_list.count; ++i) {
    m_list.items[i]->ClearChannels();
    m_list.items[i]->ClearEvents();
  }
}

void paInputDeviceManager::LatchAll() {
  for (int32_t i = 0; i < m_list.count; ++i) m_list.items[i]->Latch();
  // Killed input still drains the rings, so that nothing old surfaces if
  // a test brings input back.
  if (paIsInputKilled()) DropInput();
}

void paInputDeviceManager::RefreshConnectionStatus() {
  for (int32_t i = 0; i < m_list.count; ++i) m_list.items[i]->RefreshConnectionStatus();
}

void paInputDeviceManager::PollAll(int64_t elapsedMicroseconds) {
  std::lock_guard<std::recursive_mutex> guard(m_listMutex);
  for (int32_t i = 0; i < m_list.count; ++i) m_list.items[i]->Poll(elapsedMicroseconds);
}

void paInputDeviceManager::ThreadMain(void* argument) {
  auto* manager = static_cast<paInputDeviceManager*>(argument);
  // A full ring stops waiting for the main thread once shut-down begins.
  paInputEventRing::SetProducerRunningFlag(&manager->m_running);
  paTime previous = paTime::CurrentTime();
  while (manager->m_running.load(std::memory_order_acquire)) {
    const paTime now = paTime::CurrentTime();
    manager->PollAll((now - previous).GetMicroseconds());
    previous = now;
    platform::Sleep(kPollPeriodMilliseconds);
  }
  paInputEventRing::SetProducerRunningFlag(nullptr);
}
