#include "platform/gdk/package_installation.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gdk/package_installation_control.h"

using namespace platform::gdk;

namespace {

class GdkPackageInstallation : public ::testing::Test {
 protected:
  void SetUp() override {
    package_control::Reset();
    ASSERT_EQ(CreateTaskQueue(TaskQueueMode::ThreadPool, TaskQueueMode::Manual, &m_queue), kOk);
    ASSERT_EQ(GetCurrentProcessPackageIdentifier(sizeof(m_identifier), m_identifier), kOk);
  }
  void TearDown() override {
    CloseTaskQueue(m_queue);
    package_control::Reset();
  }

  Result Watch(uint32_t chunkId, PackageInstallationMonitorHandle* monitor) {
    const PackageChunkSelector selector = PackageChunkSelector::Chunk(chunkId);
    return CreatePackageInstallationMonitor(m_identifier, 1, &selector, 1000, m_queue, monitor);
  }

  int32_t DispatchAll() {
    int32_t count = 0;
    while (DispatchTaskQueue(m_queue, TaskQueuePort::Completion, 0)) ++count;
    return count;
  }

  static void Count(void* context, PackageInstallationMonitorHandle) { ++*static_cast<int32_t*>(context); }

  TaskQueueHandle m_queue = nullptr;
  char m_identifier[kPackageIdentifierCapacity] = {};
};

}  // namespace

TEST_F(GdkPackageInstallation, NothingLeftToInstallGivesSuccessWithoutAMonitor) {
  PackageInstallationMonitorHandle monitor = reinterpret_cast<PackageInstallationMonitorHandle>(1);
  EXPECT_EQ(Watch(1001, &monitor), kOk);
  EXPECT_EQ(monitor, nullptr);
  EXPECT_EQ(package_control::OpenMonitorCount(), 0);
}

TEST_F(GdkPackageInstallation, IdentifierAndCreationFailures) {
  char small[4];
  EXPECT_EQ(GetCurrentProcessPackageIdentifier(sizeof(small), small), kBufferTooSmall);

  package_control::AddPendingChunk(1001, 10);
  PackageInstallationMonitorHandle monitor = nullptr;
  const PackageChunkSelector selector = PackageChunkSelector::Chunk(1001);
  EXPECT_EQ(CreatePackageInstallationMonitor("", 1, &selector, 0, m_queue, &monitor), kNotFound);
  EXPECT_EQ(CreatePackageInstallationMonitor(m_identifier, 0, &selector, 0, m_queue, &monitor), kInvalidArgument);
  package_control::FailNextMonitorCreation();
  EXPECT_EQ(Watch(1001, &monitor), kFailed);
  EXPECT_EQ(monitor, nullptr);

  package_control::SetUnpackaged();
  EXPECT_EQ(GetCurrentProcessPackageIdentifier(sizeof(m_identifier), m_identifier), kNotFound);
  EXPECT_EQ(Watch(1001, &monitor), kNotFound);
}

TEST_F(GdkPackageInstallation, ProgressOfTheWatchedChunksReachesTheQueueOfEachWatcher) {
  package_control::AddPendingChunk(1001, 100);
  package_control::AddPendingChunk(1002, 300);
  PackageInstallationMonitorHandle both = nullptr, second = nullptr;
  const PackageChunkSelector chunks[2] = {PackageChunkSelector::Chunk(1001), PackageChunkSelector::Chunk(1002)};
  ASSERT_EQ(CreatePackageInstallationMonitor(m_identifier, 2, chunks, 1000, m_queue, &both), kOk);
  ASSERT_EQ(Watch(1002, &second), kOk);
  ASSERT_NE(both, nullptr);
  int32_t bothCalls = 0, secondCalls = 0;
  PackageRegistrationToken token = 0;
  ASSERT_EQ(RegisterPackageInstallationProgressChanged(both, &bothCalls, &Count, &token), kOk);
  ASSERT_EQ(RegisterPackageInstallationProgressChanged(second, &secondCalls, &Count, &token), kOk);

  package_control::InstallBytes(1001, 100);
  EXPECT_EQ(bothCalls, 0) << "callbacks wait for the queue's dispatch";
  EXPECT_EQ(DispatchAll(), 1);
  EXPECT_EQ(bothCalls, 1);
  EXPECT_EQ(secondCalls, 0) << "the second monitor does not watch chunk 1001";

  PackageInstallationProgress progress;
  GetPackageInstallationProgress(both, &progress);
  EXPECT_EQ(progress.totalBytes, 400u);
  EXPECT_EQ(progress.installedBytes, 100u);
  EXPECT_FALSE(progress.completed);

  package_control::InstallBytes(1002, 1000);  // held to the chunk's total
  EXPECT_EQ(DispatchAll(), 2);
  GetPackageInstallationProgress(both, &progress);
  EXPECT_EQ(progress.installedBytes, 400u);
  EXPECT_TRUE(progress.completed);

  // Held completion: every byte there, yet not completed.
  package_control::HoldCompletion(true);
  EXPECT_EQ(DispatchAll(), 2);
  GetPackageInstallationProgress(second, &progress);
  EXPECT_EQ(progress.installedBytes, progress.totalBytes);
  EXPECT_FALSE(progress.completed);

  ClosePackageInstallationMonitor(both);
  ClosePackageInstallationMonitor(second);
  EXPECT_EQ(package_control::OpenMonitorCount(), 0);
}

TEST_F(GdkPackageInstallation, ClosingAMonitorDropsItsWaitingCallbacksAndFailedRegistrationsAddNone) {
  package_control::AddPendingChunk(1001, 10);
  PackageInstallationMonitorHandle monitor = nullptr;
  ASSERT_EQ(Watch(1001, &monitor), kOk);
  int32_t calls = 0;
  PackageRegistrationToken token = 0;
  package_control::FailNextRegistration();
  EXPECT_EQ(RegisterPackageInstallationProgressChanged(monitor, &calls, &Count, &token), kFailed);
  package_control::InstallBytes(1001, 1);
  EXPECT_EQ(PendingTaskQueueCallbacks(m_queue, TaskQueuePort::Completion), 0u);

  ASSERT_EQ(RegisterPackageInstallationProgressChanged(monitor, &calls, &Count, &token), kOk);
  package_control::InstallBytes(1001, 1);
  ClosePackageInstallationMonitor(monitor);
  EXPECT_EQ(DispatchAll(), 1) << "the callback still leaves the queue";
  EXPECT_EQ(calls, 0) << "but reaches no one";
}
