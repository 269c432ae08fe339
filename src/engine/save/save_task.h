#pragma once

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/task.h"

class paSaveQueue;

// The task a caller of the saved-game service polls for one request. It is
// busy until the service copies the job's end into it; scripts see it as a
// "CTask" and destroy it with "dispose", engine callers delete it.
//
// Destroying the task while its request is queued drops the request, unless
// the job may outlive it (it touches no memory of the caller): then the job
// is only asked to cancel and, when its thread already runs, finishes its
// file work with nobody to report to. Cancel is refused for saves, and for a
// job whose thread runs it only asks; a job that ends at once is removed.
class paSaveTask final : public CTask {
 public:
  // `queue` is the service's queue the request waits in; null for a task
  // that never had a request (a refused one, made final).
  explicit paSaveTask(paSaveQueue* queue, ETaskStatus status = ETaskStatus::Busy, const paErrorInfo& error = {})
      : m_queue(queue), m_status(status), m_lastError(error) {}
  ~paSaveTask() override;

  ETaskStatus GetStatus() const override { return m_status; }
  CErrorInfo GetLastError() const override { return m_lastError; }
  // True, doing nothing, when the request is gone, carries no job or is a
  // save; otherwise the job's cancel's answer, the job's status and error
  // copied in.
  bool Cancel() override;

  void SetResult(ETaskStatus status, const paErrorInfo& error) {
    m_status = status;
    m_lastError = error;
  }
  // Whether the task still has a request in the service's queue.
  bool IsQueued() const { return m_queue != nullptr; }

 private:
  friend class paSaveQueue;

  paSaveQueue* m_queue;
  ETaskStatus m_status;
  paErrorInfo m_lastError;
};
