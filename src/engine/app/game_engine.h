#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/app/engine_file_systems.h"
#include "engine/app/window.h"
#include "engine/core/malloc/out_of_memory_handler.h"
#include "engine/core/runtime/thread.h"

// The one object that owns the running game. The program entry builds it on
// its own stack and initialises it; it observes every engine thread and stops
// the program when memory runs out.
class CIGameConstants;
class CSystemEventManager;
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

  // One turn of the main loop: a start-up frame while "InitThread" runs;
  // once it has finished, the thread is joined and frames run. A frame
  // without a current state asks to quit (nothing sets one yet). Returns
  // false once start-up is over and quitting was requested.
  bool Tick();

  // Tears down what start-up brought up (joining "InitThread" when it still
  // runs) and answers the exit code: 0.
  int32_t Shutdown();

  // The engine's interface to the program and the window.
  void RequestQuit() { m_quitRequested = true; }
  void OnDeviceChange() { ++m_deviceChangeCount; }
  void OnSuspend() { m_suspended = true; }
  void OnResume() { m_suspended = false; }

  // The handler the entry puts in the system-event table (`engine` is the
  // paGameEngine): the quit message (18) requests quitting, application
  // activation (28) resumes for a non-zero wParam and suspends for zero, the
  // input-method context message (641) goes to the default window procedure
  // with an lParam of 0 (so the system shows none of the input method's own
  // windows); other events are ignored.
  static void HandleSystemEvent(uint64_t kind, uint32_t event, void* engine, paMemorySerialiser& reader);

  bool IsQuitRequested() const { return m_quitRequested; }
  bool IsSuspended() const { return m_suspended; }
  int32_t GetDeviceChangeCount() const { return m_deviceChangeCount; }
  int32_t GetJobWorkerCount() const { return m_jobWorkerCount; }
  paEnvironment* GetSwitches() const { return m_switches; }
  // The game window; null until start-up makes one.
  CWindow* GetWindow() const { return m_window; }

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

 private:
  std::atomic<uint32_t> m_mainThreadId{0};
  paEnvironment* m_switches = nullptr;
  CSystemEventManager* m_events = nullptr;
  const CIGameConstants* m_constants = nullptr;
  CWindow* m_window = nullptr;
  paThread* m_initThread = nullptr;
  int32_t m_jobWorkerCount = 0;
  int32_t m_deviceChangeCount = 0;
  bool m_quitRequested = false;
  bool m_suspended = false;
  paEngineFileSystems m_fileSystems;
};
