#include "engine/save/save_delete_job.h"

#include "engine/assets/platform/game_constants.h"
#include "engine/save/save_folder_tree.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_paths.h"

paSaveDeleteJob::paSaveDeleteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor)
    : paSaveThreadJob(setup, "AsyncDelete", ETaskStatus::Busy, false), m_descriptor(descriptor) {}

paSaveDeleteJob::~paSaveDeleteJob() { JoinThread(); }

void paSaveDeleteJob::Run() { paSaveAsyncDelete(GetSetup(), m_descriptor, m_lastError); }

void paSaveAsyncDelete(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor, paErrorInfo& error) {
  error = {};
  paFixedString root;
  if (!paSaveRootFolder(setup.productName.GetText(), nullptr, root, error)) return;
  // An empty or "." mount name would name the root itself, a ".." or a
  // separated one a folder outside it: only one plain name is removed.
  paFixedString mountFolder;
  if (!paSaveJoinName(root.GetText(), descriptor.m_mountName.GetText(), "", mountFolder)) {
    error = kSaveRefusedName;
    return;
  }
  if (!paSaveRemoveTree(mountFolder.GetText(), error)) return;
  error = {};
}

paSaveJob* paMakeSaveDeleteJob(const paSaveJobSetup& setup, const CSaveDescriptor& descriptor) {
  return new paSaveDeleteJob(setup, descriptor);
}
