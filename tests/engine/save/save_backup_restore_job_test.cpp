#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/save/save_backup_job.h"
#include "engine/save/save_restore_job.h"
#include "save_rw_job_test_support.h"

namespace {

class SaveBackupRestoreJobTest : public SaveRwJobTest {
 protected:
  static std::string BackupName() { return "Decider/Career001_backup/slot.SAV"; }
  static std::string BackupMetadataName() { return "Decider/Career001_backup/Metadata.SAV"; }

  void BackUp(const std::vector<uint8_t>& data) {
    const paDataBuffer buffer = Buffer(data);
    std::unique_ptr<paSaveJob> job(paMakeSaveBackupJob(jobs.setup, descriptor, buffer));
    RunToEnd(*job);
    ASSERT_EQ(job->GetStatus(), ETaskStatus::Success) << job->GetLastError().ToString().GetText();
  }

  // Runs a restore to its end.
  std::unique_ptr<paSaveJob> Restore() {
    std::unique_ptr<paSaveJob> job(paMakeSaveRestoreJob(jobs.setup, descriptor));
    RunToEnd(*job);
    return job;
  }
};

TEST_F(SaveBackupRestoreJobTest, ABackUpWritesTheSameFilesIntoTheBackUpFolderOnly) {
  descriptor.m_writesMetadata = true;
  descriptor.m_title = paString::FromCString("Week 3");
  SaveWithJob(Pattern(90, 1));
  const std::vector<uint8_t> main = FileBytes(SaveName());
  const std::vector<uint8_t> mainMetadata = FileBytes(MetadataName());

  const paDataBuffer data = Buffer(Pattern(90, 2));
  paSaveBackupJob job(jobs.setup, descriptor, data);
  EXPECT_STREQ(job.GetBackupDescriptor().m_mountName.GetText(), "Career001_backup");
  EXPECT_FALSE(job.OutlivesTask());  // reads the caller's bytes in place
  EXPECT_EQ(job.GetUserIndex(), 1u);
  EXPECT_EQ(job.GetStatus(), ETaskStatus::Idle);
  job.Start();
  EXPECT_EQ(job.GetStatus(), ETaskStatus::Busy);
  RunToEnd(job);
  ASSERT_EQ(job.GetStatus(), ETaskStatus::Success);

  EXPECT_EQ(FileBytes(SaveName()), main);
  EXPECT_EQ(FileBytes(MetadataName()), mainMetadata);
  EXPECT_TRUE(m_folder.Exists(BackupMetadataName()));
  // The back-up is the data, saved as a save is.
  CSaveDescriptor backup = descriptor;
  backup.m_mountName = paString::FromCString("Career001_backup");
  paDataBuffer destination = Buffer(std::vector<uint8_t>(90, 0));
  std::unique_ptr<paSaveJob> load(paMakeSaveReadJob(jobs.setup, backup, destination, false));
  RunToEnd(*load);
  EXPECT_EQ(Bytes(destination), Pattern(90, 2));
}

TEST_F(SaveBackupRestoreJobTest, ABackUpFailsAsASaveDoesAndNeverWritesTheMainFolder) {
  struct Case {
    const char* mountName;
    size_t bytes;
    paErrorInfo error;
  };
  const Case cases[] = {
      {"Career001", 0, {}},  // empty data: error from the start
      {"", 10, kSaveRefusedName},
      {"..", 10, kSaveRefusedName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mountName);
    descriptor.m_mountName = paString::FromCString(c.mountName);
    const paDataBuffer data = Buffer(Pattern(c.bytes));
    std::unique_ptr<paSaveJob> job(paMakeSaveBackupJob(jobs.setup, descriptor, data));
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Error);
    job->Start();
    EXPECT_TRUE(job->Update(paTime{}));
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Error);
    EXPECT_EQ(job->GetLastError(), c.error);
  }
  EXPECT_FALSE(m_folder.Exists(BackupName()));
  EXPECT_FALSE(m_folder.Exists(SaveName()));
  EXPECT_FALSE(m_folder.Exists("Decider/slot.SAV"));
}

TEST_F(SaveBackupRestoreJobTest, ARestoreWritesTheBackUpAsAMainSaveOfMaxSaveSizeBytes) {
  descriptor.m_maxSaveSize = 200;
  SaveWithJob(Pattern(150, 3));
  BackUp(Pattern(120, 4));

  std::unique_ptr<paSaveJob> job(paMakeSaveRestoreJob(jobs.setup, descriptor));
  auto& restore = static_cast<paSaveRestoreJob&>(*job);
  EXPECT_FALSE(restore.OutlivesTask());
  EXPECT_EQ(restore.GetUserIndex(), 1u);
  restore.Start();
  EXPECT_FALSE(restore.Update(paTime{}));
  EXPECT_TRUE(restore.IsLoading());
  EXPECT_EQ(restore.GetStatus(), ETaskStatus::Idle);  // idle until it ends
  bool sawSaving = false;
  for (int32_t i = 0; i < 10000 && !restore.Update(paTime{}); ++i) {
    sawSaving = sawSaving || restore.IsSaving();
    EXPECT_EQ(restore.GetStatus(), ETaskStatus::Idle);
    platform::Sleep(1);
  }
  EXPECT_TRUE(sawSaving);
  ASSERT_EQ(restore.GetStatus(), ETaskStatus::Success) << restore.GetLastError().ToString().GetText();
  EXPECT_EQ(restore.GetLastError(), paErrorInfo{});

  const Loaded loaded = Load(1000);
  ASSERT_TRUE(loaded.ok);
  std::vector<uint8_t> expected = Pattern(120, 4);
  expected.resize(200, 0);
  EXPECT_EQ(loaded.data, expected);
}

TEST_F(SaveBackupRestoreJobTest, ARestoreThatCannotLoadTheBackUpFailsAndLeavesTheMainSave) {
  struct Case {
    const char* name;
    size_t backupBytes;  // 0: no back-up
    int32_t maxSaveSize;
  };
  const Case cases[] = {
      {"no back-up", 0, 64},
      {"back-up larger than maxSaveSize", 65, 64},
      {"maxSaveSize 0", 10, 0},
      {"maxSaveSize negative", 10, -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)jobs.disk.Delete((root.GetText() + std::string("\\Career001_backup\\slot.SAV")).c_str());
    if (c.backupBytes > 0) BackUp(Pattern(c.backupBytes, 6));
    SaveWithJob(Pattern(40, 7));
    const std::vector<uint8_t> main = FileBytes(SaveName());
    descriptor.m_maxSaveSize = c.maxSaveSize;
    const std::unique_ptr<paSaveJob> job = Restore();
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Error);
    EXPECT_EQ(job->GetLastError(), SaveError(EErrorCode::SAVE_RESTORE_FAIL));
    EXPECT_EQ(FileBytes(SaveName()), main);
    EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));
  }
}

TEST_F(SaveBackupRestoreJobTest, CancellingARestoreEndsItCancelled) {
  descriptor.m_maxSaveSize = 64;
  BackUp(Pattern(30));

  // While the inner load waits for its thread: ended at once.
  {
    std::unique_ptr<paSaveJob> job(paMakeSaveRestoreJob(jobs.setup, descriptor));
    job->Start();
    EXPECT_TRUE(job->Cancel());
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(job->GetLastError(), SaveError(EErrorCode::SAVE_RESTORE_FAIL));
    EXPECT_TRUE(job->Update(paTime{}));
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Cancelled);
  }
  // While the inner load's thread runs: the load finishes, nothing is
  // written back and the restore ends cancelled.
  {
    std::unique_ptr<paSaveJob> job(paMakeSaveRestoreJob(jobs.setup, descriptor));
    job->Start();
    EXPECT_FALSE(job->Update(paTime{}));
    EXPECT_FALSE(job->Cancel());
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Idle);
    RunToEnd(*job);
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(job->GetLastError(), SaveError(EErrorCode::SAVE_RESTORE_FAIL));
  }
  EXPECT_FALSE(m_folder.Exists(SaveName()));
}

}  // namespace
