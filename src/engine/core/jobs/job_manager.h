#pragma once

// The job system: a fixed pool of job records (paJobPool), pushed to a queue
// and run by worker threads; the main thread runs queued jobs while it waits.
// A job function is registered by name at static-initialisation time and
// bound to a record by that name. Typical use:
//
//   void paSumBytes_job_(paScope*, paJob*, paJobSlot* inputs, uint32_t, paJobSlot* outputs, uint32_t) {
//     const auto* bytes = static_cast<const uint8_t*>(inputs[0].pointer);
//     uint64_t sum = 0;
//     for (uint32_t i = 0; i < inputs[0].size; ++i) sum += bytes[i];
//     *static_cast<uint64_t*>(outputs[0].pointer) = sum;
//   }
//   PA_REGISTER_JOB(paSumBytes_job_);
//
//   paJobRegistry::Build();                    // once, at start-up, on the main thread
//   paJobPool pool(4);                         // four workers
//   paJob* job = pool.AllocJob("sum");
//   if (!job->Bind("paSumBytes_job_")) ...     // not registered: the record would run nothing
//   job->AddInput(data, size);
//   job->AddOutput(&sum, sizeof(sum));
//   pool.GetManager()->PushJob(*pool.GetQueue(), job, 0);  // tag 0: no ordering
//   pool.WaitAndFreeJob(job);                  // sum is ready
//
// Tags (1 to 15, from AllocateTag) order jobs: PushReleaseTag puts a fence
// behind which later jobs of those tags wait for the earlier ones.


#include <atomic>
#include <cstdint>
#include <mutex>

#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_queue.h"
#include "engine/core/jobs/job_ring.h"
#include "platform/windows/event.h"

class paJobManager;
class paScope;
class paThread;

// A 32-bit atomic counter alone on its own 128-byte line.
struct alignas(128) paJobCounter {
  std::atomic<int32_t> value{0};
};

// One worker thread: waits for the dispatcher, a wake-up or the quit event,
// then runs jobs from the run ring until it is empty, and keeps polling for a
// short spin window before it sleeps again.
class paJobWorker {
 public:
  static constexpr uint64_t kSpinMicroseconds = 50;
  static constexpr uint32_t kScratchBytes = 0x500000;
  static constexpr int32_t kStackBytes = 0x40000;

  uint64_t GetSpinWindow() const { return m_spinWindow; }
  int32_t GetIndex() const { return m_index; }
  uint32_t GetScratchBytes() const { return m_scratchBytes; }
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
  const char* GetName() const { return m_name; }
  uint32_t GetThreadId() const;
  // The worker's scratch arena, [start, start + GetScratchBytes()); null
  // before the thread has made it and after it ends.
  const uint8_t* GetArena() const { return m_arena.load(std::memory_order_acquire); }

 private:
  friend class paJobManager;

  static void ThreadEntry(void* worker);
  void Run();

  uint64_t m_spinWindow = kSpinMicroseconds;
  paThread* m_thread = nullptr;
  paJobManager* m_manager = nullptr;
  int32_t m_index = 0;
  uint32_t m_scratchBytes = kScratchBytes;
  std::atomic<bool> m_running{false};
  std::atomic<const uint8_t*> m_arena{nullptr};
  char m_name[40] = {};
};

// Moves pushed jobs, in push order and subject to tag fences, from the
// incoming ring to the run ring, from which the workers (and the main thread
// while it waits) take and run them.
//
// Entries of the incoming ring and the pending list:
//   {record, tag 0..15}            one job
//   {batch, tag | kBatchBit}       every record of a batch, under the tag
//   {kFenceMarker, tag mask}       a fence
//   {null, -}                      an entry already handed on (pending list)
class paJobManager {
 public:
  static constexpr int32_t kRingCapacity = 8192;
  static constexpr int32_t kPendingCapacity = 16384;
  static constexpr int32_t kTagCount = 16;
  static constexpr int32_t kMaxWorkers = 32;
  static constexpr uint32_t kBatchBit = 0x80000000u;
  // The pointer of a fence entry.
  static inline void* const kFenceMarker = reinterpret_cast<void*>(uintptr_t{1});
  static constexpr int32_t kPushWaitMicroseconds = 5'000'000;

  // Starts `workerCount` workers (1 to 32; anything else stops the program).
  explicit paJobManager(int32_t workerCount);
  // Shuts down when that has not been done.
  ~paJobManager();
  paJobManager(const paJobManager&) = delete;
  paJobManager& operator=(const paJobManager&) = delete;

  // Stops and joins the workers and frees everything; jobs not yet run are
  // dropped. Harmless when repeated.
  void Shutdown();

  // A free tag 1 to 15 of the queue, now allocated; none free stops the
  // program.
  static int32_t AllocateTag(paJobQueue& queue);
  // Whether a tag of the queue is free now (AllocateTag would find one unless
  // another thread takes it first).
  static bool HasFreeTag(const paJobQueue& queue);
  // Tags are 0 to 15; another stops the program.
  void PushJob(paJobQueue& queue, paJob* job, int32_t tag);
  void PushJobBatch(paJobQueue& queue, paJobBatch* batch, int32_t tag);
  // A fence: later jobs of the tags in `mask` wait until every earlier job of
  // those tags has finished.
  void PushReleaseTag(paJobQueue& queue, uint32_t mask);
  // A job that frees the tag (1 to 15) when it runs, after every earlier job
  // of the tag when pushed behind a fence. The caller waits for and frees it.
  paJob* PushTagRelease(paJobQueue& queue, int32_t tag, const char* name);
  // A job that does nothing, to wait on.
  paJob* PushNotifyJob(paJobQueue& queue, int32_t tag, const char* name);

  // Entries the incoming ring can take now before a push would stop the
  // program (exact while no other thread pushes). Pushes are handed on by
  // the dispatcher, so a producer that never lets it run fills the ring.
  int32_t GetIncomingRoom() const { return static_cast<int32_t>(m_incoming->GetFreeCount()); }

  // One pass of the dispatcher; returns at once when another thread is in it.
  void Dispatch();

  // Runs one entry of the run ring, when there is one, in a scope nested in
  // `parent` (or in the scope of the job this thread is running). The main
  // thread's help while it waits.
  bool RunOne(paScope& parent, const char* scopeName);

  int32_t GetWorkerCount() const { return m_workerCount; }
  const paJobWorker& GetWorker(int32_t index) const { return m_workers[index]; }
  bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
  int32_t GetTagCount(int32_t tag) const { return m_tagCounters[tag].value.load(std::memory_order_acquire); }
  // Entries waiting in the pending list (read under the dispatcher lock).
  int32_t GetPendingCount();

 private:
  friend class paJobWorker;

  paJob* PushSignalJob(paJobQueue& queue, int32_t tag, const char* name, int64_t raise);
  void PushIncoming(const paJobRingEntry& entry);
  void DispatchPass(int32_t& remaining, int32_t& next, bool& first);
  enum class HandOnResult { Handed, Empty, NoRoom };
  // Hands one pending job or batch to the run ring; an empty batch hands on
  // nothing; a run ring without room for it takes nothing yet.
  HandOnResult HandOn(const paJobRingEntry& entry, int32_t& remaining, int32_t& next, bool& first);
  void Execute(const paJobRingEntry& entry, paScope& parent, const char* scopeName);
  void WakeWorkers(int32_t count, int32_t& next);

  paJobWorker* m_workers = nullptr;
  int32_t m_workerCount = 0;
  int32_t m_ringCapacity = kRingCapacity;
  paJobRing* m_incoming = nullptr;
  paJobRing* m_run = nullptr;

  // Touched only under the dispatcher lock.
  paJobRingEntry* m_pending = nullptr;
  uint32_t m_pendingStart = 0;
  uint32_t m_pendingEnd = 0;

  std::atomic<bool> m_running{false};
  std::atomic<bool> m_quitting{false};
  paJobCounter* m_tagCounters = nullptr;
  // [0] incoming wake, [1] run wake.
  paJobCounter* m_wakeCounters = nullptr;
  std::recursive_mutex m_dispatchLock;

  // [0] dispatcher (auto-reset), [1] quit (manual-reset), [2 + i] wake of
  // worker i (auto-reset).
  platform::EventHandle* m_events = nullptr;
  int32_t m_eventCount = 0;
};

// The job that frees a tag: when its first parameter, as a signed 32-bit
// value, is positive, it exchanges 0 into the 32-bit integer its first output
// points at; otherwise it does nothing.
void paJobRaiseSignal_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount,
                           paJobSlot* outputs, uint32_t outputCount);
