#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/io/file_system.h"
#include "engine/save/save_metadata.h"
#include "engine/save/save_read_job.h"
#include "engine/save/save_write_job.h"
#include "faulty_file_system.h"
#include "save_rw_job_test_support.h"

namespace {

class SaveWriteReadJobTest : public SaveRwJobTest {};

TEST_F(SaveWriteReadJobTest, ASaveLoadsBackWithAndWithoutPrivateCopies) {
  const std::vector<uint8_t> data = Pattern(300);
  for (const bool copySave : {false, true}) {
    for (const bool copyLoad : {false, true}) {
      SCOPED_TRACE(testing::Message() << "copy save " << copySave << ", copy load " << copyLoad);
      const paDataBuffer buffer = Buffer(data);
      std::unique_ptr<paSaveJob> save(paMakeSaveWriteJob(jobs.setup, descriptor, buffer, nullptr, copySave));
      EXPECT_EQ(save->GetStatus(), ETaskStatus::Idle);
      EXPECT_EQ(save->OutlivesTask(), copySave);
      EXPECT_EQ(save->GetUserIndex(), 1u);
      RunToEnd(*save);
      ASSERT_EQ(save->GetStatus(), ETaskStatus::Success) << save->GetLastError().ToString().GetText();

      // The destination is larger than the data: the bytes after it stay.
      paDataBuffer destination = Buffer(std::vector<uint8_t>(400, 0xEE));
      std::unique_ptr<paSaveJob> load(paMakeSaveReadJob(jobs.setup, descriptor, destination, copyLoad));
      EXPECT_EQ(load->OutlivesTask(), copyLoad);
      RunToEnd(*load);
      ASSERT_EQ(load->GetStatus(), ETaskStatus::Success) << load->GetLastError().ToString().GetText();
      EXPECT_EQ(load->GetLastError(), paErrorInfo{});
      EXPECT_EQ(static_cast<paSaveReadJob&>(*load).GetLoadedSize(), data.size());
      std::vector<uint8_t> expected = data;
      expected.resize(400, 0xEE);
      EXPECT_EQ(Bytes(destination), expected);
    }
  }
}

TEST_F(SaveWriteReadJobTest, TheCopyFlagDecidesWhetherLaterChangesToTheCallersBytesAreSaved) {
  const std::vector<uint8_t> before = Pattern(100, 1);
  const std::vector<uint8_t> after = Pattern(100, 9);
  for (const bool copy : {true, false}) {
    paDataBuffer buffer = Buffer(before);
    std::unique_ptr<paSaveJob> save(paMakeSaveWriteJob(jobs.setup, descriptor, buffer, nullptr, copy));
    std::copy(after.begin(), after.end(), buffer.GetData());
    RunToEnd(*save);
    ASSERT_EQ(save->GetStatus(), ETaskStatus::Success);
    const Loaded loaded = Load(1000);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.data, copy ? before : after) << "copy " << copy;
  }
}

TEST_F(SaveWriteReadJobTest, EmptyOrUnchangedDataEndsAtTheFirstUpdateWithoutAThreadOrAFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    bool hasPrevious;
    std::vector<uint8_t> previous;
    ETaskStatus status;
  };
  const Case cases[] = {
      {"unchanged", Pattern(50), true, Pattern(50), ETaskStatus::Success},
      {"empty, previous empty", {}, true, {}, ETaskStatus::Success},
      {"empty, no previous", {}, false, {}, ETaskStatus::Error},
      {"empty, previous not empty", {}, true, Pattern(3), ETaskStatus::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool copy : {false, true}) {
      const paDataBuffer data = Buffer(c.data);
      const paDataBuffer previous = Buffer(c.previous);
      paSaveWriteJob job(jobs.setup, descriptor, data, c.hasPrevious ? &previous : nullptr, copy);
      EXPECT_EQ(job.GetStatus(), c.status);
      EXPECT_TRUE(job.GetData().IsEmpty());  // keeps no data
      job.Start();
      EXPECT_EQ(job.GetStatus(), c.status);
      EXPECT_TRUE(job.Update(paTime{}));
      EXPECT_FALSE(job.HasThread());
      EXPECT_EQ(job.GetStatus(), c.status);
    }
  }
  EXPECT_FALSE(m_folder.Exists(SaveName()));
  EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));

  // Data that differs from the previous data by one byte, or in length, is
  // written.
  for (const std::vector<uint8_t>& previous : {Pattern(49), [] {
         std::vector<uint8_t> bytes = Pattern(50);
         bytes[49] ^= 1;
         return bytes;
       }()}) {
    const paDataBuffer data = Buffer(Pattern(50));
    const paDataBuffer previousBuffer = Buffer(previous);
    paSaveWriteJob job(jobs.setup, descriptor, data, &previousBuffer, false);
    EXPECT_EQ(job.GetStatus(), ETaskStatus::Idle);
    RunToEnd(job);
    EXPECT_EQ(job.GetStatus(), ETaskStatus::Success);
  }
  EXPECT_TRUE(m_folder.Exists(SaveName()));
}

TEST_F(SaveWriteReadJobTest, TheMetadataFileIsWrittenFirstFromTheDescriptor) {
  descriptor.m_writesMetadata = true;
  descriptor.m_title = paString::FromCString("Week 12");
  descriptor.m_subTitle = paString::FromCString("Complete");
  descriptor.m_description = paString::FromCString("Melbourne");
  descriptor.m_privateData = paString::FromCString("p");
  descriptor.m_utc = paUtcTime{.m_seconds = 1700000000};
  SaveWithJob(Pattern(80));

  CFile* file = disk.Open(where.metadataFile.GetText(), false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  paSaveMetadata record;
  paErrorInfo error;
  EXPECT_TRUE(paSaveReadMetadata(*file, paSaveVersions{kVersion, {}}, record, error));
  (void)file->Close();
  EXPECT_STREQ(record.title.GetText(), "Week 12");
  EXPECT_STREQ(record.subTitle.GetText(), "Complete");
  EXPECT_STREQ(record.description.GetText(), "Melbourne");
  EXPECT_STREQ(record.privateData.GetText(), "p");
  EXPECT_EQ(record.utc, paUtcTime{.m_seconds = 1700000000});
  EXPECT_EQ(record.version, kVersion);

  // A failed first step (the metadata's temporary file) ends the save before
  // the save file is touched; a failure later in the metadata step too.
  const std::vector<uint8_t> saved = FileBytes(SaveName());
  const std::vector<uint8_t> metadata = FileBytes(MetadataName());
  paFaultyFileSystem faulty(jobs.disk);
  jobs.setup.files = &faulty;
  for (const int32_t step : {1, 2}) {
    faulty.FailStep(step);
    const paDataBuffer data = Buffer(Pattern(80, 5));
    std::unique_ptr<paSaveJob> job(paMakeSaveWriteJob(jobs.setup, descriptor, data, nullptr, true));
    RunToEnd(*job);
    EXPECT_TRUE(faulty.Failed());
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Error) << "step " << step;
    EXPECT_NE(job->GetLastError().errorCode, 0);
    EXPECT_EQ(FileBytes(SaveName()), saved) << "step " << step;
    EXPECT_EQ(FileBytes(MetadataName()), metadata) << "step " << step;
  }
}

TEST_F(SaveWriteReadJobTest, AFailedSaveStepLeavesThePreviousSaveWithTheMappedError) {
  SaveWithJob(Pattern(80));
  const std::vector<uint8_t> saved = FileBytes(SaveName());
  paFaultyFileSystem faulty(jobs.disk);
  jobs.setup.files = &faulty;
  faulty.FailStep(2, paFaultyFileSystem::Fault::kDiskFull);  // the first write of the temporary file
  const paDataBuffer data = Buffer(Pattern(80, 5));
  std::unique_ptr<paSaveJob> job(paMakeSaveWriteJob(jobs.setup, descriptor, data, nullptr, false));
  RunToEnd(*job);
  EXPECT_EQ(job->GetStatus(), ETaskStatus::Error);
  EXPECT_EQ(job->GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::SAVE_DISK_FULL, 112));
  EXPECT_EQ(FileBytes(SaveName()), saved);
}

TEST_F(SaveWriteReadJobTest, ALoadReportsWhyItFailedAndAPrivateBufferKeepsTheDestination) {
  struct Case {
    const char* name;
    bool writeFile;
    uint32_t fileVersion;
    size_t dataBytes;
    std::vector<uint32_t> acceptable;
    size_t capacity;
    paErrorInfo error;
  };
  const Case cases[] = {
      {"no file", false, kVersion, 0, {}, 64, SaveError(EErrorCode::SAVE_NO_FILE)},
      {"wrong version", true, 6, 40, {5}, 64, SaveError(EErrorCode::SAVE_INCORRECT_VERSION)},
      {"too large", true, kVersion, 65, {}, 64, SaveError(EErrorCode::NO_MEMORY)},
      {"acceptable version", true, 6, 40, {5, 6}, 64, {}},
      {"exactly full", true, kVersion, 64, {}, 64, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (void)jobs.disk.Delete(where.saveFile.GetText());
    if (c.writeFile) Save(Pattern(c.dataBytes), c.fileVersion);
    CSaveDescriptor reader = descriptor;
    for (const uint32_t version : c.acceptable) ASSERT_TRUE(reader.AddAcceptableVersion(version));
    const std::vector<uint8_t> untouched(c.capacity, 0xEE);
    paDataBuffer destination = Buffer(untouched);
    std::unique_ptr<paSaveJob> load(paMakeSaveReadJob(jobs.setup, reader, destination, true));
    RunToEnd(*load);
    EXPECT_EQ(load->GetLastError(), c.error);
    if (c.error.errorCode == 0) {
      EXPECT_EQ(load->GetStatus(), ETaskStatus::Success);
      std::vector<uint8_t> expected = Pattern(c.dataBytes);
      expected.resize(c.capacity, 0xEE);
      EXPECT_EQ(Bytes(destination), expected);
    } else {
      EXPECT_EQ(load->GetStatus(), ETaskStatus::Error);
      EXPECT_EQ(Bytes(destination), untouched);
    }
  }
}

TEST_F(SaveWriteReadJobTest, ALoadCancelledWhileItsThreadRunsEndsCancelled) {
  const std::vector<uint8_t> data = Pattern(120);
  Save(data);
  for (const bool copy : {true, false}) {
    SCOPED_TRACE(copy ? "private buffer" : "in place");
    const std::vector<uint8_t> untouched(200, 0xEE);
    paDataBuffer destination = Buffer(untouched);
    paSaveReadJob load(jobs.setup, descriptor, destination, copy);
    load.Start();
    EXPECT_EQ(load.GetStatus(), ETaskStatus::Busy);
    EXPECT_FALSE(load.Update(paTime{}));
    ASSERT_TRUE(load.HasThread());
    EXPECT_FALSE(load.Cancel());  // the reading goes on
    RunToEnd(load);
    EXPECT_EQ(load.GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(load.GetLastError(), paErrorInfo{});
    if (copy) {
      EXPECT_EQ(Bytes(destination), untouched);
    } else {
      // Read in place before the cancel could be seen.
      EXPECT_TRUE(std::equal(data.begin(), data.end(), destination.GetData()));
    }
  }
}

TEST_F(SaveWriteReadJobTest, ACancelBeforeTheThreadEndsTheJobsWithoutTouchingAnything) {
  Save(Pattern(30));
  const std::vector<uint8_t> saved = FileBytes(SaveName());
  const paDataBuffer data = Buffer(Pattern(30, 4));
  paSaveWriteJob save(jobs.setup, descriptor, data, nullptr, false);
  paDataBuffer destination = Buffer(std::vector<uint8_t>(30, 0xEE));
  paSaveReadJob load(jobs.setup, descriptor, destination, false);
  for (paSaveThreadJob* job : {static_cast<paSaveThreadJob*>(&save), static_cast<paSaveThreadJob*>(&load)}) {
    job->Start();
    EXPECT_TRUE(job->Cancel());
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(job->GetLastError(), SaveError(EErrorCode::CANCELLED));
    EXPECT_TRUE(job->Update(paTime{}));
    EXPECT_FALSE(job->HasThread());
  }
  EXPECT_EQ(FileBytes(SaveName()), saved);
  EXPECT_EQ(Bytes(destination), std::vector<uint8_t>(30, 0xEE));
}

TEST_F(SaveWriteReadJobTest, RefusedNamesFailTheJobsWithoutWritingOutsideTheirFolder) {
  for (const char* mountName : {"", "..", "a\\b", "x/y"}) {
    SCOPED_TRACE(mountName);
    CSaveDescriptor bad = descriptor;
    bad.m_mountName = paString::FromCString(mountName);
    const paDataBuffer data = Buffer(Pattern(10));
    std::unique_ptr<paSaveJob> save(paMakeSaveWriteJob(jobs.setup, bad, data, nullptr, false));
    RunToEnd(*save);
    EXPECT_EQ(save->GetStatus(), ETaskStatus::Error);
    EXPECT_EQ(save->GetLastError(), kSaveRefusedName);
    paDataBuffer destination = Buffer(std::vector<uint8_t>(10, 0));
    std::unique_ptr<paSaveJob> load(paMakeSaveReadJob(jobs.setup, bad, destination, false));
    RunToEnd(*load);
    EXPECT_EQ(load->GetLastError(), kSaveRefusedName);
  }
  EXPECT_FALSE(m_folder.Exists("Decider/slot.SAV"));
  EXPECT_FALSE(m_folder.Exists("slot.SAV"));
}

}  // namespace
