#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/save/save_commit.h"
#include "engine/save/save_metadata.h"
#include "faulty_file_system.h"
#include "save_test_folder.h"

namespace {

using SaveCommitTest = SaveFolderTest;

TEST_F(SaveCommitTest, ReplacesWhateverTheTargetHolds) {
  // A save cut short by a crash (shorter than its own header), an empty one,
  // and none at all are all replaced.
  for (const std::string& existing : {std::string("CD AB"), std::string(), std::string("<none>")}) {
    SCOPED_TRACE(existing);
    if (existing == "<none>") {
      ASSERT_TRUE(disk.Delete(where.saveFile.GetText()));
    } else {
      m_folder.WriteFile(SaveName(), existing);
    }
    m_folder.WriteFile(SaveName() + ".TEMP", "new save");
    paErrorInfo error;
    ASSERT_TRUE(paSaveCommitFile(disk, where.saveFile.GetText(), error));
    EXPECT_EQ(m_folder.ReadFile(SaveName()), "new save");
    EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));
  }
  // And a later full save over it loads.
  m_folder.WriteFile(SaveName(), "abc");
  Save(Bytes("after the crash"));
  EXPECT_EQ(Load(100).data, Bytes("after the crash"));
}

TEST_F(SaveCommitTest, WithoutATemporaryFileTheTargetStays) {
  m_folder.WriteFile(SaveName(), "old");
  paErrorInfo error;
  EXPECT_FALSE(paSaveCommitFile(disk, where.saveFile.GetText(), error));
  EXPECT_EQ(error, paErrorInfo::FromNativeErrorCode(2));
  EXPECT_EQ(error.errorCode, paErrorCodeValue(EErrorCode::SAVE_NO_FILE));
  EXPECT_EQ(m_folder.ReadFile(SaveName()), "old");
}

// The text followed by bytes that do not compress, so that the payload has
// a part after its scrambled head.
std::vector<uint8_t> SaveData(const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  uint32_t state = 12345;
  for (int i = 0; i < 200; ++i) {
    state = state * 1103515245u + 12345u;
    data.push_back(static_cast<uint8_t>(state >> 24));
  }
  return data;
}

// A save as the save job makes it: the metadata file, then the save file.
bool SaveWithMetadata(CFileSystem& files, const paSaveLocation& where, const std::string& text,
                      std::vector<uint8_t>& scratch, paErrorInfo& error) {
  paSaveMetadata record;
  record.title = paString::FromText(text.data(), text.size());
  record.version = 7;
  const std::vector<uint8_t> data = SaveData(text);
  return paSaveWriteMetadataFile(files, where.metadataFile.GetText(), record, error) &&
         paSaveWriteFile(files, where.saveFile.GetText(), data, 7, scratch, error);
}

// Every step of a save that changes a file is made to fail in turn, as a
// plain failure and as a full disk: the save fails with the system's error,
// the previous save still loads byte for byte, the metadata file is whole
// (the previous one until its own rename, the new one after it), and the
// next save, over whatever temporary files the failure left, succeeds.
TEST_F(SaveCommitTest, AFailureAtAnyStepLeavesThePreviousSaveWhole) {
  paFaultyFileSystem faulty(disk);
  paErrorInfo error;
  faulty.FailStep(0);
  ASSERT_TRUE(SaveWithMetadata(faulty, where, "first save", scratch, error));
  const int32_t steps = faulty.Steps();
  ASSERT_EQ(steps, 14);  // open, writes (2 for the metadata, 4 for the save), flush, close, rename
  const int32_t metadataSteps = 6;

  const std::vector<uint8_t> previousSave = FileBytes(SaveName());
  const std::vector<uint8_t> previousMetadata = FileBytes(MetadataName());
  for (const auto fault : {paFaultyFileSystem::Fault::kFailure, paFaultyFileSystem::Fault::kDiskFull}) {
    for (int32_t step = 1; step <= steps; ++step) {
      const bool diskFull = fault == paFaultyFileSystem::Fault::kDiskFull;
      SCOPED_TRACE(::testing::Message() << "step " << step << (diskFull ? ", disk full" : ""));
      WriteFileBytes(MetadataName(), previousMetadata);
      faulty.FailStep(step, fault);
      error = {};
      EXPECT_FALSE(SaveWithMetadata(faulty, where, "second save", scratch, error));
      ASSERT_TRUE(faulty.Failed());
      EXPECT_EQ(error, paErrorInfo::FromNativeErrorCode(diskFull ? 112 : 31));
      EXPECT_EQ(FileBytes(SaveName()), previousSave);
      EXPECT_EQ(Load(1000).data, SaveData("first save"));

      CFile* file = disk.Open(where.metadataFile.GetText(), false, kFileModeRead);
      ASSERT_NE(file, nullptr);
      paSaveMetadata metadata;
      EXPECT_TRUE(paSaveReadMetadata(*file, paSaveVersions{7, {}}, metadata, error));
      EXPECT_TRUE(file->Close());
      EXPECT_STREQ(metadata.title.GetText(), step <= metadataSteps ? "first save" : "second save");
    }
  }
  EXPECT_EQ(paErrorInfo::FromNativeErrorCode(112).errorCode, paErrorCodeValue(EErrorCode::SAVE_DISK_FULL));

  faulty.FailStep(0);
  ASSERT_TRUE(SaveWithMetadata(faulty, where, "third save", scratch, error));
  EXPECT_EQ(Load(1000).data, SaveData("third save"));
  EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));
  EXPECT_FALSE(m_folder.Exists(MetadataName() + ".TEMP"));
}

}  // namespace
