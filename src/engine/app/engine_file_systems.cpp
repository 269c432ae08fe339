#include "engine/app/engine_file_systems.h"

#include <cstring>

#include "engine/assets/files/persistent_storage_file_system.h"
#include "engine/assets/files/remote_file_system.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/text/fixed_string.h"
#include "platform/windows/files.h"

namespace {

// The working folder: the switch's value when it is present and not empty,
// else the process's current folder (none when even that is unknown).
void WorkingFolder(const paSwitchLookup& switches, paFixedStringBase& out) {
  const char* given = switches.FindArg(paEngineFileSystems::kWorkingDirSwitch);
  if (given && *given) {
    out.Assign(given);
    return;
  }
  char current[platform::kMaxPath * 4];
  out.Assign(platform::GetCurrentFolder(current, sizeof(current)) > 0 ? current : "");
}

bool ServesFiles(const paSwitchLookup& switches) {
  const char* sync = switches.FindArg(paEngineFileSystems::kSyncSwitch);
  return sync && strstr(sync, paEngineFileSystems::kFileServeText) != nullptr;
}

}  // namespace

paEngineFileSystems::paEngineFileSystems() = default;

paEngineFileSystems::~paEngineFileSystems() {
  // The worker may still be using the persistent storage.
  StopAsyncFileSystem();
  DestroyPersistentStorage();
  DestroyFileSystems();
}

void paEngineFileSystems::StopAsyncFileSystem() {
  if (!m_async) return;
  m_async->Shutdown();
  m_async.reset();
}

void paEngineFileSystems::DestroyPersistentStorage() {
  StopAsyncFileSystem();
  m_persistentStorage.reset();
}

void paEngineFileSystems::DestroyFileSystems() {
  DestroyPersistentStorage();
  m_blobs.reset();
  m_remoteScripts.reset();
  m_remote.reset();
  m_unrooted.reset();
  m_workingFolder.reset();
}

void paEngineFileSystems::Start(const paSwitchLookup& switches, paFileService* syncClient,
                                const paString& productName, const paString& saveSubFolder) {
  if (IsStarted()) return;
  m_workingFolder = std::make_unique<paLocalFileSystem>();
  paFixedString working;
  WorkingFolder(switches, working);
  if (!working.IsEmpty()) m_workingFolder->SetRoot(working.GetText());
  m_unrooted = std::make_unique<paLocalFileSystem>();

  if (syncClient && ServesFiles(switches)) {
    m_remote = std::make_unique<paRemoteFileSystem>(syncClient);
    m_blobs = std::make_unique<paRemoteFileSystem>(syncClient);
  } else {
    m_blobs = std::make_unique<paLocalFileSystem>();
    if (syncClient && switches.FindArg(kRemoteScriptsSwitch)) m_remoteScripts = std::make_unique<paRemoteFileSystem>(syncClient);
  }
  m_persistentStorage =
      std::make_unique<CPersistentStorageFileSystem>(GetBaseFileSystem(), productName, saveSubFolder);
  m_async = std::make_unique<CAsyncFileSystem>(m_persistentStorage.get());
}

paRootedFileSystem* paEngineFileSystems::GetBaseFileSystem() const {
  if (m_remote) return m_remote.get();
  return m_workingFolder.get();
}

CFileSystem* paEngineFileSystems::GetMainFileSystem() const { return GetBaseFileSystem(); }
