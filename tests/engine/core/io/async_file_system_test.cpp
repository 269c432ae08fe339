#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/io/async_file_system.h"
#include "support/test_folder.h"
#include "engine/core/io/local_file_system.h"
#include "platform/windows/event.h"
#include "platform/windows/thread.h"

namespace {

constexpr uint32_t kWaitLimitMilliseconds = 10'000;

// The local disk with faults to order, a record of what the worker opened,
// and a gate: an open of a path containing `gate` stops until the test opens
// the gate, so that a test knows which request the worker holds.
class ProbeFileSystem : public paLocalFileSystem {
 public:
  static constexpr int64_t kRealFreeSpace = -2;

  ProbeFileSystem() : m_entered(platform::CreateEvent(false, false)), m_release(platform::CreateEvent(true, false)) {}
  ~ProbeFileSystem() override {
    platform::CloseEvent(m_entered);
    platform::CloseEvent(m_release);
  }

  bool WaitUntilHeld() { return platform::WaitForEvent(m_entered, kWaitLimitMilliseconds) == platform::kWaitObject0; }
  void OpenGate() { platform::SetEvent(m_release); }
  void CloseGate() { platform::ResetEvent(m_release); }

  bool Opened(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (const std::string& path : m_opened) {
      if (path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0) return true;
    }
    return false;
  }
  std::string WorkerName() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_workerName;
  }

  CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) override {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      m_opened.push_back(fullPath);
      char name[32] = {};
      platform::GetCurrentThreadName(name, sizeof(name));
      m_workerName = name;
    }
    if (!gate.empty() && strstr(fullPath, gate.c_str())) {
      platform::SetEvent(m_entered);
      platform::WaitForEvent(m_release, kWaitLimitMilliseconds);
    }
    return paLocalFileSystem::OpenRaw(fullPath, create, mode);
  }
  int64_t GetFreeSpace() override {
    return freeSpace == kRealFreeSpace ? paLocalFileSystem::GetFreeSpace() : freeSpace;
  }
  int32_t Write(CFile* file, const void* buffer, int32_t bytes) override {
    return paLocalFileSystem::Write(file, buffer, shortWrites ? bytes / 2 : bytes);
  }
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override {
    return paLocalFileSystem::Read(file, buffer, shortReads ? bytes / 2 : bytes);
  }
  bool Flush(CFile* file) override { return !failFlush && paLocalFileSystem::Flush(file); }

  // Set before the requests they concern are queued.
  std::string gate;
  int64_t freeSpace = kRealFreeSpace;
  bool shortWrites = false;
  bool shortReads = false;
  bool failFlush = false;

 private:
  platform::EventHandle m_entered;
  platform::EventHandle m_release;
  std::mutex m_lock;
  std::vector<std::string> m_opened;
  std::string m_workerName;
};

paDataBuffer Bytes(const std::string& text) {
  paDataBuffer buffer;
  buffer.Assign(text.data(), static_cast<uint32_t>(text.size()));
  return buffer;
}

std::string Text(const paDataBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

// Updates the task, as its owner would once a frame, until it finishes.
bool Finish(CTask* task) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMilliseconds);
  while (!task->Update(paTime::Zero())) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::yield();
  }
  return true;
}

const CErrorInfo kNoError{};
const CErrorInfo kCancelled = CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
const CErrorInfo kNoFile = CErrorInfo::FromErrorCode(EErrorCode::SAVE_NO_FILE);
const CErrorInfo kDiskFull = CErrorInfo::FromErrorCode(EErrorCode::SAVE_DISK_FULL);
const CErrorInfo kCorrupt = CErrorInfo::FromErrorCode(EErrorCode::SAVE_FILE_CORRUPT);
const CErrorInfo kRefused = CErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE);

using Result = std::pair<ETaskStatus, CErrorInfo>;

class AsyncFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    disk.SetRoot(folder.Path().c_str());
    async = std::make_unique<CAsyncFileSystem>(&disk);
  }
  void TearDown() override {
    // A failed test may leave the worker at the gate.
    disk.OpenGate();
    async.reset();
  }

  // Finishes a request queued behind every earlier one, so that those are
  // done too.
  void Drain() {
    CTask* fence = async->DeleteAsync("fence-never-there");
    EXPECT_TRUE(Finish(fence));
    delete fence;
  }

  // Runs the task to its end, deletes it and gives back its status and error.
  Result Settle(CTask* task) {
    EXPECT_TRUE(Finish(task));
    Result result{task->GetStatus(), task->GetLastError()};
    delete task;
    return result;
  }

  paTestFolder folder;
  ProbeFileSystem disk;
  std::unique_ptr<CAsyncFileSystem> async;
};


}  // namespace

TEST_F(AsyncFileSystemTest, WritesReadsAndDeletesInQueueOrder) {
  paDataBuffer data = Bytes("hello");
  CTask* write = async->WriteAsync("save.sav", data);
  EXPECT_EQ(data.GetData(), nullptr) << "the request takes the bytes over";
  EXPECT_EQ(data.GetSize(), 0u);
  paDataBuffer target;
  CTask* read = async->ReadAsync("save.sav", &target);
  CTask* erase = async->DeleteAsync(paString::FromCString("save.sav"));

  EXPECT_EQ(Settle(write), Result(ETaskStatus::Success, kNoError));
  ASSERT_TRUE(Finish(read));
  EXPECT_EQ(read->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(Text(target), "hello");
  EXPECT_TRUE(target.IsOwned());
  // Finished tasks stay finished.
  EXPECT_TRUE(read->Update(paTime::Zero()));
  EXPECT_TRUE(read->Cancel());
  EXPECT_EQ(read->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(read->GetLastError(), kNoError);
  delete read;
  EXPECT_EQ(Settle(erase), Result(ETaskStatus::Success, kNoError));
  EXPECT_FALSE(folder.Exists("save.sav"));
  EXPECT_FALSE(folder.Exists("save.sav.tmp"));
  EXPECT_EQ(disk.WorkerName(), "AsyncFileSystem");

  paDataBuffer kept = Bytes("kept");
  EXPECT_EQ(Settle(async->ReadAsync("save.sav", &kept)), Result(ETaskStatus::Error, kNoFile));
  EXPECT_EQ(Text(kept), "kept");
  EXPECT_EQ(Settle(async->DeleteAsync("save.sav")), Result(ETaskStatus::Error, kNoFile));
  paDataBuffer stray = Bytes("x");
  EXPECT_EQ(Settle(async->WriteAsync("no/such/folder.sav", stray)), Result(ETaskStatus::Error, kNoFile));

  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), 0);
}

TEST_F(AsyncFileSystemTest, EmptyWritesCreateEmptyFilesThatReadBackEmpty) {
  paDataBuffer nothing;
  EXPECT_EQ(Settle(async->WriteAsync("empty.sav", nothing)), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(folder.ReadFile("empty.sav"), "");
  paDataBuffer target = Bytes("old");
  EXPECT_EQ(Settle(async->ReadAsync("empty.sav", &target)), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(target.GetSize(), 0u);
}

TEST_F(AsyncFileSystemTest, AFailedWriteLeavesTheOldSaveWhole) {
  const struct {
    const char* name;
    bool shortWrites;
    int64_t freeSpace;
    bool failFlush;
  } cases[] = {
      {"short write", true, ProbeFileSystem::kRealFreeSpace, false},
      {"no room", false, 5, false},
      {"flush fails", false, ProbeFileSystem::kRealFreeSpace, true},
  };
  for (const auto& c : cases) {
    folder.WriteFile("slot.sav", "the old save");
    disk.shortWrites = c.shortWrites;
    disk.freeSpace = c.freeSpace;
    disk.failFlush = c.failFlush;
    paDataBuffer data = Bytes("a new save, longer than the room");
    EXPECT_EQ(Settle(async->WriteAsync("slot.sav", data)), Result(ETaskStatus::Error, kDiskFull)) << c.name;
    EXPECT_EQ(folder.ReadFile("slot.sav"), "the old save") << c.name;
    EXPECT_FALSE(folder.Exists("slot.sav.tmp")) << c.name;
  }
  EXPECT_FALSE(disk.Opened("slot.sav")) << "the target itself is never opened for writing";

  disk.shortWrites = disk.failFlush = false;
  disk.freeSpace = ProbeFileSystem::kRealFreeSpace;
  paDataBuffer data = Bytes("the new save");
  EXPECT_EQ(Settle(async->WriteAsync("slot.sav", data)), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(folder.ReadFile("slot.sav"), "the new save");
  EXPECT_FALSE(folder.Exists("slot.sav.tmp"));
}

TEST_F(AsyncFileSystemTest, AShortReadEmptiesTheTarget) {
  folder.WriteFile("data.bin", "0123456789");
  disk.shortReads = true;
  paDataBuffer target = Bytes("old");
  EXPECT_EQ(Settle(async->ReadAsync("data.bin", &target)), Result(ETaskStatus::Error, kCorrupt));
  EXPECT_EQ(target.GetData(), nullptr);
  EXPECT_EQ(target.GetSize(), 0u);
}

TEST_F(AsyncFileSystemTest, TheSixtyFifthLiveRequestIsRefusedWithoutTakingItsData) {
  std::vector<CTask*> tasks;
  for (int i = 0; i < CAsyncFileSystem::kMaxLiveRequests; ++i) tasks.push_back(async->ReadAsync("absent", nullptr));
  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), CAsyncFileSystem::kMaxLiveRequests) << "none is released yet";

  paDataBuffer data = Bytes("keep me");
  CTask* refused = async->WriteAsync("x.sav", data);
  EXPECT_TRUE(refused->Update(paTime::Zero()));
  EXPECT_EQ(refused->GetStatus(), ETaskStatus::Error);
  EXPECT_EQ(refused->GetLastError(), kRefused);
  EXPECT_EQ(Text(data), "keep me");
  delete refused;
  EXPECT_EQ(Settle(async->ReadAsync("absent", nullptr)), Result(ETaskStatus::Error, kRefused));
  EXPECT_EQ(async->GetLiveCount(), CAsyncFileSystem::kMaxLiveRequests);

  for (CTask* task : tasks) EXPECT_EQ(Settle(task), Result(ETaskStatus::Error, kNoFile));
  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), 0);
  EXPECT_EQ(Settle(async->WriteAsync("x.sav", data)), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(folder.ReadFile("x.sav"), "keep me");
}

TEST_F(AsyncFileSystemTest, CancelledQueuedRequestsNeverReachTheDisk) {
  folder.WriteFile("gate.bin", "g");
  folder.WriteFile("b.bin", "b");
  disk.gate = "gate.bin";
  paDataBuffer held;
  CTask* first = async->ReadAsync("gate.bin", &held);
  ASSERT_TRUE(disk.WaitUntilHeld());

  paDataBuffer target = Bytes("old");
  CTask* read = async->ReadAsync("b.bin", &target);
  paDataBuffer data = Bytes("new");
  CTask* write = async->WriteAsync("w.sav", data);
  CTask* erase = async->DeleteAsync("b.bin");
  for (CTask* task : {read, write, erase}) {
    EXPECT_TRUE(task->Cancel());
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(task->GetLastError(), kCancelled);
  }
  disk.OpenGate();
  EXPECT_EQ(Settle(first), Result(ETaskStatus::Success, kNoError));
  Drain();
  EXPECT_FALSE(disk.Opened("b.bin"));
  EXPECT_FALSE(disk.Opened("w.sav.tmp"));
  EXPECT_FALSE(folder.Exists("w.sav"));
  EXPECT_EQ(folder.ReadFile("b.bin"), "b");
  EXPECT_EQ(Text(target), "old");
  for (CTask* task : {read, write, erase}) EXPECT_EQ(Settle(task), Result(ETaskStatus::Cancelled, kCancelled));
  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), 0);
}

TEST_F(AsyncFileSystemTest, AReadLetGoInWorkLeavesTheCallersBufferAlone) {
  folder.WriteFile("gate.bin", "fresh bytes");
  disk.gate = "gate.bin";
  for (const bool destroy : {false, true}) {
    disk.CloseGate();
    paDataBuffer target = Bytes("old");
    CTask* task = async->ReadAsync("gate.bin", &target);
    ASSERT_TRUE(disk.WaitUntilHeld());
    if (destroy) {
      delete task;
    } else {
      EXPECT_TRUE(task->Cancel());
    }
    async->ReclaimRequests();
    EXPECT_EQ(async->GetLiveCount(), 1) << "released but not done";
    disk.OpenGate();
    Drain();
    EXPECT_EQ(Text(target), "old") << "destroy " << destroy;
    if (!destroy) {
      EXPECT_EQ(Settle(task), Result(ETaskStatus::Cancelled, kCancelled));
    }
    async->ReclaimRequests();
    EXPECT_EQ(async->GetLiveCount(), 0);
  }
}

TEST_F(AsyncFileSystemTest, BorrowedWriteBytesAreCopiedWhenQueued) {
  folder.WriteFile("gate.bin", "g");
  disk.gate = "gate.bin";
  CTask* first = async->ReadAsync("gate.bin", nullptr);
  ASSERT_TRUE(disk.WaitUntilHeld());
  char bytes[] = "original";
  paDataBuffer borrowed = paDataBuffer::Wrap(bytes, 8);
  CTask* write = async->WriteAsync("copy.sav", borrowed);
  EXPECT_EQ(borrowed.GetData(), nullptr);
  memcpy(bytes, "XXXXXXXX", 8);
  disk.OpenGate();
  EXPECT_EQ(Settle(first), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(Settle(write), Result(ETaskStatus::Success, kNoError));
  EXPECT_EQ(folder.ReadFile("copy.sav"), "original");
}

TEST_F(AsyncFileSystemTest, ReclaimFreesOnlyRequestsThatAreDoneAndReleased) {
  folder.WriteFile("r.bin", "r");
  paDataBuffer target;
  CTask* read = async->ReadAsync("r.bin", &target);
  Drain();
  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), 1) << "done, but its task still holds it";
  ASSERT_TRUE(read->Update(paTime::Zero()));
  async->ReclaimRequests();
  EXPECT_EQ(async->GetLiveCount(), 0);
  EXPECT_EQ(Text(target), "r");
  delete read;
}

TEST_F(AsyncFileSystemTest, ShutDownFinishesQueuedRequestsAndTasksMayOutliveTheSystem) {
  folder.WriteFile("gate.bin", "g");
  disk.gate = "gate.bin";
  CTask* first = async->ReadAsync("gate.bin", nullptr);
  ASSERT_TRUE(disk.WaitUntilHeld());
  paDataBuffer a = Bytes("a");
  paDataBuffer b = Bytes("b");
  CTask* writeA = async->WriteAsync("a.sav", a);
  CTask* writeB = async->WriteAsync("b.sav", b);

  std::thread stopper([this] { async->Shutdown(); });
  const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitLimitMilliseconds);
  while (async->IsRunning() && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_FALSE(async->IsRunning());
  disk.OpenGate();
  stopper.join();

  EXPECT_EQ(folder.ReadFile("a.sav"), "a");
  EXPECT_EQ(folder.ReadFile("b.sav"), "b");
  EXPECT_EQ(Settle(first), Result(ETaskStatus::Success, kNoError));
  paDataBuffer late = Bytes("late");
  EXPECT_EQ(Settle(async->WriteAsync("late.sav", late)), Result(ETaskStatus::Error, kRefused));
  EXPECT_EQ(Text(late), "late");

  async.reset();
  EXPECT_EQ(Settle(writeA), Result(ETaskStatus::Success, kNoError));
  EXPECT_TRUE(writeB->Cancel());
  delete writeB;
}
