#pragma once

#include <cstdint>

#include "engine/save/save_job.h"

class CTask;
class paSaveTask;

// One request of the saved-game service as it waits or runs: the caller's
// task, the job, and the flags the queries and the task's cancel read.
struct paSaveQueueSlot {
  // The caller's task; null once the caller detached or destroyed it.
  paSaveTask* task = nullptr;
  // Null only for a request that carries no work of its own (the
  // insufficient-space notice), which the service settles when it reaches
  // the front.
  paSaveJob* job = nullptr;
  // A cancel through the task is refused (saves).
  uint8_t uncancellable = 0;
  // The job changes files (saves and deletes).
  uint8_t writes = 0;
  // Left out of the non-silent query; no request sets it.
  uint8_t silent = 0;
};

// The service's first-in first-out queue of requests, with the job that runs
// now (always the first slot's). The tasks reach it through the pointer they
// hold to cancel or drop their request, so it owns every step that removes a
// slot: a removed slot's task is told it has no queue any more, which keeps
// a task the caller holds from reaching a queue that has since gone.
class paSaveQueue {
 public:
  static constexpr int32_t kCapacity = 16;

  paSaveQueue() = default;
  paSaveQueue(const paSaveQueue&) = delete;
  paSaveQueue& operator=(const paSaveQueue&) = delete;
  // Clear().
  ~paSaveQueue();

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  bool IsFull() const { return m_count == m_capacity; }
  paSaveQueueSlot& At(int32_t index) { return m_slots[index]; }
  const paSaveQueueSlot& At(int32_t index) const { return m_slots[index]; }

  // The next slot, cleared and counted; null when every slot is in use.
  paSaveQueueSlot* Append();
  // The index of the first slot holding the task (or the job), or -1.
  int32_t FindTask(const CTask* task) const;
  int32_t FindJob(const paSaveJob* job) const;

  // The job that has been started and not yet removed, or null.
  paSaveJob* GetCurrentJob() const { return m_current; }
  void SetCurrentJob(paSaveJob* job) { m_current = job; }

  // Copies the slot's job's status and last error into its task, when it
  // has both.
  void ReportToTask(int32_t index);
  // Gives the slot's task the final status and error of a request without a
  // job (success, {0, 0}).
  void SettleWithoutJob(int32_t index);
  // Detaches the slot's task: the request goes on and reports to nobody.
  void DetachTask(int32_t index);
  // Removes the slot, later slots moving down one place; its task, if any,
  // is detached first. The job is not touched.
  void RemoveAt(int32_t index);
  // Removes the slot and destroys its job (which waits for the job's thread,
  // if any), clearing the current job if it is this one.
  void DestroyJobAt(int32_t index);
  // Destroys every job and detaches every task: the queue is empty after.
  void Clear();

 private:
  int32_t m_count = 0;
  int32_t m_capacity = kCapacity;
  paSaveQueueSlot m_slots[kCapacity];
  paSaveJob* m_current = nullptr;
};
