#include "engine/core/jobs/job_manager.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/jobs/job_scope.h"
#include "engine/core/malloc/heap.h"
#include "engine/core/runtime/scope.h"
#include "engine/core/runtime/thread.h"
#include "engine/core/runtime/time.h"
#include "platform/windows/performance_counter.h"

namespace {

constexpr uint32_t kPendingMask = paJobManager::kPendingCapacity - 1;
constexpr uint32_t kAllTags = 0xFFFFu;
constexpr const char* kRaiseSignalJob = "paJobRaiseSignal_job_";

template <typename T>
T* AllocArray(int32_t count, size_t alignment) {
  void* block = paAllocAligned(sizeof(T) * static_cast<size_t>(count), alignment);
  if (!block) paFatalStop();
  T* items = static_cast<T*>(block);
  for (int32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&items[i])) T();
  return items;
}

template <typename T>
void FreeArray(T*& items, int32_t count) {
  if (!items) return;
  for (int32_t i = 0; i < count; ++i) items[i].~T();
  paHeap::Free(items);
  items = nullptr;
}

void CheckTag(int32_t tag) {
  if (tag < 0 || tag >= paJobManager::kTagCount) paFatalStop();
}

int64_t NowMicroseconds() { return paTime::CurrentTime().GetMicroseconds(); }

}  // namespace

// ---------------------------------------------------------------------------
// Worker

uint32_t paJobWorker::GetThreadId() const { return m_thread ? m_thread->GetThreadId() : 0; }

void paJobWorker::ThreadEntry(void* worker) {
  auto* self = static_cast<paJobWorker*>(worker);
  self->m_running.store(true, std::memory_order_release);
  self->Run();
  self->m_running.store(false, std::memory_order_release);
}

void paJobWorker::Run() {
  paJobManager& manager = *m_manager;
  const uint32_t scratch = m_scratchBytes;
  // The scope's view sits right after its buffer.
  auto* arena = static_cast<uint8_t*>(paAllocAligned(scratch + sizeof(paScopeView), 16));
  if (!arena) paFatalStop();
  m_arena.store(arena, std::memory_order_release);
  {
    paScope scope(reinterpret_cast<paScopeView*>(arena + scratch), static_cast<int32_t>(scratch), "jobWorker");
    const auto spin = static_cast<int64_t>(m_spinWindow);
    int64_t deadline = 0;
    for (;;) {
      const bool polling = NowMicroseconds() < deadline;
      const uint32_t result = platform::WaitForAnyEvent(manager.m_events, static_cast<uint32_t>(manager.m_eventCount),
                                                        polling ? 0 : platform::kInfinite);
      if (!polling) deadline = NowMicroseconds() + spin;
      if (result == platform::kWaitObject0) {
        manager.Dispatch();
      } else if (result == platform::kWaitObject0 + 1) {
        break;
      }
      paJobRingEntry entry;
      while (manager.m_run->TryPop(entry)) {
        manager.Execute(entry, scope, "ExecuteJob");
        deadline = NowMicroseconds() + spin;
      }
    }
  }
  m_arena.store(nullptr, std::memory_order_release);
  paHeap::Free(arena);
}

// ---------------------------------------------------------------------------
// Manager

paJobManager::paJobManager(int32_t workerCount) {
  if (workerCount < 1 || workerCount > kMaxWorkers) paFatalStop();
  m_workerCount = workerCount;

  m_eventCount = workerCount + 2;
  m_events = AllocArray<platform::EventHandle>(m_eventCount, 16);
  m_events[0] = platform::CreateEvent(false, false);
  m_events[1] = platform::CreateEvent(true, false);
  for (int32_t i = 0; i < workerCount; ++i) m_events[2 + i] = platform::CreateEvent(false, false);

  m_incoming = paJobRing::Create(kRingCapacity);
  m_run = paJobRing::Create(kRingCapacity);
  m_pending = AllocArray<paJobRingEntry>(kPendingCapacity, 16);
  m_tagCounters = AllocArray<paJobCounter>(kTagCount, 128);
  m_wakeCounters = AllocArray<paJobCounter>(2, 128);
  m_workers = AllocArray<paJobWorker>(workerCount, 16);
  m_running.store(true, std::memory_order_release);

  for (int32_t i = 0; i < workerCount; ++i) {
    paJobWorker& worker = m_workers[i];
    worker.m_manager = this;
    worker.m_index = i;
    snprintf(worker.m_name, sizeof(worker.m_name), "paJobWorkerThread %d (pri %d)", i, 0);
    // Counted as running before the thread exists, so that a shut-down that
    // comes before the thread has started still waits for it.
    worker.m_running.store(true, std::memory_order_release);
    // Normal priority and no dynamic boost are the defaults here. The
    // thread takes its name as it starts, before any job can run on it.
    worker.m_thread = new paThread(paJobWorker::ThreadEntry, worker.m_name, paJobWorker::kStackBytes, &worker);
    if (worker.m_thread->Start() != 1) paFatalStop();
  }
}

paJobManager::~paJobManager() { Shutdown(); }

void paJobManager::Shutdown() {
  if (m_running.load(std::memory_order_acquire)) {
    m_quitting.store(true, std::memory_order_release);
    platform::SetEvent(m_events[1]);
    for (int32_t i = 0; i < m_workerCount; ++i) {
      while (m_workers[i].IsRunning()) sched_yield();
    }
    m_running.store(false, std::memory_order_release);
  }
  // Joined before the events go: a thread may still be on its way out.
  if (m_workers) {
    for (int32_t i = 0; i < m_workerCount; ++i) {
      if (m_workers[i].m_thread) paThread::Delete(m_workers[i].m_thread);
      m_workers[i].m_thread = nullptr;
    }
  }
  if (m_events) {
    for (int32_t i = 0; i < m_eventCount; ++i) platform::CloseEvent(m_events[i]);
    FreeArray(m_events, m_eventCount);
  }
  FreeArray(m_workers, m_workerCount);
  FreeArray(m_tagCounters, kTagCount);
  FreeArray(m_wakeCounters, 2);
  FreeArray(m_pending, kPendingCapacity);
  paJobRing::Destroy(m_run);
  paJobRing::Destroy(m_incoming);
  m_run = m_incoming = nullptr;
}

int32_t paJobManager::AllocateTag(paJobQueue& queue) {
  for (int32_t i = 0; i < paJobQueue::kTagSlotCount; ++i) {
    std::atomic<int32_t>& slot = queue.tagSlots[i].value;
    if (slot.load(std::memory_order_acquire) == 1) continue;
    int32_t expected = 0;
    // A slot taken by another thread in the meantime is skipped; the scan
    // goes on to the next one.
    if (slot.compare_exchange_strong(expected, 1, std::memory_order_seq_cst)) return i + 1;
  }
  paFatalStop();
}

bool paJobManager::HasFreeTag(const paJobQueue& queue) {
  for (const paJobTagSlot& slot : queue.tagSlots) {
    if (slot.value.load(std::memory_order_acquire) != 1) return true;
  }
  return false;
}

void paJobManager::PushIncoming(const paJobRingEntry& entry) {
  m_incoming->Push(entry);
  if (m_wakeCounters[0].value.fetch_add(1, std::memory_order_seq_cst) == 0) platform::SetEvent(m_events[0]);
}

void paJobManager::PushJob(paJobQueue& queue, paJob* job, int32_t tag) {
  if (queue.disabled.load(std::memory_order_acquire)) return;
  CheckTag(tag);
  if (!job) paFatalStop();
  if (job->completion.load(std::memory_order_acquire) == paJob::kQueued) {
    // Still queued or running from an earlier push: give it a while.
    const int64_t start = platform::QueryPerformanceCounter();
    const int64_t limit = static_cast<int64_t>(kPushWaitMicroseconds) * (platform::QueryPerformanceFrequency() / 1'000'000);
    while (job->completion.load(std::memory_order_acquire) == paJob::kQueued &&
           platform::QueryPerformanceCounter() - start < limit) {
      usleep(1000);
    }
  }
  job->completion.store(paJob::kQueued, std::memory_order_seq_cst);
  PushIncoming({job, static_cast<uint32_t>(tag)});
}

void paJobManager::PushJobBatch(paJobQueue& queue, paJobBatch* batch, int32_t tag) {
  if (queue.disabled.load(std::memory_order_acquire)) return;
  CheckTag(tag);
  // A batch larger than the run ring could never be handed on.
  if (!batch || batch->count < 0 || batch->count > m_ringCapacity) paFatalStop();
  PushIncoming({batch, static_cast<uint32_t>(tag) | kBatchBit});
}

void paJobManager::PushReleaseTag(paJobQueue& queue, uint32_t mask) {
  if (queue.disabled.load(std::memory_order_acquire)) return;
  // The fence takes effect at the dispatcher's next pass.
  m_incoming->Push({kFenceMarker, mask});
}

paJob* paJobManager::PushSignalJob(paJobQueue& queue, int32_t tag, const char* name, int64_t raise) {
  const paJobDescriptor* descriptor = paJobRegistry::Find(kRaiseSignalJob);
  // Without it no tag could ever be freed and every waiter would hang.
  if (!descriptor) paFatalStop();
  paJob* job = queue.records->AllocJob(name);
  job->BindDescriptor(*descriptor);
  job->AddParam(static_cast<uint64_t>(raise));
  job->AddOutput(tag > 0 ? &queue.tagSlots[tag - 1].value : nullptr, 16);
  PushJob(queue, job, tag);
  return job;
}

paJob* paJobManager::PushTagRelease(paJobQueue& queue, int32_t tag, const char* name) {
  if (tag < 1 || tag > paJobQueue::kTagSlotCount) paFatalStop();
  return PushSignalJob(queue, tag, name, 1);
}

paJob* paJobManager::PushNotifyJob(paJobQueue& queue, int32_t tag, const char* name) {
  CheckTag(tag);
  return PushSignalJob(queue, tag, name, 0);
}

void paJobManager::Dispatch() {
  int32_t remaining = m_workerCount - 1;
  int32_t next = m_workerCount - 1;
  bool first = true;
  for (;;) {
    if (!m_dispatchLock.try_lock()) return;
    DispatchPass(remaining, next, first);
    m_dispatchLock.unlock();
    // A push or a finished tag that came during the pass is seen by another.
    if (m_wakeCounters[0].value.load(std::memory_order_seq_cst) == 0 &&
        m_wakeCounters[1].value.load(std::memory_order_seq_cst) == 0) {
      return;
    }
  }
}

void paJobManager::DispatchPass(int32_t& remaining, int32_t& next, bool& first) {
  m_wakeCounters[0].value.exchange(0, std::memory_order_seq_cst);
  // A full pending list leaves the rest in the incoming ring for a later
  // pass; it is never overwritten.
  paJobRingEntry entry;
  while (m_pendingEnd - m_pendingStart < static_cast<uint32_t>(kPendingCapacity) && m_incoming->TryPop(entry)) {
    m_pending[m_pendingEnd & kPendingMask] = entry;
    ++m_pendingEnd;
  }

  m_wakeCounters[1].value.exchange(0, std::memory_order_seq_cst);
  uint32_t busy = 0;
  for (int32_t t = 0; t < kTagCount; ++t) {
    if (m_tagCounters[t].value.load(std::memory_order_seq_cst) != 0) busy |= 1u << t;
  }
  uint32_t held = 0;

  const uint32_t end = m_pendingEnd;
  for (uint32_t i = m_pendingStart; i != end && (held & kAllTags) != kAllTags; ++i) {
    paJobRingEntry& pending = m_pending[i & kPendingMask];
    if (!pending.pointer) continue;
    if (pending.pointer == kFenceMarker) {
      if (pending.word & (busy | held)) {
        held |= pending.word;
      } else {
        pending.pointer = nullptr;
      }
      continue;
    }
    const uint32_t tag = pending.word & ~kBatchBit;
    if (held & (1u << tag)) continue;
    const HandOnResult result = HandOn(pending, remaining, next, first);
    if (result == HandOnResult::NoRoom) break;  // the run ring is full; order is kept
    if (result == HandOnResult::Handed) busy |= 1u << tag;
    pending.pointer = nullptr;
  }
  while (m_pendingStart != m_pendingEnd && !m_pending[m_pendingStart & kPendingMask].pointer) ++m_pendingStart;
}

paJobManager::HandOnResult paJobManager::HandOn(const paJobRingEntry& entry, int32_t& remaining, int32_t& next, bool& first) {
  const uint32_t tag = entry.word & ~kBatchBit;
  std::atomic<int32_t>& counter = m_tagCounters[tag].value;
  int32_t count = 1;
  if (entry.word & kBatchBit) {
    auto* batch = static_cast<paJobBatch*>(entry.pointer);
    count = batch->count;
    if (count == 0) return HandOnResult::Empty;
    if (m_run->GetFreeCount() < static_cast<uint32_t>(count)) return HandOnResult::NoRoom;
    counter.fetch_add(count, std::memory_order_seq_cst);
    paJob* records = batch->GetRecords();
    m_run->PushMany(static_cast<uint32_t>(count), [records, tag](uint32_t i) {
      return paJobRingEntry{&records[i], tag};
    });
  } else {
    if (m_run->GetFreeCount() < 1) return HandOnResult::NoRoom;
    counter.fetch_add(1, std::memory_order_seq_cst);
    m_run->Push({entry.pointer, tag});
  }

  // The thread dispatching runs jobs itself right after, so the first job
  // handed on in a call wakes no one.
  int32_t wake = first ? count - 1 : count;
  first = false;
  if (wake > remaining) wake = remaining;
  WakeWorkers(wake, next);
  remaining -= wake;
  return HandOnResult::Handed;
}

void paJobManager::WakeWorkers(int32_t count, int32_t& next) {
  for (int32_t i = 0; i < count; ++i) platform::SetEvent(m_events[2 + next - i]);
  next -= count;
}

void paJobManager::Execute(const paJobRingEntry& entry, paScope& parent, const char* scopeName) {
  auto* job = static_cast<paJob*>(entry.pointer);
  {
    // Closed before the job is marked done: its clean-ups may still touch
    // what the job's owner frees once it sees the job done.
    paJobScope scope(parent, scopeName);
    // An unbound record runs nothing.
    if (job->entry) job->entry(&scope.Get(), job, job->inputs, job->inputCount, job->outputs, job->outputCount);
  }
  job->completion.exchange(paJob::kDone, std::memory_order_seq_cst);
  if (m_tagCounters[entry.word].value.fetch_sub(1, std::memory_order_seq_cst) == 1) {
    if (m_wakeCounters[1].value.fetch_add(1, std::memory_order_seq_cst) == 0) platform::SetEvent(m_events[0]);
  }
}

bool paJobManager::RunOne(paScope& parent, const char* scopeName) {
  paJobRingEntry entry;
  if (!m_run->TryPop(entry)) return false;
  Execute(entry, parent, scopeName);
  return true;
}

int32_t paJobManager::GetPendingCount() {
  while (!m_dispatchLock.try_lock()) sched_yield();
  int32_t count = 0;
  for (uint32_t i = m_pendingStart; i != m_pendingEnd; ++i) {
    if (m_pending[i & kPendingMask].pointer) ++count;
  }
  m_dispatchLock.unlock();
  // A dispatcher that found the lock taken meanwhile has returned, counting
  // on its holder to look again: this look stands in for that pass.
  if (m_wakeCounters[0].value.load(std::memory_order_seq_cst) != 0 ||
      m_wakeCounters[1].value.load(std::memory_order_seq_cst) != 0) {
    Dispatch();
  }
  return count;
}
