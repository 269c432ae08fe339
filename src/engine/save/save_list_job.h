#pragma once

#include <cstdint>

#include "engine/save/save_descriptor.h"
#include "engine/save/save_job.h"

class CSaveListResults;

// Finds the saves that belong to a descriptor and appends one item per save
// file to the caller's results (thread "AsyncFileList"). Made by
// paMakeSaveListJob (save_jobs.h).
//
// A folder under the game's root belongs to descriptor S when its name is
// S's mountName (matched without case) followed by one acceptable extension
// e and then nothing or exactly three decimal digits, or when it ends with a
// non-empty acceptable folder extension (exact case). Each such folder's
// metadata file is read against S's versions; then every file in it whose
// name starts with S's fileName and ends with ".SAV" (without case) gives an
// item: the folder's name, the file's name without ".SAV", the metadata's
// texts (S's own where it was missing or unreadable), incorrectVersion when
// the metadata's version was refused, and valid when the metadata was read
// and the file's size less 38 bytes is within the size limit (a file of
// fewer than 38 bytes never is). After the search come the first free three-digit index
// (the first "%03d" whose mountName + digits names no folder that gave an
// item), the space a save needs (maxSaveSize >> 10) and the free space on
// the disk (INT64_MAX when it cannot be read).
//
// Names become search patterns here, so a mountName that is not one plain
// name, or a fileName that is neither empty nor one, lists nothing. Items are
// appended (the results are not emptied); a list that cannot grow ends the
// job with NO_MEMORY, keeping the items appended so far. The caller must not
// touch the results until the job is final; it may not outlive its task.
class paSaveListJob final : public paSaveThreadJob {
 public:
  paSaveListJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                CSaveListResults& results);
  ~paSaveListJob() override;

  bool OutlivesTask() const override { return false; }

 private:
  void Run() override;

  CSaveDescriptor m_descriptor;
  uint32_t m_sizeLimit;
  CSaveListResults& m_results;
};

// The bytes a listing takes off a save file's size before it compares it
// with the size limit.
inline constexpr uint64_t kSaveListOverheadBytes = 38;

// Whether a save file of `fileSize` bytes fits `sizeLimit`: it holds at
// least the overhead and at most the limit more. The whole size counts, so
// that neither a short file nor one beyond 4 GiB wraps round into the
// limit.
inline bool paSaveListFits(uint64_t fileSize, uint32_t sizeLimit) {
  return fileSize >= kSaveListOverheadBytes && fileSize - kSaveListOverheadBytes <= sizeLimit;
}

// The free space the caller may use on the disk holding `folder`, in KiB;
// INT64_MAX when it cannot be read.
int64_t paSaveFreeSpaceKB(const char* folder);

// The thread's work: fills `results` and `error` as the job's last error.
void paSaveAsyncList(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, uint32_t sizeLimit,
                     CSaveListResults& results, paErrorInfo& error);
