#include "engine/app/entry.h"

#include "engine/app/game_engine.h"
#include "engine/app/job_worker_count.h"
#include "engine/core/malloc/heap_manager.h"
#include "engine/core/runtime/thread.h"
#include "engine/core/runtime/time.h"
#include "platform/windows/system_info.h"

namespace {

constexpr int32_t kInitThreadStack = 512 * 1024;

// Start-up work that runs off the main thread; the engine's later start-up
// steps run here.
void RunInitThread(void*) {}

}  // namespace

int WinMain() {
  // Before anything else reads the clock.
  paTime::InitialiseTimeBase();
  [[maybe_unused]] const int32_t jobWorkers =
      paDecideJobWorkerCount(platform::GetProcessorCount(), nullptr);

  paGameEngine engine;
  if (!engine.Initialise()) return -1;

  paHeapManager::Get();  // the address region is reserved before anything runs
  auto* initThread = new paThread(RunInitThread, "InitThread", kInitThreadStack);
  if (initThread->Start() < 0) {
    paThread::Delete(initThread);
    return -1;
  }
  paThread::Delete(initThread);
  return 0;
}
