#include "engine/app/game_engine.h"

#include <lua.hpp>
#include <new>

#include "engine/app/build_types.h"
#include "engine/app/engine_shutdown.h"
#include "engine/app/environment.h"
#include "engine/app/fatal_error_handler.h"
#include "engine/app/finish_startup.h"
#include "engine/app/init_thread_startup.h"
#include "engine/app/main_thread_startup.h"
#include "engine/app/quit_flag.h"
#include "engine/assets/asset_manager.h"
#include "engine/assets/asset_notifier.h"
#include "engine/assets/platform/event_stream.h"
#include "engine/assets/platform/streaming_install_manager.h"
#include "engine/assets/platform/window_message_pump.h"
#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/steam.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/luabind/lua_runtime.h"
#include "platform/windows/thread.h"

namespace {

constexpr int32_t kInitThreadStack = 512 * 1024;
constexpr int32_t kFrameArenaBytes = 22 * 1024 * 1024;
constexpr size_t kSecondBlockBytes = 32 * 1024 * 1024;
// Loading budgets: start-up frames, and frames (less with no vertical sync).
constexpr paTime kStartupUpdateBudget = paTime(10'000);
constexpr paTime kStartupBindBudget = paTime(100'000);
constexpr paTime kFrameLoadingBudget = paTime(25'000);
constexpr paTime kUnsyncedLoadingBudget = paTime(10'000);

void Call(paIEngineService* service, paFrameCall call, const paFrameContext& frame) {
  if (service) service->OnFrame(call, frame);
}

bool IsIdle(const paIEngineService* service) { return !service || service->IsIdle(); }

// Window messages the engine handles, as event kinds.
constexpr uint32_t kEventQuit = 18;
constexpr uint32_t kEventActivateApp = 28;
constexpr uint32_t kEventInputMethodContext = 641;

}  // namespace

paGameEngine::paGameEngine() {
  paThreadObserver::Install(this);
  // The arena's view sits right after its buffer, as the scope expects.
  paHeap* global = paHeapManager::Get().GetGlobalHeap();
  m_frameArenaBlock = static_cast<uint8_t*>(global->Alloc(kFrameArenaBytes + sizeof(paScopeView) + sizeof(paScope), 16));
  auto* view = reinterpret_cast<paScopeView*>(m_frameArenaBlock + kFrameArenaBytes);
  m_frameArena = new (m_frameArenaBlock + kFrameArenaBytes + sizeof(paScopeView))
      paScope(view, kFrameArenaBytes, paScope::kLocalName);
  m_secondBlock = static_cast<uint8_t*>(global->Alloc(kSecondBlockBytes, 16));
}

paGameEngine::~paGameEngine() {
  if (m_initThread) paThread::Delete(m_initThread);
  GetStateMachine().ClearState(&m_luaObject);
  m_frameArena->~paScope();
  paHeap::Free(m_frameArenaBlock);
  paHeap::Free(m_secondBlock);
  if (paThreadObserver::GetInstalled() == this) paThreadObserver::Install(nullptr);
  paHeapManager& heaps = paHeapManager::Get();
  if (heaps.GetOutOfMemoryHandler() == this) heaps.SetOutOfMemoryHandler(nullptr);
}

bool paGameEngine::Initialise() {
  paInstallFatalErrorHandlers();
  paClearQuitFlag();
  m_quitRequested = false;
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
  if (!paRunMainThreadStartup(*this, constants, &events, m_startup)) return false;
  m_initThread = new paThread(&paInitThreadMain, "InitThread", kInitThreadStack, this);
  if (m_initThread->Start() < 0) {
    paThread::Delete(m_initThread);
    m_initThread = nullptr;
    return false;
  }
  return true;
}

bool paGameEngine::Tick() {
  m_frameArena->Reset();
  if (m_initThread && m_initThread->GetState() == paThreadState::Finished) {
    m_mainThreadId.store(platform::GetCurrentThreadId(), std::memory_order_release);
    paSetMainThreadId(m_mainThreadId.load(std::memory_order_relaxed));
    bool finish = m_quitRequested;
    if (!finish) {
      UpdateServices();
      finish = (!m_assetNotifier || m_assetNotifier->GetPendingLoadCount() == 0) &&
               (!m_assetManager || !m_assetManager->HasPendingLoads()) && IsIdle(m_services.uiRenderAide);
    }
    if (finish) {
      paThread::Delete(m_initThread);
      m_initThread = nullptr;
      paFinishStartup(*this, m_startup);
    }
  }
  if (!m_startupFinished) {
    RunStartupFrame();
    if (m_events) paWindowMessagePump(*m_events);
  } else if (m_quitRequested || paIsQuitFlagSet()) {
    if (m_events) paWindowMessagePump(*m_events);
  } else {
    RunFrame();
  }
  if (m_initThread) return true;
  return !(m_quitRequested || paIsQuitFlagSet());
}

void paGameEngine::RunStartupFrame() {
  if (!m_services.legalScreens) {
    // Nothing to show yet: give "InitThread" the processor.
    platform::Sleep(0);
    return;
  }
  const paTime now = paTime::CurrentTime();
  paFrameContext frame;
  frame.realTimeStep = m_lastStartupFrame == paTime::Zero() ? paTime::Zero() : now - m_lastStartupFrame;
  m_lastStartupFrame = now;
  if (m_assetManager) {
    m_assetManager->Update(kStartupUpdateBudget);
    m_assetManager->RunRenderThreadBinds(kStartupBindBudget);
  }
  Call(m_services.shaderPack, paFrameCall::ShaderUpkeep, frame);
  Call(m_services.shaderPack, paFrameCall::DestroyQueuedMaterials, frame);
  if (m_inputFocus) frame.realTimeStep = paTime::Zero();
  Call(m_services.legalScreens, paFrameCall::LegalScreensRender, frame);
  Call(m_services.hdrOutputPass, paFrameCall::HdrOutput, frame);
  Call(m_services.gpu, paFrameCall::GpuFrameEnd, frame);
  if (m_window) static_cast<void>(m_window->Present());
  platform::Sleep(12);
}

void paGameEngine::UpdateServices() {
  const paTime budget =
      m_window && m_window->GetSyncIntervalRequest() == 0 ? kUnsyncedLoadingBudget : kFrameLoadingBudget;
  if (m_assetManager) {
    m_assetManager->Update(budget);
    m_assetManager->RunRenderThreadBinds(budget);
  }
  paFrameContext frame;
  Call(m_services.textureSwapService, paFrameCall::Update, frame);
  Call(m_services.textureManager, paFrameCall::TextureManagerUpdate, frame);
  Call(m_services.memoryFileSystem, paFrameCall::Update, frame);
  paIEngineService* const managers[] = {m_services.dialogueManager,        m_services.animationManager,
                                        m_services.motionSetManager,       m_services.actionSetManager,
                                        m_services.infoGridManager,        m_services.naturalMovementManager,
                                        m_services.animUnitManager,        m_services.collisionBlobLoader};
  for (paIEngineService* manager : managers) Call(manager, paFrameCall::Update, frame);
  Call(m_services.shaderPackAsset, paFrameCall::RenderingUpkeep, frame);
  Call(m_services.jigglyConfigBlobLoader, paFrameCall::JigglyHandOver, frame);
}

int32_t paGameEngine::Shutdown() {
  // "InitThread" owns its context until it is joined.
  if (m_initThread) {
    paThread::Delete(m_initThread);
    m_initThread = nullptr;
  }
  return paShutdownEngine(*this, m_startup);
}

void paGameEngine::OnDeviceChange() {
  ++m_deviceChangeCount;
  // The input device manager asks every device for its connection again.
  Call(m_services.inputDeviceManager, paFrameCall::DeviceChange, paFrameContext{});
}

void paGameEngine::SetInputFocus(bool focus) {
  m_inputFocus = !m_quitRequested && !paIsQuitFlagSet() && focus;
  DropInput();
}

void paGameEngine::DropInput() {
  if (m_services.inputDeviceManager) m_services.inputDeviceManager->OnFrame(paFrameCall::DropInput, paFrameContext{});
}

void paGameEngine::OnSuspend() {
  const bool kept = m_switches && (m_switches->ArgExists("nosuspend") || m_switches->ArgExists("noFocusPad"));
  m_suspended = !kept;
  if (m_window) m_window->Suspend();
}

void paGameEngine::OnResume() {
  m_suspended = false;
  if (m_window) m_window->Resume();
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
