#pragma once

#include <atomic>
#include <cstdint>

#include "engine/core/jobs/job.h"
#include "engine/core/jobs/job_queue.h"
#include "engine/core/jobs/job_ring.h"
#include "engine/core/runtime/scope.h"

// The fixed pool of job records, the default queue and its manager. Records
// are allocated (completion word 2), pushed, waited for and given back; the
// main thread never idles while it waits, it runs queued jobs itself.
class paJobPool final : public paJobRecordSource {
 public:
  static constexpr int32_t kCapacity = 8192;
  static constexpr uint32_t kMainScopeBytes = 0x500000;

  // Makes the records, the free ring (indices 0 to 8191 in order), the main
  // job scope, and the default queue with a manager of `workerCount` workers.
  explicit paJobPool(int32_t workerCount);
  // Shuts down when that has not been done, then frees everything.
  ~paJobPool();
  paJobPool(const paJobPool&) = delete;
  paJobPool& operator=(const paJobPool&) = delete;

  // Disables the queue (later pushes are ignored), stops the workers, and
  // frees the manager and the queue. Harmless when repeated.
  void Shutdown();

  // A zeroed record with completion word 2. `name` labels the caller's
  // purpose and is not stored. An exhausted pool stops the program.
  [[nodiscard]] paJob* AllocJob(const char* name) override;
  // The same for callers that must not stop (scripts): null when every
  // record is live, nothing changed.
  [[nodiscard]] paJob* TryAllocJob(const char* name);
  // Records not handed out now (a snapshot while other threads allocate).
  int32_t GetFreeRecordCount() const override;
  // Returns when the record is not queued or running. The main thread runs
  // queued jobs meanwhile; other threads yield.
  void WaitForJob(paJob* job);
  // One attempt of the main thread to help: runs one job from the run ring,
  // or runs the dispatcher once when the ring is empty.
  void StealJob();
  // Waits, then gives the record back. A record that is not the pool's, or
  // one already given back, stops the program.
  void WaitAndFreeJob(paJob* job);

  // A batch of `count` records (0 to the ring capacity), each as AllocJob
  // makes it; `inFlight` is added to the in-flight count until the batch is
  // freed.
  [[nodiscard]] paJobBatch* AllocJobBatch(int32_t count, int32_t inFlight);
  // Waits for every record that was pushed on its own, then frees the block.
  // A pushed batch's owner first waits for the job pushed behind its fence.
  void WaitAndFreeBatch(paJobBatch* batch);

  paJobQueue* GetQueue() { return m_queue; }
  paJobManager* GetManager() { return m_queue ? m_queue->manager : nullptr; }
  int32_t GetInFlightCount() const { return m_inFlight.load(std::memory_order_acquire); }
  bool IsShutDown() const { return m_shutDown; }
  paScope& GetMainJobScope() { return m_mainScope; }
  const uint8_t* GetMainArena() const { return m_mainArena.start; }
  // Whether `job` is one of the pool's records.
  bool OwnsRecord(const paJob* job) const;

 private:
  // The main job scope's arena: the buffer, then the scope's view. Declared
  // before the scope, so it is freed after the scope has ended.
  struct Arena {
    explicit Arena(uint32_t bytes);
    ~Arena();
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    paScopeView* View() const { return reinterpret_cast<paScopeView*>(start + bytes); }
    uint8_t* start;
    uint32_t bytes;
  };

  static void InitRecord(paJob* job);
  void Help(bool mainThread);

  Arena m_mainArena;
  paScope m_mainScope;
  paJobQueue* m_queue = nullptr;
  int32_t m_capacity = kCapacity;
  std::atomic<int32_t> m_inFlight{0};
  paJob* m_records = nullptr;
  paJobIndexRing* m_freeRing = nullptr;
  bool m_shutDown = false;
};

// The script-facing group of jobs under one tag: allocate the tag, push the
// work under it, push the tag's release behind a fence, wait.
class CJobGroup {
 public:
  int32_t AllocateTag(paJobQueue& queue);
  // Pushes the release of the group's tag and keeps the job; the group then
  // has no tag.
  paJob* PushReleaseTag(paJobQueue& queue, const char* name);
  // Waits for and frees the kept release job; nothing when there is none.
  void Wait(paJobPool& pool);

  int32_t GetTag() const { return m_tag; }
  paJob* GetReleaseJob() const { return m_releaseJob; }

 private:
  int32_t m_tag = -1;
  paJob* m_releaseJob = nullptr;
};
