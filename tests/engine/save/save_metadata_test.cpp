#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/file_system.h"
#include "engine/save/save_metadata.h"
#include "save_test_folder.h"

namespace {

paString Text(const std::string& text) { return paString::FromText(text.data(), text.size()); }

paSaveMetadata Record(const std::string& title, uint32_t version = 7) {
  paSaveMetadata record;
  record.utc.m_seconds = -1234567890123;
  record.privateData = Text("slot=3");
  record.title = Text(title);
  record.subTitle = Text("Complete");
  record.description = Text(std::string("line\0two", 8));
  record.version = version;
  return record;
}

void ExpectSameRecord(const paSaveMetadata& a, const paSaveMetadata& b) {
  EXPECT_EQ(a.utc, b.utc);
  EXPECT_EQ(a.privateData, b.privateData);
  EXPECT_EQ(a.title, b.title);
  EXPECT_EQ(a.subTitle, b.subTitle);
  EXPECT_EQ(a.description, b.description);
  EXPECT_EQ(a.version, b.version);
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A metadata file made here: a header (or the older one) and the block.
std::vector<uint8_t> MetadataFile(const std::vector<uint8_t>& block, bool older = false, uint32_t version = 7) {
  std::vector<uint8_t> file;
  if (!older) PutWord(file, kSaveMagic);
  PutWord(file, version);
  PutWord(file, 0);
  if (!older) PutWord(file, 0);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

// A block of four texts of the given lengths and a utc.
std::vector<uint8_t> Block(const std::vector<uint32_t>& lengths) {
  std::vector<uint8_t> block;
  for (const uint32_t length : lengths) {
    PutWord(block, length);
    block.insert(block.end(), length, 'x');
  }
  block.insert(block.end(), 8, 0);
  return block;
}

class SaveMetadataTest : public SaveFolderTest {
 protected:
  bool Read(paSaveMetadata& record, paErrorInfo& error, const paSaveVersions& versions = {7, {}}) {
    CFile* file = disk.Open(where.metadataFile.GetText(), false, kFileModeRead);
    if (!file) return false;
    const bool read = paSaveReadMetadata(*file, versions, record, error);
    EXPECT_TRUE(file->Close());
    return read;
  }
};

TEST_F(SaveMetadataTest, RoundTripsEveryField) {
  paErrorInfo error;
  const paSaveMetadata written = Record("Season 2");
  ASSERT_TRUE(paSaveWriteMetadataFile(disk, where.metadataFile.GetText(), written, error));
  const std::vector<uint8_t> file = FileBytes(MetadataName());
  ASSERT_GE(file.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 8),
            (std::vector<uint8_t>{0xCD, 0xAB, 0xCD, 0xAB, 7, 0, 0, 0}));
  EXPECT_EQ(paSaveChecksum(file.data() + 16, file.size() - 16),
            static_cast<uint32_t>(file[8] | file[9] << 8 | file[10] << 16 | file[11] << 24));
  paSaveMetadata read;
  ASSERT_TRUE(Read(read, error));
  ExpectSameRecord(read, written);
}

// The block is at most 2,048 bytes: four empty texts take 16 bytes and the
// time 8, which leaves 2,024 bytes of text.
TEST_F(SaveMetadataTest, ABlockOver2048BytesIsNeitherWrittenNorRead) {
  paErrorInfo error;
  paSaveMetadata record = Record("");
  record.privateData = Text("");
  record.subTitle = Text("");
  record.description = Text(std::string(2024, 'd'));
  ASSERT_TRUE(paSaveWriteMetadataFile(disk, where.metadataFile.GetText(), record, error));
  paSaveMetadata read;
  ASSERT_TRUE(Read(read, error));
  ExpectSameRecord(read, record);

  const std::vector<uint8_t> before = FileBytes(MetadataName());
  record.description = Text(std::string(2025, 'd'));
  EXPECT_FALSE(paSaveWriteMetadataFile(disk, where.metadataFile.GetText(), record, error));
  EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
  EXPECT_EQ(FileBytes(MetadataName()), before);
  EXPECT_FALSE(m_folder.Exists(MetadataName() + ".TEMP"));

  // The same 2,049-byte block made by hand is refused by the reader.
  WriteFileBytes(MetadataName(), MetadataFile(Block({0, 0, 0, 2025})));
  EXPECT_FALSE(Read(read, error));
  EXPECT_EQ(error, SaveError(EErrorCode::SAVE_FILE_CORRUPT));
}

TEST_F(SaveMetadataTest, RefusesHostileAndShortBlocksWithoutChangingTheTexts) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  std::vector<uint8_t> cut = Block({2, 2, 2, 2});
  cut.resize(cut.size() - 1);
  const Case cases[] = {
      {"a count near 2^32", MetadataFile(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'})},
      {"counts that add up past the block", MetadataFile(Block({1000, 1000, 100, 0}))},
      {"a file that ends inside a text", MetadataFile(std::vector<uint8_t>{5, 0, 0, 0, 'a', 'b'})},
      {"a file that ends inside the time", MetadataFile(cut)},
      {"a header cut short", std::vector<uint8_t>{0xCD, 0xAB, 0xCD, 0xAB, 7, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(MetadataName(), c.file);
    paSaveMetadata record = Record("kept");
    paErrorInfo error;
    EXPECT_FALSE(Read(record, error));
    EXPECT_EQ(error, SaveError(EErrorCode::SAVE_FILE_CORRUPT));
    EXPECT_EQ(record.title, Text("kept"));
  }
}

TEST_F(SaveMetadataTest, StoresTheVersionBeforeCheckingIt) {
  WriteFileBytes(MetadataName(), MetadataFile(Block({1, 1, 1, 1}), false, 9));
  paSaveMetadata record = Record("kept");
  paErrorInfo error;
  EXPECT_FALSE(Read(record, error));
  EXPECT_EQ(error, SaveError(EErrorCode::SAVE_INCORRECT_VERSION));
  EXPECT_EQ(record.version, 9u);
  EXPECT_EQ(record.title, Text("kept"));
  const uint32_t older[] = {9};
  EXPECT_TRUE(Read(record, error, paSaveVersions{7, older}));
  EXPECT_EQ(record.title, Text("x"));
}

TEST_F(SaveMetadataTest, ReadsTheOlderForm) {
  WriteFileBytes(MetadataName(), MetadataFile(Block({0, 3, 0, 0}), true));
  paSaveMetadata record = Record("kept");
  paErrorInfo error;
  ASSERT_TRUE(Read(record, error));
  EXPECT_EQ(record.title, Text("xxx"));
  EXPECT_EQ(record.privateData, Text(""));
  EXPECT_EQ(record.utc.m_seconds, 0);
  EXPECT_EQ(record.version, 7u);
}

}  // namespace
