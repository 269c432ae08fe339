#include "engine/assets/dialogs/platform_ui_job_queue.h"

#include "engine/assets/dialogs/platform_ui_jobs.h"
#include "engine/assets/platform/window_message_pump.h"
#include "platform/windows/thread.h"

// ---------------------------------------------------------------------------
// The task

paPlatformUITask::~paPlatformUITask() {
  if (m_queue) m_queue->RemoveTask(*this);
}

bool paPlatformUITask::Cancel() { return m_queue ? m_queue->CancelTask(*this) : true; }

// ---------------------------------------------------------------------------
// The queue

paPlatformUIJobQueue::~paPlatformUIJobQueue() {
  for (int32_t round = 0; !IsEmpty(); ++round) {
    const bool forced = round >= kDrainRoundLimit;
    for (int32_t i = m_count - 1; i >= 0; --i) {
      if (forced) {
        // The request is dropped: its task ends as cancelled.
        m_entries[i].task->m_status = ETaskStatus::Cancelled;
        m_entries[i].task->m_lastError = paErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
        DestroyEntry(i);
      } else if (m_entries[i].job->Cancel()) {
        ReportToTask(i);
        DestroyEntry(i);
      }
    }
    if (IsEmpty()) break;
    platform::Sleep(kDrainSleepMilliseconds);
    if (m_systemEvents) paWindowMessagePump(*m_systemEvents);
  }
}

paPlatformUITask* paPlatformUIJobQueue::Push(paPlatformUIJob* job) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_count == kCapacity) {
    delete job;
    return nullptr;
  }
  auto* task = new paPlatformUITask(this);
  m_entries[m_count++] = {task, job};
  return task;
}

void paPlatformUIJobQueue::Update() {
  if (m_running) {
    m_running->Poll();
    if (paIsTaskFinished(m_running->GetStatus())) {
      const int32_t index = FindJob(m_running);
      ReportToTask(index);
      DestroyEntry(index);
    }
  }
  if (!m_running && !IsEmpty()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = m_entries[0].job;
    m_running->Start();
  }
}

bool paPlatformUIJobQueue::CancelTask(paPlatformUITask& task) {
  const int32_t index = FindTask(&task);
  if (index < 0) return true;
  const bool ended = m_entries[index].job->Cancel();
  ReportToTask(index);
  if (ended) DestroyEntry(index);
  return ended;
}

void paPlatformUIJobQueue::RemoveTask(paPlatformUITask& task) {
  const int32_t index = FindTask(&task);
  if (index < 0) return;
  (void)m_entries[index].job->Cancel();
  DestroyEntry(index);
}

int32_t paPlatformUIJobQueue::FindTask(const paPlatformUITask* task) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_entries[i].task == task) return i;
  }
  return -1;
}

int32_t paPlatformUIJobQueue::FindJob(const paPlatformUIJob* job) const {
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_entries[i].job == job) return i;
  }
  return -1;
}

void paPlatformUIJobQueue::ReportToTask(int32_t index) {
  if (index < 0) return;
  const Entry& entry = m_entries[index];
  entry.task->m_status = entry.job->GetStatus();
  entry.task->m_lastError = entry.job->GetLastError();
}

void paPlatformUIJobQueue::DestroyEntry(int32_t index) {
  if (index < 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  Entry entry = m_entries[index];
  for (int32_t i = index; i + 1 < m_count; ++i) m_entries[i] = m_entries[i + 1];
  m_entries[--m_count] = {};
  entry.task->m_queue = nullptr;
  if (m_running == entry.job) m_running = nullptr;
  delete entry.job;
}
