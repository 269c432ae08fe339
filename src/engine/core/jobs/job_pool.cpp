#include "engine/core/jobs/job_pool.h"

#include <sched.h>

#include <cstring>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/malloc/heap.h"

paJobPool::Arena::Arena(uint32_t size) : bytes(size) {
  start = static_cast<uint8_t*>(paAllocAligned(size + sizeof(paScopeView), 16));
  if (!start) paFatalStop();
}

paJobPool::Arena::~Arena() { paHeap::Free(start); }

paJobPool::paJobPool(int32_t workerCount)
    : m_mainArena(kMainScopeBytes),
      m_mainScope(m_mainArena.View(), static_cast<int32_t>(kMainScopeBytes), "mainJobScope") {
  m_records = static_cast<paJob*>(paAllocAligned(sizeof(paJob) * kCapacity, 16));
  if (!m_records) paFatalStop();
  for (int32_t i = 0; i < kCapacity; ++i) {
    paJob* job = &m_records[i];
    memset(static_cast<void*>(job), 0, sizeof(paJob));
    job->completion.store(paJob::kFree, std::memory_order_relaxed);
  }
  m_freeRing = paJobIndexRing::Create(kCapacity);
  for (int32_t i = 0; i < kCapacity; ++i) m_freeRing->Push(static_cast<uint16_t>(i));

  m_queue = new paJobQueue;
  m_queue->records = this;
  m_queue->manager = new paJobManager(workerCount);
}

paJobPool::~paJobPool() {
  Shutdown();
  paJobIndexRing::Destroy(m_freeRing);
  paHeap::Free(m_records);
}

void paJobPool::Shutdown() {
  if (!m_shutDown) {
    m_shutDown = true;
    if (m_queue) m_queue->disabled.store(true, std::memory_order_release);
  }
  if (!m_queue) return;
  paJobManager* manager = m_queue->manager;
  manager->Shutdown();
  delete manager;
  delete m_queue;
  m_queue = nullptr;
}

void paJobPool::InitRecord(paJob* job) {
  memset(static_cast<void*>(job), 0, sizeof(paJob));
  job->completion.store(paJob::kAllocated, std::memory_order_release);
}

bool paJobPool::OwnsRecord(const paJob* job) const {
  const auto offset = reinterpret_cast<uintptr_t>(job) - reinterpret_cast<uintptr_t>(m_records);
  return reinterpret_cast<uintptr_t>(job) >= reinterpret_cast<uintptr_t>(m_records) &&
         offset < sizeof(paJob) * static_cast<size_t>(m_capacity) && offset % sizeof(paJob) == 0;
}

paJob* paJobPool::AllocJob(const char* name) {
  paJob* job = TryAllocJob(name);
  if (!job) paFatalStop();
  return job;
}

paJob* paJobPool::TryAllocJob(const char*) {
  m_inFlight.fetch_add(1, std::memory_order_seq_cst);
  uint16_t index = 0;
  if (!m_freeRing->TryPop(index)) {
    m_inFlight.fetch_sub(1, std::memory_order_seq_cst);
    return nullptr;
  }
  paJob* job = &m_records[index];
  InitRecord(job);
  return job;
}

int32_t paJobPool::GetFreeRecordCount() const {
  return static_cast<int32_t>(m_freeRing->GetCapacity() - m_freeRing->GetFreeCount());
}

void paJobPool::Help(bool mainThread) {
  if (mainThread) {
    StealJob();
  } else {
    sched_yield();
  }
}

void paJobPool::StealJob() {
  paJobManager* manager = GetManager();
  if (!manager) return;
  if (!manager->RunOne(m_mainScope, "StealJob")) manager->Dispatch();
}

void paJobPool::WaitForJob(paJob* job) {
  if (!job) return;
  const bool mainThread = paIsMainThread();
  // Once the pool is shut down nothing will ever run a queued job.
  while (job->completion.load(std::memory_order_acquire) == paJob::kQueued && m_queue) Help(mainThread);
}

void paJobPool::WaitAndFreeJob(paJob* job) {
  // Only the pool's own records go back to the free ring: an index from
  // anywhere else would hand out memory the pool does not own.
  if (!OwnsRecord(job)) paFatalStop();
  WaitForJob(job);
  if (job->completion.exchange(paJob::kFree, std::memory_order_seq_cst) == paJob::kFree) paFatalStop();
  m_freeRing->Push(static_cast<uint16_t>(job - m_records));
  m_inFlight.fetch_sub(1, std::memory_order_seq_cst);
}

paJobBatch* paJobPool::AllocJobBatch(int32_t count, int32_t inFlight) {
  if (count < 0 || count > paJobManager::kRingCapacity) paFatalStop();
  m_inFlight.fetch_add(inFlight, std::memory_order_seq_cst);
  void* block = paAllocAligned(sizeof(paJobBatch) + sizeof(paJob) * static_cast<size_t>(count), 16);
  if (!block) paFatalStop();
  auto* batch = static_cast<paJobBatch*>(block);
  batch->count = count;
  batch->inFlight = inFlight;
  paJob* records = batch->GetRecords();
  for (int32_t i = 0; i < count; ++i) InitRecord(&records[i]);
  return batch;
}

void paJobPool::WaitAndFreeBatch(paJobBatch* batch) {
  if (!batch) return;
  const bool mainThread = paIsMainThread();
  paJob* records = batch->GetRecords();
  for (int32_t i = 0; i < batch->count; ++i) {
    while (records[i].completion.load(std::memory_order_acquire) == paJob::kQueued && m_queue) Help(mainThread);
  }
  const int32_t inFlight = batch->inFlight;
  paHeap::Free(batch);
  m_inFlight.fetch_sub(inFlight, std::memory_order_seq_cst);
}

// ---------------------------------------------------------------------------
// Job group

int32_t CJobGroup::AllocateTag(paJobQueue& queue) {
  m_tag = paJobManager::AllocateTag(queue);
  return m_tag;
}

paJob* CJobGroup::PushReleaseTag(paJobQueue& queue, const char* name) {
  m_releaseJob = queue.manager->PushTagRelease(queue, m_tag, name);
  m_tag = -1;
  return m_releaseJob;
}

void CJobGroup::Wait(paJobPool& pool) {
  if (!m_releaseJob) return;
  pool.WaitForJob(m_releaseJob);
  pool.WaitAndFreeJob(m_releaseJob);
  m_releaseJob = nullptr;
}
