#include "engine/save/save_delete_all_job.h"

#include <cstring>

#include "engine/assets/platform/game_constants.h"
#include "engine/save/save_folder_tree.h"
#include "engine/save/save_jobs.h"
#include "engine/save/save_paths.h"

namespace {

// A save file's name ends with ".SAV", exact case (".SAV" alone counts).
bool IsSaveFileName(const char* name) {
  const size_t length = strlen(name);
  const size_t extension = strlen(kSaveExtension);
  return length >= extension && strcmp(name + length - extension, kSaveExtension) == 0;
}

// Whether the folder directly holds a save file. A folder that cannot be
// searched holds none that could be found.
bool HoldsSaveFile(const char* folder) {
  paFixedString pattern;
  paErrorInfo error;
  paSaveFolderSearch search;
  if (!paSaveJoinListedName(folder, "*", pattern) || !search.Begin(pattern.GetText(), error)) return false;
  while (search.Next()) {
    // A link is no file the folder holds, whatever it points at.
    if (!search.IsFolder() && !search.IsLink() && IsSaveFileName(search.GetName())) return true;
  }
  return false;
}

}  // namespace

paSaveDeleteAllJob::paSaveDeleteAllJob(const paSaveJobSetup& setup)
    : paSaveThreadJob(setup, "AsyncDeleteAll", ETaskStatus::Busy, false) {}

paSaveDeleteAllJob::~paSaveDeleteAllJob() { JoinThread(); }

void paSaveDeleteAllJob::Run() { paSaveAsyncDeleteAll(GetSetup(), m_lastError); }

void paSaveAsyncDeleteAll(const paSaveJobSetup& setup, paErrorInfo& error) {
  error = {};
  paFixedString root;
  if (!paSaveRootFolder(setup.productName.GetText(), nullptr, root, error)) return;
  paFixedString pattern;
  paSaveFolderSearch search;
  if (!paSaveJoinListedName(root.GetText(), "*", pattern)) {
    error = kSaveRefusedName;
    return;
  }
  if (!search.Begin(pattern.GetText(), error)) return;
  while (search.Next()) {
    if (!search.IsFolder() || search.GetName()[0] == '.') continue;
    paFixedString folder;
    if (!paSaveJoinListedName(root.GetText(), search.GetName(), folder) || !HoldsSaveFile(folder.GetText())) {
      continue;
    }
    paErrorInfo failure;
    if (!paSaveRemoveTree(folder.GetText(), failure)) error = failure;
  }
}

paSaveJob* paMakeSaveDeleteAllJob(const paSaveJobSetup& setup) { return new paSaveDeleteAllJob(setup); }
