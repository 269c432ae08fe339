#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/app/engine_file_systems.h"
#include "engine/core/malloc/out_of_memory_handler.h"
#include "engine/core/runtime/thread.h"

// The one object that owns the running game. The program entry builds it on
// its own stack and initialises it; it observes every engine thread and stops
// the program when memory runs out.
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
  paEngineFileSystems m_fileSystems;
};
