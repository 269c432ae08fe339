#pragma once

// The back-up job: writes the data as a second save in the back-up folder,
// the mount name followed by "_backup", with the same file names as the main
// save (and its metadata file when the descriptor asks for one). It runs no
// thread of its own: an inner save job does the work and the back-up reports
// that job's status and error.
//
//   paSaveJob* job = paMakeSaveBackupJob(setup, descriptor, data);
//
// The inner job always reads the caller's bytes in place, so the caller
// keeps them alive and unchanged until the back-up ends; empty data fails
// as a save of empty data does.

#include "engine/core/bytes/data_buffer.h"
#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"
#include "engine/save/save_write_job.h"

class paSaveBackupJob final : public paSaveJob {
 public:
  paSaveBackupJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, const paDataBuffer& data);
  ~paSaveBackupJob() override = default;

  void Start() override { m_save.Start(); }
  bool Update(paTime now) override;
  ETaskStatus GetStatus() const override { return m_save.GetStatus(); }
  paErrorInfo GetLastError() const override { return m_save.GetLastError(); }
  bool Cancel() override { return m_save.Cancel(); }
  bool OutlivesTask() const override { return false; }
  uint32_t GetUserIndex() const override { return m_save.GetUserIndex(); }

  // The descriptor the inner save writes with: the caller's, in the back-up
  // folder.
  const CSaveDescriptor& GetBackupDescriptor() const { return m_backupDescriptor; }

 private:
  CSaveDescriptor m_backupDescriptor;
  paErrorInfo m_refusal;
  paSaveWriteJob m_save;
};

// The caller's descriptor with its mount name replaced by the back-up
// folder's. False, with API_CALL_INVALID, when the mount name is refused or
// the back-up's name would be too long; `out` then keeps an empty mount
// name, which no save can be written under.
[[nodiscard]] bool paSaveMakeBackupDescriptor(const CSaveDescriptor& descriptor, CSaveDescriptor& out,
                                              paErrorInfo& error);
