#include "engine/app/blob_packs_start_up.h"

#include "engine/app/engine_file_systems.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/fixed_string.h"

paBlobPackChoice paChooseBlobPacks(const paSwitchLookup& switches) {
  if (!switches.FindArg(kBlobModeSwitch)) return {"data", true};
  if (switches.FindArg(kBlobUsePakSwitch)) return {"final/ps5/pkg_demo/release/data", true};
  return {"data/blobs", false};
}

bool paStartBlobPacks(const paSwitchLookup& switches, paEngineFileSystems& files, paJobPool* pool,
                      std::unique_ptr<paBlobManager>* manager) {
  const paBlobPackChoice choice = paChooseBlobPacks(switches);
  paRootedFileSystem* blobFiles = files.GetBlobFileSystem();
  // Below the base folder: the working folder's root.
  paFixedString root;
  if (paLocalFileSystem* working = files.GetWorkingFolderFileSystem()) root.AssignString(working->GetRoot());
  root.AppendPath(choice.root, '/');
  blobFiles->SetRoot(root.GetText());
  *manager = std::make_unique<paBlobManager>(blobFiles, choice.hashedNames, pool);
  return !choice.hashedNames || (*manager)->AddBlobset(kBlobSetFileName);
}
