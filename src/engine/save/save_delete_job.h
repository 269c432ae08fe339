#pragma once

#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"

// Removes one save: its mount folder under the game's root with everything
// in it (thread "AsyncDelete"). Made by paMakeSaveDeleteJob (save_jobs.h).
//
// The mount name must be one plain folder name (paSaveIsValidName); any
// other, the empty name among them, ends the job with API_CALL_INVALID and
// deletes nothing, so no descriptor can reach the root itself or anything
// beside or above it. The folder is taken apart depth first without
// following links (paSaveRemoveTree). A missing mount folder is a success:
// there is nothing left to delete. A file or folder that cannot be removed
// ends the job with error and the first failure's system error, after
// everything else that could go went.
//
// It reads no memory of its caller, so it may outlive its task; once its
// thread runs it deletes to the end whatever cancel asks.
class paSaveDeleteJob final : public paSaveThreadJob {
 public:
  paSaveDeleteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor);
  ~paSaveDeleteJob() override;

  bool OutlivesTask() const override { return true; }

 private:
  void Run() override;

  CSaveDescriptor m_descriptor;
};

// The thread's work: fills `error` as the job's last error.
void paSaveAsyncDelete(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, paErrorInfo& error);
