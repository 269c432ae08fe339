#pragma once

// The file systems the engine starts with, made in one order from the
// switches:
//
//   paEngineFileSystems files;
//   files.Start(switches, nullptr, productName);   // the development sync client's file service, when there is one
//   CFileSystem* main = files.GetMainFileSystem();
//   CTask* task = files.GetAsyncFileSystem()->ReadAsync("options.cfg", &buffer);
//
// 1. a local file system rooted at the working folder: the switch
//    "workingdir", else the process's current folder;
// 2. a second local file system without a root;
// 3. with a development sync client and "fileserve" in the switch "qrsync":
//    a remote file system, a second one for the blobs, and the persistent
//    storage over the first remote one;
//    otherwise: a new local file system for the blobs, a remote file system
//    for the scripts alone when the switch "remotescripts" is present (and a
//    sync client is there to serve it), and the persistent storage over the
//    working folder's file system;
// 4. the asynchronous file system over the persistent storage.
// The main file system is, for now, the persistent storage's base.

#include <cstdint>
#include <memory>

#include "engine/core/text/string.h"

class CAsyncFileSystem;
class CFileSystem;
class CPersistentStorageFileSystem;
class paLocalFileSystem;
class paRootedFileSystem;
class paFileService;
class paSwitchLookup;

class paEngineFileSystems {
 public:
  static constexpr const char* kWorkingDirSwitch = "workingdir";
  static constexpr const char* kSyncSwitch = "qrsync";
  static constexpr const char* kFileServeText = "fileserve";
  static constexpr const char* kRemoteScriptsSwitch = "remotescripts";

  paEngineFileSystems();
  // StopAsyncFileSystem, DestroyPersistentStorage, then DestroyFileSystems.
  ~paEngineFileSystems();
  paEngineFileSystems(const paEngineFileSystems&) = delete;
  paEngineFileSystems& operator=(const paEngineFileSystems&) = delete;

  // Makes every file system in the order above; `saveSubFolder` goes between
  // the saved-data folder and the product name. Once only.
  void Start(const paSwitchLookup& switches, paFileService* syncClient, const paString& productName,
             const paString& saveSubFolder = paString());
  bool IsStarted() const { return m_persistentStorage != nullptr; }

  // Shut-down, in this order, with the engine's other services between
  // them (each step clears what it deletes, so a second call does nothing):
  // 1. stops the "AsyncFileSystem" thread (the handshake of
  //    CAsyncFileSystem::Shutdown: queued requests are served first) and
  //    deletes it;
  void StopAsyncFileSystem();
  // 2. deletes the persistent storage;
  void DestroyPersistentStorage();
  // 3. once the blob manager is gone: deletes the blob (data) file system,
  //    the remote ones, the second local one and the working folder's.
  void DestroyFileSystems();

  paLocalFileSystem* GetWorkingFolderFileSystem() const { return m_workingFolder.get(); }
  paLocalFileSystem* GetUnrootedFileSystem() const { return m_unrooted.get(); }
  // The remote file system over the sync client; null without one.
  paRootedFileSystem* GetRemoteFileSystem() const { return m_remote.get(); }
  paRootedFileSystem* GetBlobFileSystem() const { return m_blobs.get(); }
  // Null unless the scripts come from the development machine.
  paRootedFileSystem* GetRemoteScriptFileSystem() const { return m_remoteScripts.get(); }
  // The remote file system or the working folder's: what the persistent
  // storage falls back on.
  paRootedFileSystem* GetBaseFileSystem() const;
  CPersistentStorageFileSystem* GetPersistentStorage() const { return m_persistentStorage.get(); }
  CAsyncFileSystem* GetAsyncFileSystem() const { return m_async.get(); }
  CFileSystem* GetMainFileSystem() const;

 private:
  std::unique_ptr<paLocalFileSystem> m_workingFolder;
  std::unique_ptr<paLocalFileSystem> m_unrooted;
  std::unique_ptr<paRootedFileSystem> m_remote;
  std::unique_ptr<paRootedFileSystem> m_blobs;
  std::unique_ptr<paRootedFileSystem> m_remoteScripts;
  std::unique_ptr<CPersistentStorageFileSystem> m_persistentStorage;
  std::unique_ptr<CAsyncFileSystem> m_async;
};
