#pragma once

// One queued piece of the saved-game service's work. The service keeps its
// jobs in a first-in first-out queue and runs one at a time: the front job is
// started, then updated once a frame until its status is final; the service
// then copies the status and the last error into the caller's task and
// destroys the job.
//
//   paSaveJob* job = paMakeSaveDeleteJob(setup, descriptor);  // save_jobs.h
//   job->Start();
//   while (!job->Update(now)) { ... next frame ... }
//   const ETaskStatus status = job->GetStatus();
//   const paErrorInfo error = job->GetLastError();
//   delete job;                                               // joins its thread
//
// The file jobs (save, load, delete, delete-all, listing) do their work on a
// short-lived thread of their own, made on the first update after Start and
// joined on the update that sees it finished (paSaveThreadJob). Back-up and
// restore drive save and load jobs inside them instead.

#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/lua_ref.h"
#include "engine/core/runtime/task.h"
#include "engine/core/runtime/time.h"
#include "engine/core/text/string.h"
#include "engine/save/save_users.h"

class CFileSystem;
class CIGameConstants;
class paDataBuffer;
class paThread;

class paSaveJob {
 public:
  paSaveJob() = default;
  paSaveJob(const paSaveJob&) = delete;
  paSaveJob& operator=(const paSaveJob&) = delete;
  // Waits for the job's thread, when it has one; then lets go of the held
  // script value.
  virtual ~paSaveJob() = default;

  // Keeps a script's value (the buffer a job reads or writes in place, the
  // results a listing fills) alive until the job is destroyed, after its
  // thread: a script that drops its last reference meanwhile cannot have the
  // memory freed under the thread. Jobs are destroyed on the main thread.
  void HoldScriptValue(paLuaRef value) { m_scriptValue = static_cast<paLuaRef&&>(value); }

  virtual void Start() = 0;
  // Advances the job; true once its status is error, success or cancelled.
  // The time is the frame's and no job reads it.
  virtual bool Update(paTime now) = 0;
  virtual ETaskStatus GetStatus() const = 0;
  virtual paErrorInfo GetLastError() const = 0;
  // Asks the job to stop. True when it has ended now and may be destroyed;
  // false when its thread runs on (it is then finished by the updates).
  virtual bool Cancel() = 0;
  // Whether the job may stay queued after its caller's task is destroyed:
  // it reads and writes no memory of the caller.
  virtual bool OutlivesTask() const = 0;
  // The local id of the user the job works for.
  virtual uint32_t GetUserIndex() const = 0;

 private:
  paLuaRef m_scriptValue;
};

// What every job is made with: the caller's user as it is when the job is
// made, and the service's shared parts.
struct paSaveJobSetup {
  // The user the request is for, and the link that reads users; a restore
  // keeps both to read the user again when it saves.
  const CUser* user = nullptr;
  const paSaveUsers* users = nullptr;
  paSaveControllerInfo controllerInfo;
  uint32_t userId = 0;
  // The game constants, and their product name, which names the game's
  // folder under the saved-games folder. The name is read on the main thread
  // when the setup is made, so the job threads only read it.
  const CIGameConstants* constants = nullptr;
  paString productName;
  // The files the jobs work on: the local disk in the program.
  CFileSystem* files = nullptr;
  // The service's scratch space, used by one job at a time.
  paDataBuffer* compressionBuffer = nullptr;
};

// The thread protocol of the file jobs. Start marks the job started and
// busy (a job already final stays as it is and never gets a thread); the
// first update after it makes the thread (the job's name, a 64 KiB stack)
// and starts it; a later update that finds the thread finished joins it and
// settles the status from the last error the thread left: 0 gives success,
// 1 ("CANCELLED") cancelled, anything else error. A cancel before the thread
// exists ends the job at once as cancelled; once the thread exists the file
// work is never interrupted, and a job made with `recordsCancel` (save and
// load) turns its later success into cancelled. A job whose thread has
// finished keeps its end whatever is asked of it.
class paSaveThreadJob : public paSaveJob {
 public:
  static constexpr int32_t kThreadStackBytes = 64 * 1024;

  // Joins the thread when a job forgot to; every job must call JoinThread()
  // first in its own destructor, while its members still exist.
  ~paSaveThreadJob() override;

  void Start() override;
  bool Update(paTime now) override;
  ETaskStatus GetStatus() const override { return m_status; }
  paErrorInfo GetLastError() const override { return m_lastError; }
  bool Cancel() override;
  uint32_t GetUserIndex() const override { return m_setup.userId; }

  bool IsStarted() const { return m_started; }
  bool HasThread() const { return m_thread != nullptr; }

 protected:
  // `threadName` must outlive the job (a literal).
  paSaveThreadJob(const paSaveJobSetup& setup, const char* threadName, ETaskStatus initialStatus,
                  bool recordsCancel);

  // The thread's work. It reads the job's own copies, writes only
  // m_lastError, and leaves it {0, 0} on success.
  virtual void Run() = 0;
  // On the main thread, once the thread is joined and the status became
  // success: a load copies its private buffer to the caller's here.
  virtual void OnSucceeded() {}

  // Waits for the thread and deletes it; harmless without one. The thread
  // runs the job's own Run, so a job calls this first in its destructor.
  void JoinThread();

  // For jobs that settle before they run (a save of empty or unchanged
  // data).
  void SetFinal(ETaskStatus status, const paErrorInfo& error = {});

  const paSaveJobSetup& GetSetup() const { return m_setup; }

  paErrorInfo m_lastError;

 private:
  static void ThreadEntry(void* job);
  void Finish();

  paSaveJobSetup m_setup;
  const char* m_threadName;
  paThread* m_thread = nullptr;
  ETaskStatus m_status;
  bool m_started = false;
  bool m_recordsCancel;
  bool m_cancelRequested = false;
  bool m_threadFinished = false;
};
