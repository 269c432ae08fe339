#include "engine/app/game_engine.h"

#include "engine/app/fatal_error_handler.h"
#include "engine/assets/platform/event_stream.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/malloc/heap_manager.h"
#include "platform/windows/thread.h"

paGameEngine::paGameEngine() { paThreadObserver::Install(this); }

namespace {

constexpr int32_t kInitThreadStack = 512 * 1024;

// Window messages the engine handles, as event kinds.
constexpr uint32_t kEventQuit = 18;
constexpr uint32_t kEventActivateApp = 28;
constexpr uint32_t kEventInputMethodContext = 641;

// The start-up work that runs off the main thread; the later start-up steps
// run here.
void RunInitThread(void*) {}

}  // namespace

paGameEngine::~paGameEngine() {
  if (m_initThread) paThread::Delete(m_initThread);
  if (paThreadObserver::GetInstalled() == this) paThreadObserver::Install(nullptr);
  paHeapManager& heaps = paHeapManager::Get();
  if (heaps.GetOutOfMemoryHandler() == this) heaps.SetOutOfMemoryHandler(nullptr);
}

bool paGameEngine::Initialise() {
  paInstallFatalErrorHandlers();
  m_mainThreadId.store(platform::GetCurrentThreadId(), std::memory_order_release);
  // The job pool's waits compare against it.
  paSetMainThreadId(m_mainThreadId.load(std::memory_order_relaxed));
  paHeapManager::Get().SetOutOfMemoryHandler(this);
  return true;
}

void paGameEngine::OnOutOfMemory(paHeap*, size_t) {
  // The scripts' call stack would be reported here; this build has none.
  paGatherScriptCallstack();
  paHeapManager::Get().StopOutOfMemory();
}

bool paGameEngine::Initialise(paEnvironment& switches, int32_t jobWorkerCount, CSystemEventManager& events,
                              const CIGameConstants& constants) {
  if (!Initialise()) return false;
  m_switches = &switches;
  m_jobWorkerCount = jobWorkerCount;
  m_events = &events;
  m_constants = &constants;
  // The address region is reserved before any other thread runs.
  paHeapManager::Get();
  m_initThread = new paThread(RunInitThread, "InitThread", kInitThreadStack);
  if (m_initThread->Start() < 0) {
    paThread::Delete(m_initThread);
    m_initThread = nullptr;
    return false;
  }
  return true;
}

bool paGameEngine::Tick() {
  if (m_initThread) {
    if (m_initThread->GetState() != paThreadState::Finished) {
      // A start-up frame: nothing to draw yet; give the thread the processor.
      platform::Sleep(0);
      return true;
    }
    paThread::Delete(m_initThread);
    m_initThread = nullptr;
  }
  // One frame. No state has been entered, and a frame without a current
  // state quits.
  RequestQuit();
  return !m_quitRequested;
}

int32_t paGameEngine::Shutdown() {
  if (m_initThread) {
    paThread::Delete(m_initThread);
    m_initThread = nullptr;
  }
  return 0;
}

void paGameEngine::HandleSystemEvent(uint64_t, uint32_t event, void* context, paMemorySerialiser& reader) {
  auto* engine = static_cast<paGameEngine*>(context);
  switch (event) {
    case kEventQuit:
      engine->RequestQuit();
      break;
    case kEventActivateApp: {
      platform::WindowMessage message;
      if (!paEventStream::SerialiseMessage(reader, message)) break;
      if (message.wParam != 0) {
        engine->OnResume();
      } else {
        engine->OnSuspend();
      }
      break;
    }
    case kEventInputMethodContext: {
      platform::WindowMessage message;
      if (!paEventStream::SerialiseMessage(reader, message)) break;
      platform::DefWindowProc(message.window, message.message, message.wParam, 0);
      break;
    }
    default:
      break;
  }
}
