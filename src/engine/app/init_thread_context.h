#pragma once

#include <cstdint>

#include "engine/core/text/string.h"

class CAssetLoadMonitor;
class CFileSystem;
class CSystemEventManager;
class paAssetManager;
class paAssetNotifier;
class paBlobManager;
class paEnvironment;
class paHeap;
class paJobPool;
class paMemFileSystem;

// What main-thread start-up hands the thread "InitThread": the services it
// made that the init thread builds on, and the decisions it took. Built at
// the end of main-thread start-up (paBuildInitThreadContext); owned by the
// start-up record, deleted by the init thread when it ends (or by the main
// thread after joining it). Pointers are borrowed; null for a service this
// run does not make (there is no texture manager headless).
struct paInitThreadContext {
  paAssetManager* assetManager = nullptr;
  paAssetNotifier* assetNotifier = nullptr;
  paJobPool* jobManager = nullptr;
  paBlobManager* blobManager = nullptr;
  // The file-system face of the memory file system (the "file" service).
  CFileSystem* fileSystem = nullptr;
  // The file system that serves the scripts: the remote one when scripts
  // come from the development machine, else the memory file system.
  CFileSystem* scriptFileSystem = nullptr;
  // The second local file system (no root).
  CFileSystem* localFileSystem = nullptr;
  CAssetLoadMonitor* assetLoadMonitor = nullptr;
  CSystemEventManager* handlers = nullptr;
  // The named heap "lua".
  paHeap* luaHeap = nullptr;
  paMemFileSystem* memoryFileSystem = nullptr;
  paString workingDirectory;
  // paStartupFlags::kRemoteScriptsOn when "remotescripts" is present, else 0.
  int32_t remoteScripts = 0;
  bool noMode = true;
  bool usePacks = true;
  paEnvironment* switches = nullptr;
};
