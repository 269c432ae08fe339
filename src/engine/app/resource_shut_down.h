#pragma once

// The shut-down of the file systems, the data packs and the resource
// managers, in the engine's order; every piece may be missing (never made,
// or already gone), and each is cleared before it is deleted, so a second
// call does nothing.
//
//   paResourceServices resources{&memFiles, &files, &install, &managers, &blobs};
//   paDestroyResourceManagers(resources);
//
// 1. the memory file system: every pack released (the scripts' Lua memory
//    pack must have been unloaded before), then deleted;
// 2. the asynchronous file system: the running flag cleared, its event set
//    every 5 ms until the "AsyncFileSystem" thread reports finished, then
//    joined and deleted (requests queued before are served first);
// 3. the persistent storage; then the streaming install, stopped and deleted;
// 4. the resource managers (paEngineResourceManagers::Destroy: dialogue,
//    the animation-unit set and its manager, motion set, action set, info
//    grid, natural movement, animation, collision blob);
// 5. the blob manager: its "Blob Read" thread stopped and joined, then the
//    manager deleted;
// 6. the data, remote, second local and working-folder file systems.

#include <memory>

class CStreamingInstallManager;
class paBlobManager;
class paEngineFileSystems;
class paEngineResourceManagers;
class paMemFileSystem;

struct paResourceServices {
  std::unique_ptr<paMemFileSystem>* memFileSystem = nullptr;
  paEngineFileSystems* fileSystems = nullptr;
  std::unique_ptr<CStreamingInstallManager>* streamingInstall = nullptr;
  paEngineResourceManagers* managers = nullptr;
  std::unique_ptr<paBlobManager>* blobManager = nullptr;
};

void paDestroyResourceManagers(const paResourceServices& services);
