#pragma once

#include "engine/save/save_job.h"

// Removes every save of the game (thread "AsyncDeleteAll"), for developers'
// clean starts. Made by paMakeSaveDeleteAllJob (save_jobs.h).
//
// A save is a folder directly under the game's root whose name does not
// begin with "." and that holds a file (neither a folder nor a link) whose
// name ends with ".SAV", exact case. Each such folder goes whole, taken apart
// depth first without following links (paSaveRemoveTree); a symbolic link
// under the root is no folder and is neither searched nor removed. A folder
// that cannot be removed whole ends the job with error, the last such
// failure's system error as its last error; the other folders still go.
class paSaveDeleteAllJob final : public paSaveThreadJob {
 public:
  explicit paSaveDeleteAllJob(const paSaveJobSetup& setup);
  ~paSaveDeleteAllJob() override;

  bool OutlivesTask() const override { return true; }

 private:
  void Run() override;
};

// The thread's work: fills `error` as the job's last error.
void paSaveAsyncDeleteAll(const paSaveJobSetup& setup, paErrorInfo& error);
