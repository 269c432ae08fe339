#include "engine/save/save_backup_job.h"

#include "engine/core/text/fixed_string.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_paths.h"

bool paSaveMakeBackupDescriptor(const CSaveDescriptor& descriptor, CSaveDescriptor& out, paErrorInfo& error) {
  out = descriptor;
  paFixedString mountName;
  if (!paSaveBackupMountName(descriptor.m_mountName.GetText(), mountName, error)) {
    out.m_mountName = paString::GetEmpty();
    return false;
  }
  out.m_mountName = paString::FromCString(mountName.GetText());
  return true;
}

namespace {

// Builds the back-up descriptor ahead of the inner save, which is made from
// it; the refusal, if any, is kept for the constructor's body.
const CSaveDescriptor& BackupDescriptor(const CSaveDescriptor& descriptor, CSaveDescriptor& out,
                                        paErrorInfo& refusal) {
  if (!paSaveMakeBackupDescriptor(descriptor, out, refusal) && refusal.errorCode == 0) {
    refusal = kSaveRefusedName;
  }
  return out;
}

}  // namespace

paSaveBackupJob::paSaveBackupJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                                 const paDataBuffer& data)
    : m_save(setup, BackupDescriptor(descriptor, m_backupDescriptor, m_refusal), data, nullptr, false) {
  // A back-up folder that cannot be named is never written: in particular
  // the main folder is never written in its place.
  if (m_refusal.errorCode != 0) m_save.Refuse(m_refusal);
}

bool paSaveBackupJob::Update(paTime now) {
  if (m_save.IsStarted() && !paIsTaskFinished(m_save.GetStatus())) m_save.Update(now);
  return paIsTaskFinished(m_save.GetStatus());
}

paSaveJob* paMakeSaveBackupJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor,
                               const paDataBuffer& data) {
  return new paSaveBackupJob(setup, descriptor, data);
}
