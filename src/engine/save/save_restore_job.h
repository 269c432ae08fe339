#pragma once

// The restore job: loads the back-up (the mount name followed by "_backup")
// into a buffer of the descriptor's maxSaveSize bytes and writes that whole
// buffer back as the main save. It runs no thread of its own: an inner load
// job, then an inner save job, do the work, each on its own thread in turn.
//
//   paSaveJob* job = paMakeSaveRestoreJob(setup, descriptor);
//
// The restore stays idle until it ends. A failed or cancelled load or save
// ends it with SAVE_RESTORE_FAIL, its status telling error from cancelled;
// a back-up that is missing, damaged or larger than maxSaveSize bytes is
// never written back, in part or whole. The caller's user must outlive the
// job: the save is made for the user as the user is when the load ends.

#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"

class paSaveReadJob;
class paSaveWriteJob;

class paSaveRestoreJob final : public paSaveJob {
 public:
  paSaveRestoreJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor);
  // Destroys the inner jobs first: their threads use the restore buffer.
  ~paSaveRestoreJob() override;

  void Start() override;
  bool Update(paTime now) override;
  ETaskStatus GetStatus() const override { return m_status; }
  paErrorInfo GetLastError() const override { return m_lastError; }
  bool Cancel() override;
  bool OutlivesTask() const override { return false; }
  uint32_t GetUserIndex() const override { return m_setup.userId; }

  // Which inner job is alive: the load, then the save.
  bool IsLoading() const { return m_load != nullptr; }
  bool IsSaving() const { return m_save != nullptr; }

 private:
  // Ends the restore with SAVE_RESTORE_FAIL and `status`.
  void Fail(ETaskStatus status);
  void StartSave();

  paSaveJobSetup m_setup;
  CSaveDescriptor m_descriptor;
  CSaveDescriptor m_backupDescriptor;
  paDataBuffer m_restoreBuffer;
  paSaveReadJob* m_load = nullptr;
  paSaveWriteJob* m_save = nullptr;
  paErrorInfo m_lastError;
  ETaskStatus m_status = ETaskStatus::Idle;
};
