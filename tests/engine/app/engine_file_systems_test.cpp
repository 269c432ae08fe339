#include "engine/app/engine_file_systems.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/app/game_engine.h"
#include "engine/assets/files/file_service.h"
#include "engine/assets/files/persistent_storage_file_system.h"
#include "engine/assets/files/remote_file_system.h"
#include "engine/core/bytes/data_buffer.h"
#include "engine/core/io/async_file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/runtime/test_switches.h"
#include "support/test_folder.h"

namespace {

// Stands in for the development sync client's file service; the start-up
// only hands it to the remote file systems it makes.
class NoFiles : public paFileService {
 public:
  uint32_t Open(const char*, uint8_t, uint8_t) override { return 0; }
  void Close(uint32_t) override {}
  uint32_t Read(uint32_t, void*, uint32_t) override { return 0; }
  uint32_t Write(uint32_t, const void*, uint32_t) override { return 0; }
  bool Seek(uint32_t, uint8_t, uint64_t) override { return false; }
  int64_t Tell(uint32_t) override { return -1; }
  int64_t GetSize(uint32_t) override { return -1; }
  bool Exists(const char*) override { return false; }
  int64_t GetFreeSpace() override { return -1; }
  bool FindFirst(const char*, paFileFindData*, void** search) override {
    *search = nullptr;
    return false;
  }
  bool FindNext(paFileFindData*, void*) override { return false; }
  void FindClose(void*) override {}
  uint64_t GetModifiedTime(const char*) override { return 0; }
};

// The sync client a remote file system of the start-up speaks through; null
// for any other file system.
const paFileService* ClientOf(paRootedFileSystem* files) {
  const auto* remote = dynamic_cast<paRemoteFileSystem*>(files);
  return remote ? remote->GetSyncClient() : nullptr;
}

std::string Backslashed(std::string path) {
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

class EngineFileSystemsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.IsValid()); }

  std::string RootOf(paRootedFileSystem* files) { return files ? files->GetRoot().GetText() : "<none>"; }

  paTestFolder folder;
  paScopedDataHome home{folder / "home"};
  TestSwitches switches;
  const paString product = paString::FromCString("Decider");
};

}  // namespace

TEST_F(EngineFileSystemsTest, WithoutASyncClientTheStorageLiesOverTheWorkingFolder) {
  switches.values["workingdir"] = folder / "work";
  switches.values["qrsync"] = "fileserve";
  switches.values["remotescripts"] = "";
  paEngineFileSystems files;
  files.Start(switches, nullptr, product);
  ASSERT_TRUE(files.IsStarted());
  EXPECT_EQ(RootOf(files.GetWorkingFolderFileSystem()), Backslashed(folder / "work/"));
  EXPECT_EQ(RootOf(files.GetUnrootedFileSystem()), "");
  EXPECT_EQ(RootOf(files.GetBlobFileSystem()), "");
  EXPECT_NE(files.GetBlobFileSystem(), files.GetUnrootedFileSystem());
  EXPECT_EQ(files.GetRemoteFileSystem(), nullptr);
  EXPECT_EQ(files.GetRemoteScriptFileSystem(), nullptr) << "no client to serve the scripts";
  EXPECT_EQ(files.GetPersistentStorage()->GetFallback(), files.GetWorkingFolderFileSystem());
  EXPECT_EQ(files.GetMainFileSystem(), files.GetWorkingFolderFileSystem());
  EXPECT_EQ(files.GetAsyncFileSystem()->GetFileSystem(), files.GetPersistentStorage());
  EXPECT_EQ(files.GetPersistentStorage()->GetWorkingDirectory().GetText(), Backslashed(folder / "home/Decider/"));

  // The asynchronous file system writes into the saves and reads the game
  // data through them.
  ASSERT_EQ(mkdir((folder / "work").c_str(), 0777), 0);
  folder.WriteFile("work/data.txt", "game data");
  paDataBuffer bytes;
  bytes.Allocate(4);
  memcpy(bytes.GetData(), "save", 4);
  CTask* write = files.GetAsyncFileSystem()->WriteAsync("slot.sav", bytes);
  paDataBuffer read;
  CTask* reading = files.GetAsyncFileSystem()->ReadAsync("data.txt", &read);
  for (CTask* task : {write, reading}) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!task->Update(paTime::Zero()) && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Success);
    delete task;
  }
  EXPECT_EQ(folder.ReadFile("home/Decider/slot.sav"), "save");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(read.GetData()), read.GetSize()), "game data");
}

TEST_F(EngineFileSystemsTest, TheWorkingFolderIsTheCurrentFolderWithoutTheSwitch) {
  char current[4096];
  ASSERT_NE(getcwd(current, sizeof(current)), nullptr);
  switches.values["workingdir"] = "";
  paEngineFileSystems files;
  files.Start(switches, nullptr, product);
  EXPECT_EQ(RootOf(files.GetWorkingFolderFileSystem()), Backslashed(std::string(current) + "/"));
}

TEST_F(EngineFileSystemsTest, ASyncClientServesFilesOnlyWhenAskedTo) {
  switches.values["workingdir"] = folder / "work";
  {
    // "fileserve" within the switch: two remote file systems, the storage
    // over the first.
    switches.values["qrsync"] = "scripts,fileserve";
    NoFiles client;
    paEngineFileSystems files;
    files.Start(switches, &client, product);
    EXPECT_EQ(ClientOf(files.GetRemoteFileSystem()), &client);
    EXPECT_EQ(ClientOf(files.GetBlobFileSystem()), &client);
    EXPECT_NE(files.GetBlobFileSystem(), files.GetRemoteFileSystem());
    EXPECT_EQ(files.GetRemoteScriptFileSystem(), nullptr);
    EXPECT_EQ(files.GetPersistentStorage()->GetFallback(), files.GetRemoteFileSystem());
    EXPECT_EQ(files.GetMainFileSystem(), files.GetRemoteFileSystem());
  }
  {
    // Without it: local blobs, and remote scripts only when asked for.
    switches.values["qrsync"] = "scripts";
    NoFiles client;
    paEngineFileSystems files;
    files.Start(switches, &client, product);
    EXPECT_EQ(files.GetRemoteFileSystem(), nullptr);
    EXPECT_EQ(ClientOf(files.GetBlobFileSystem()), nullptr);
    EXPECT_EQ(files.GetRemoteScriptFileSystem(), nullptr);
    EXPECT_EQ(files.GetPersistentStorage()->GetFallback(), files.GetWorkingFolderFileSystem());

    switches.values["remotescripts"] = "";
    paEngineFileSystems withScripts;
    withScripts.Start(switches, &client, product);
    EXPECT_EQ(ClientOf(withScripts.GetRemoteScriptFileSystem()), &client);
    EXPECT_EQ(ClientOf(withScripts.GetBlobFileSystem()), nullptr);
    EXPECT_EQ(RootOf(withScripts.GetBlobFileSystem()), "");
    EXPECT_EQ(withScripts.GetPersistentStorage()->GetFallback(), withScripts.GetWorkingFolderFileSystem());
  }
}

TEST_F(EngineFileSystemsTest, TheEngineOwnsItsFileSystems) {
  paGameEngine engine;
  EXPECT_FALSE(engine.GetFileSystems().IsStarted());
  engine.StartFileSystems(switches, nullptr, product);
  EXPECT_TRUE(engine.GetFileSystems().IsStarted());
  EXPECT_TRUE(folder.Exists("home/Decider"));
}

TEST_F(EngineFileSystemsTest, ShutDownStopsTheFileThreadAfterItsQueueThenFreesInStepsOnce) {
  switches.values["workingdir"] = folder / "work";
  paEngineFileSystems files;
  files.Start(switches, nullptr, product);
  paDataBuffer bytes;
  bytes.Allocate(4);
  memcpy(bytes.GetData(), "last", 4);
  CTask* write = files.GetAsyncFileSystem()->WriteAsync("quit.sav", bytes);

  files.StopAsyncFileSystem();
  EXPECT_EQ(files.GetAsyncFileSystem(), nullptr);
  EXPECT_EQ(folder.ReadFile("home/Decider/quit.sav"), "last") << "a write queued before the stop reaches the disk";
  EXPECT_TRUE(write->Update(paTime::Zero())) << "the task outlives its file system";
  EXPECT_EQ(write->GetStatus(), ETaskStatus::Success);
  delete write;
  files.StopAsyncFileSystem();

  EXPECT_NE(files.GetPersistentStorage(), nullptr);
  files.DestroyPersistentStorage();
  EXPECT_EQ(files.GetPersistentStorage(), nullptr);
  EXPECT_NE(files.GetBlobFileSystem(), nullptr) << "the data file system outlives the blob manager";
  files.DestroyFileSystems();
  EXPECT_EQ(files.GetBlobFileSystem(), nullptr);
  EXPECT_EQ(files.GetWorkingFolderFileSystem(), nullptr);
  files.DestroyFileSystems();
}
