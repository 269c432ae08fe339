#pragma once

#include <cstdint>
#include <mutex>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/task.h"

class CIGameConstants;
class CSystemEventManager;
class paPlatformUIJob;
class paPlatformUIJobQueue;

// The task a caller of the windows-store dialog service polls for one
// request: busy until the queue copies the job's end into it. Scripts see it
// as a "CTask" and destroy it with "dispose"; engine callers delete it.
// Deleting it while its request waits or runs cancels and drops the request.
class paPlatformUITask final : public CTask {
 public:
  explicit paPlatformUITask(paPlatformUIJobQueue* queue) : m_queue(queue) {}
  ~paPlatformUITask() override;

  ETaskStatus GetStatus() const override { return m_status; }
  CErrorInfo GetLastError() const override { return m_lastError; }
  // True when the request is gone; otherwise the job's cancel's answer, with
  // the job's status and error copied in.
  bool Cancel() override;

  // Whether the task still has a request in a queue.
  bool IsQueued() const { return m_queue != nullptr; }

 private:
  friend class paPlatformUIJobQueue;

  paPlatformUIJobQueue* m_queue;
  ETaskStatus m_status = ETaskStatus::Busy;
  paErrorInfo m_lastError{};
};

// The windows-store dialog service's requests, first in first out, at most
// eight, each a caller's task and the job behind it. One job runs at a time:
// Update polls it, reports its end to its task and starts the next one in
// the same update.
//
// A removed entry's task is told it has no queue any more, so a task the
// caller keeps (a script may hold one for ever) never reaches a queue that
// has since gone. Main thread only; the mutex guards the entries as the
// platform's conventions ask.
class paPlatformUIJobQueue {
 public:
  static constexpr int32_t kCapacity = 8;
  // While it is destroyed the queue waits for jobs that do not end at once
  // to agree to cancel, sleeping this long between rounds and pumping the
  // window's messages meanwhile...
  static constexpr uint32_t kDrainSleepMilliseconds = 20;
  // ...for this many rounds at most (about a second), after which the jobs
  // left are destroyed anyway: closing a job's task queue drops its
  // completion, so nothing can reach it afterwards; their tasks end cancelled.
  static constexpr int32_t kDrainRoundLimit = 50;

  paPlatformUIJobQueue(const CIGameConstants& constants, CSystemEventManager* systemEvents)
      : m_constants(constants), m_systemEvents(systemEvents) {}
  paPlatformUIJobQueue(const paPlatformUIJobQueue&) = delete;
  paPlatformUIJobQueue& operator=(const paPlatformUIJobQueue&) = delete;
  // Cancels every job, reports to the tasks and detaches them.
  ~paPlatformUIJobQueue();

  // Queues the job (taking it) behind a new task that the caller owns; the
  // job starts in a later update. Null, the job destroyed, when eight
  // requests are outstanding already.
  [[nodiscard]] paPlatformUITask* Push(paPlatformUIJob* job);
  void Update();

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }
  paPlatformUIJob* GetRunningJob() const { return m_running; }
  const CIGameConstants& GetConstants() const { return m_constants; }

 private:
  friend class paPlatformUITask;

  struct Entry {
    paPlatformUITask* task;
    paPlatformUIJob* job;
  };

  bool CancelTask(paPlatformUITask& task);
  void RemoveTask(paPlatformUITask& task);

  int32_t FindTask(const paPlatformUITask* task) const;
  int32_t FindJob(const paPlatformUIJob* job) const;
  // Copies the entry's job's status and last error into its task.
  void ReportToTask(int32_t index);
  // Under the mutex: removes the entry (later ones move up), detaches its
  // task and destroys its job, clearing the running job when it was this one.
  void DestroyEntry(int32_t index);

  std::mutex m_mutex;
  int32_t m_count = 0;
  Entry m_entries[kCapacity] = {};
  const CIGameConstants& m_constants;
  CSystemEventManager* m_systemEvents;
  paPlatformUIJob* m_running = nullptr;
};
