#pragma once

// Start-up of the data packs: the switches choose the data root below the
// base folder and whether stored files are named by hash; the blob file
// system is rooted there, the blob manager made, and with hashed names the
// index loaded from "data-0.blobset" + ".pc".
//
//   switches                 root                               names
//   no "mode"                data                               hashed
//   "mode" and "usepak"      final/ps5/pkg_demo/release/data    hashed
//   "mode" without "usepak"  data/blobs                         plain ("<name>.pc")
//
//   std::unique_ptr<paBlobManager> blobs;
//   if (!paStartBlobPacks(switches, fileSystems, &jobPool, &blobs)) ...   // the blob set did not load

#include <memory>

class paBlobManager;
class paEngineFileSystems;
class paJobPool;
class paSwitchLookup;

struct paBlobPackChoice {
  const char* root;
  bool hashedNames;
};

inline constexpr const char* kBlobModeSwitch = "mode";
inline constexpr const char* kBlobUsePakSwitch = "usepak";
inline constexpr const char* kBlobSetFileName = "data-0.blobset.pc";

paBlobPackChoice paChooseBlobPacks(const paSwitchLookup& switches);

// Roots the started file systems' blob file system, makes the manager into
// `manager` and, with hashed names, loads the blob set; false when that set
// does not load (the manager is made all the same).
[[nodiscard]] bool paStartBlobPacks(const paSwitchLookup& switches, paEngineFileSystems& files, paJobPool* pool,
                                    std::unique_ptr<paBlobManager>* manager);
