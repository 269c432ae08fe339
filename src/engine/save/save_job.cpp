#include "engine/save/save_job.h"

#include "engine/core/runtime/thread.h"

paSaveThreadJob::paSaveThreadJob(const paSaveJobSetup& setup, const char* threadName, ETaskStatus initialStatus,
                                 bool recordsCancel)
    : m_setup(setup), m_threadName(threadName), m_status(initialStatus), m_recordsCancel(recordsCancel) {}

paSaveThreadJob::~paSaveThreadJob() { JoinThread(); }

void paSaveThreadJob::JoinThread() {
  if (!m_thread) return;
  paThread::Delete(m_thread);
  m_thread = nullptr;
}

void paSaveThreadJob::Start() {
  m_started = true;
  if (!paIsTaskFinished(m_status)) m_status = ETaskStatus::Busy;
}

bool paSaveThreadJob::Update(paTime) {
  if (!m_started || paIsTaskFinished(m_status)) return paIsTaskFinished(m_status);
  if (!m_thread) {
    m_thread = new paThread(&ThreadEntry, m_threadName, kThreadStackBytes, this);
    if (m_thread->Start() < 0) {
      // No thread could be made: the work never ran, so the job fails rather
      // than waiting for a thread that does not exist.
      paThread::Delete(m_thread);
      m_thread = nullptr;
      SetFinal(ETaskStatus::Error, paErrorInfo::FromErrorCode(EErrorCode::API_CALL_UNKNOWN_FAILURE));
    }
    return paIsTaskFinished(m_status);
  }
  if (m_thread->GetState() == paThreadState::Finished) Finish();
  return paIsTaskFinished(m_status);
}

void paSaveThreadJob::Finish() {
  paThread::Delete(m_thread);
  m_thread = nullptr;
  m_threadFinished = true;
  if (m_lastError.errorCode == 0) {
    m_status = m_recordsCancel && m_cancelRequested ? ETaskStatus::Cancelled : ETaskStatus::Success;
  } else if (m_lastError.WasCancelled()) {
    m_status = ETaskStatus::Cancelled;
  } else {
    m_status = ETaskStatus::Error;
  }
  if (m_status == ETaskStatus::Success) OnSucceeded();
}

bool paSaveThreadJob::Cancel() {
  // A job whose thread has finished keeps the end it reached.
  if (m_threadFinished) return true;
  if (!m_thread) {
    SetFinal(ETaskStatus::Cancelled, paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
    return true;
  }
  if (m_recordsCancel) m_cancelRequested = true;
  return false;
}

void paSaveThreadJob::SetFinal(ETaskStatus status, const paErrorInfo& error) {
  m_status = status;
  m_lastError = error;
}

void paSaveThreadJob::ThreadEntry(void* job) { static_cast<paSaveThreadJob*>(job)->Run(); }
