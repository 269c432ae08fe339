#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/app/engine_file_systems.h"
#include "engine/app/engine_services.h"
#include "engine/app/frame_timer.h"
#include "engine/app/game_engine_object.h"
#include "engine/app/startup_services.h"
#include "engine/app/window.h"
#include "engine/core/runtime/scope.h"
#include "engine/core/malloc/out_of_memory_handler.h"
#include "engine/core/runtime/thread.h"

// The one object that owns the running game: its services, the per-frame
// arena, the state machine whose current state runs the game's logic, the
// frame timer and the flags that decide when the program ends. The program
// entry builds it on its own stack, initialises it, ticks it until the tick
// answers false and shuts it down; it observes every engine thread and stops
// the program when memory runs out.
//
//   paGameEngine engine;
//   engine.Initialise(switches, workers, events, constants);
//   while (engine.Tick()) {}          // start-up frames, then frames
//   engine.Shutdown();
//
// Service members are null until start-up makes them, and null again once
// shut-down has destroyed them; the frame and shut-down skip null ones.
class CAsyncFileSystem;
class CIGameConstants;
class CStreamingInstallManager;
class CSystemEventManager;
class paAssetManager;
class paAssetNotifier;
class paLuaScriptHost;
class paEnvironment;
class paMemorySerialiser;
class paThread;

class paGameEngine : public paThreadObserver, public paOutOfMemoryHandler {
 public:
  // Installs the engine as the process-wide thread observer.
  paGameEngine();
  ~paGameEngine() override;
  paGameEngine(const paGameEngine&) = delete;
  paGameEngine& operator=(const paGameEngine&) = delete;

  // Installs the fatal-error hook and the unhandled-exception handler, records
  // the calling thread as the main thread, and installs the engine as the
  // heaps' out-of-memory handler. Returns whether start-up can go on.
  bool Initialise();

  // The start-up the program entry runs: Initialise, then keeps the switch
  // table, the job-worker count, the handler table and the title constants
  // (all owned by the entry and outliving the engine) and starts the thread
  // "InitThread". Returns whether start-up can go on.
  bool Initialise(paEnvironment& switches, int32_t jobWorkerCount, CSystemEventManager& events,
                  const CIGameConstants& constants);

  // One turn of the main loop: rewinds the frame arena; while "InitThread"
  // runs, a start-up frame; once it has finished (and loads are idle, or
  // quitting was asked), joins it and finishes start-up; then one frame per
  // tick until quitting is asked. Answers true while "InitThread" exists,
  // then false once the quit request or the process-wide quit flag is set.
  bool Tick();

  // Tears down what start-up brought up (joining "InitThread" when it still
  // runs, clearing the current state) and answers the exit code: 0.
  int32_t Shutdown();

  // The engine's interface to the program and the window.
  void RequestQuit() {
    m_quitRequested = true;
    m_inputFocus = false;
  }
  void OnDeviceChange();
  void OnSuspend();
  void OnResume();
  void SetInputFocus(bool focus);
  void DropInput();
  void SetResourceConstrained(bool constrained) { m_resourceConstrained = constrained; }

  // The end of start-up (the first state is entered by the caller).
  void FinishStartup() { m_startupFinished = true; }
  // One frame, in its fixed order.
  void RunFrame();
  // The loading step of a frame: assets within the budget, then the
  // resource managers and the hand-over of finished loads.
  void UpdateServices();

  static void HandleSystemEvent(uint64_t kind, uint32_t event, void* engine, paMemorySerialiser& reader);

  bool IsQuitRequested() const { return m_quitRequested; }
  bool IsStartupFinished() const { return m_startupFinished; }
  bool HasInputFocus() const { return m_inputFocus; }
  bool IsResourceConstrained() const { return m_resourceConstrained; }
  bool IsInstallComplete() const { return m_installComplete; }
  paTime GetFrameStart() const { return m_frameStart; }
  paTime GetFrameEnd() const { return m_frameEnd; }
  // Microseconds; 0 for no frame-rate cap.
  int64_t GetFramePeriod() const { return m_framePeriod; }
  void SetFrameRateCap(int32_t framesPerSecond) { m_framePeriod = framesPerSecond > 0 ? 1'000'000 / framesPerSecond : 0; }
  // Armed by the scripts' "quitAfter"; the frame counts it down.
  void SetQuitCountdown(paTime countdown) { m_quitCountdown = countdown; }
  paTime GetQuitCountdown() const { return m_quitCountdown; }
  void RequestFullCollection() { m_fullCollectionRequested = true; }
  int32_t GetFullCollectionCount() const { return m_fullCollectionCount; }
  void SetOffline(bool offline) { m_offline = offline; }
  void SetHudFlags(bool screenshotBuild, bool noHud) {
    m_screenshotBuild = screenshotBuild;
    m_noHud = noHud;
  }
  bool IsSuspended() const { return m_suspended; }
  int32_t GetDeviceChangeCount() const { return m_deviceChangeCount; }
  int32_t GetJobWorkerCount() const { return m_jobWorkerCount; }
  paEnvironment* GetSwitches() const { return m_switches; }
  // The game window; null until start-up makes one.
  CWindow* GetWindow() const { return m_window; }
  void SetWindow(CWindow* window) { m_window = window; }
  void SetSwitches(paEnvironment* switches) { m_switches = switches; }
  void SetEvents(CSystemEventManager* events) { m_events = events; }

  // The engine's Lua face and its state machine.
  CGameEngine& GetLuaObject() { return m_luaObject; }
  CStateMachine& GetStateMachine() { return m_luaObject.GetStateMachine(); }
  CFrameTimer& GetFrameTimer() { return m_frameTimer; }
  paScope& GetFrameArena() { return *m_frameArena; }

  // The service slots (start-up fills them; tests may).
  paEngineServices& GetServices() { return m_services; }
  void SetAssetServices(paAssetManager* manager, paAssetNotifier* notifier) {
    m_assetManager = manager;
    m_assetNotifier = notifier;
  }
  void SetAsyncFileSystem(CAsyncFileSystem* fileSystem) { m_asyncFileSystem = fileSystem; }
  void SetStreamingInstall(CStreamingInstallManager* manager) { m_streamingInstall = manager; }
  void SetScriptHost(paLuaScriptHost* host) { m_scriptHost = host; }

  void OnThreadBegin() override {}
  void OnThreadEnd() override {}

  // Builds the scripts' call-stack text, then stops through the heap
  // manager's out-of-memory stop. Never returns.
  [[noreturn]] void OnOutOfMemory(paHeap* heap, size_t size) override;

  uint32_t GetMainThreadId() const { return m_mainThreadId.load(std::memory_order_acquire); }

  // The file systems of the run, made by StartFileSystems (see
  // engine_file_systems.h) and freed with the engine.
  void StartFileSystems(const paSwitchLookup& switches, paFileService* syncClient,
                        const paString& productName) {
    m_fileSystems.Start(switches, syncClient, productName);
  }
  paEngineFileSystems& GetFileSystems() { return m_fileSystems; }
  // What start-up made and shut-down destroys.
  paStartupServices& GetStartupServices() { return m_startup; }

 private:
  // A start-up frame: the legal screens while they exist.
  void RunStartupFrame();

  std::atomic<uint32_t> m_mainThreadId{0};
  paEnvironment* m_switches = nullptr;
  CSystemEventManager* m_events = nullptr;
  const CIGameConstants* m_constants = nullptr;
  CWindow* m_window = nullptr;
  paThread* m_initThread = nullptr;
  int32_t m_jobWorkerCount = 0;
  int32_t m_deviceChangeCount = 0;

  // The per-frame arena "local" over one block from the Global heap, and
  // the second block, both held for the engine's life.
  uint8_t* m_frameArenaBlock = nullptr;
  paScope* m_frameArena = nullptr;
  uint8_t* m_secondBlock = nullptr;

  CGameEngine m_luaObject;
  CFrameTimer m_frameTimer;
  paEngineServices m_services;
  paAssetManager* m_assetManager = nullptr;
  paAssetNotifier* m_assetNotifier = nullptr;
  CAsyncFileSystem* m_asyncFileSystem = nullptr;
  CStreamingInstallManager* m_streamingInstall = nullptr;
  paLuaScriptHost* m_scriptHost = nullptr;

  paTime m_quitCountdown;
  paTime m_frameStart;
  paTime m_frameEnd;
  paTime m_lastStartupFrame;
  int64_t m_framePeriod = 0;
  int32_t m_fullCollectionCount = 0;
  bool m_fullCollectionRequested = false;
  // Read by "InitThread" while the main thread may set them.
  std::atomic<bool> m_quitRequested{false};
  bool m_startupFinished = false;
  std::atomic<bool> m_inputFocus{false};
  bool m_suspended = false;
  bool m_resourceConstrained = false;
  bool m_installComplete = false;
  bool m_screenshotBuild = false;
  bool m_noHud = false;
  bool m_offline = false;
  // The Lua collection task: marked each frame, run at its end.
  bool m_luaGcPending = false;
  bool m_luaGcDisabled = false;
  paEngineFileSystems m_fileSystems;
  // After the file systems: its blob manager reads through them, so it goes
  // first.
  paStartupServices m_startup;
};
