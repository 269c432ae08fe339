#pragma once

#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/time.h"

// The error value every task reports.
using CErrorInfo = paErrorInfo;

enum class ETaskStatus : int32_t {
  Idle = 0,       // not started
  Busy = 1,       // running
  Error = 2,      // finished with an error
  Success = 3,    // finished without error
  Cancelled = 4,  // finished by cancellation
  Count = 5,
};

inline constexpr bool paIsTaskFinished(ETaskStatus status) {
  return status == ETaskStatus::Error || status == ETaskStatus::Success || status == ETaskStatus::Cancelled;
}

// The one interface of every asynchronous operation whose owner polls it: the
// owner calls Update (as a rule once a frame) until it answers true, then
// reads the status and the last error and deletes the task. The interface
// holds no data; each task keeps its own status and error.
class CTask {
 public:
  virtual ~CTask() = default;
  // Does nothing in every task; kept so that the operations keep their order.
  virtual void Idle() {}
  // Whether the task has finished. By default the time is ignored and the
  // answer is whether the status is error, success or cancelled; a task that
  // does its work here answers true once it has finished, and at once after.
  virtual bool Update(paTime now);
  virtual ETaskStatus GetStatus() const = 0;
  virtual CErrorInfo GetLastError() const = 0;
  // Moves an unfinished task to cancelled.
  virtual bool Cancel() = 0;

  // Finished, without updating.
  bool IsComplete() const { return paIsTaskFinished(GetStatus()); }
};

// A task whose state its creator sets by hand: a script, or engine code that
// must hand back a task at once and settles it when its own work ends.
class CDummyTask : public CTask {
 public:
  CDummyTask(ETaskStatus status, int32_t code) : m_status(status), m_code(code) {}

  ETaskStatus GetStatus() const override { return m_status; }
  // No error once successful and the cancellation error once cancelled,
  // whatever was stored; otherwise the stored error.
  CErrorInfo GetLastError() const override;
  // Cancelled, with the code cleared.
  bool Cancel() override;

  void SetStatus(ETaskStatus status) { m_status = status; }
  void SetLastError(const CErrorInfo& error) { m_lastError = error; }
  int32_t GetCode() const { return m_code; }

 private:
  ETaskStatus m_status;
  int32_t m_code;
  CErrorInfo m_lastError = CErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE);
};
