#include "engine/save/save_restore_job.h"

#include "engine/save/save_backup_job.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_read_job.h"
#include "engine/save/save_write_job.h"

namespace {

constexpr paErrorInfo kRestoreFailed = paErrorInfo::FromErrorCode(EErrorCode::SAVE_RESTORE_FAIL);

}  // namespace

paSaveRestoreJob::paSaveRestoreJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor)
    : m_setup(setup), m_descriptor(descriptor) {
  paErrorInfo refusal;
  // No back-up folder name, no room to load into, or a buffer the heap cannot
  // serve: there is nothing that could be written back, so the restore ends
  // before it starts and never touches the main save.
  if (!paSaveMakeBackupDescriptor(descriptor, m_backupDescriptor, refusal) || descriptor.m_maxSaveSize <= 0 ||
      !m_restoreBuffer.TryAllocate(static_cast<uint32_t>(descriptor.m_maxSaveSize))) {
    Fail(ETaskStatus::Error);
    return;
  }
  m_load = new paSaveReadJob(m_setup, m_backupDescriptor, m_restoreBuffer, false);
}

paSaveRestoreJob::~paSaveRestoreJob() {
  delete m_load;
  delete m_save;
}

void paSaveRestoreJob::Fail(ETaskStatus status) {
  m_lastError = kRestoreFailed;
  m_status = status;
}

void paSaveRestoreJob::Start() {
  if (m_load) m_load->Start();
}

// Writes the whole restore buffer back as the main save, for the user as the
// user is now.
void paSaveRestoreJob::StartSave() {
  paSaveJobSetup setup = m_setup;
  if (m_setup.users && m_setup.user) {
    m_setup.users->GetControllerInfo(*m_setup.user, setup.controllerInfo);
    setup.userId = m_setup.users->GetLocalId(*m_setup.user);
  }
  m_save = new paSaveWriteJob(setup, m_descriptor, m_restoreBuffer, nullptr, false);
  m_save->Start();
}

bool paSaveRestoreJob::Update(paTime now) {
  if (m_load) {
    // Harmless once the load runs; it keeps a restore started however the
    // caller drives it.
    m_load->Start();
    if (!paIsTaskFinished(m_load->GetStatus()) && m_load->IsStarted()) m_load->Update(now);
    const ETaskStatus loaded = m_load->GetStatus();
    if (!paIsTaskFinished(loaded)) return false;
    delete m_load;
    m_load = nullptr;
    if (loaded == ETaskStatus::Success) {
      StartSave();
    } else {
      Fail(loaded);
    }
  }
  if (m_save) {
    if (!paIsTaskFinished(m_save->GetStatus()) && m_save->IsStarted()) m_save->Update(now);
    const ETaskStatus saved = m_save->GetStatus();
    if (!paIsTaskFinished(saved)) return false;
    m_lastError = saved == ETaskStatus::Success ? m_save->GetLastError() : kRestoreFailed;
    m_status = saved;
    delete m_save;
    m_save = nullptr;
  }
  return true;
}

bool paSaveRestoreJob::Cancel() {
  paSaveJob* inner = m_load ? static_cast<paSaveJob*>(m_load) : static_cast<paSaveJob*>(m_save);
  if (!inner) {
    // A restore that has ended keeps its end.
    if (!paIsTaskFinished(m_status)) Fail(ETaskStatus::Cancelled);
    return true;
  }
  if (!inner->Cancel()) return false;
  Fail(ETaskStatus::Cancelled);
  return true;
}

paSaveJob* paMakeSaveRestoreJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor) {
  return new paSaveRestoreJob(setup, descriptor);
}
