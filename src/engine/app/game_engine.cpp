#include "engine/app/game_engine.h"

#include "engine/app/fatal_error_handler.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/malloc/heap_manager.h"
#include "platform/windows/thread.h"

paGameEngine::paGameEngine() { paThreadObserver::Install(this); }

paGameEngine::~paGameEngine() {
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
