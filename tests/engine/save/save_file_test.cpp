#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/save/save_file.h"
#include "save_test_folder.h"

namespace {

constexpr uint64_t kOtherKey = 0x0123456789ABCDEFull;

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed = 17) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

// Text-like data, which compresses well.
std::vector<uint8_t> Records(size_t size) {
  std::vector<uint8_t> bytes;
  for (uint32_t i = 0; bytes.size() < size; ++i) {
    const std::string line = "player " + std::to_string(i % 13) + " score " + std::to_string(i * 7 % 101) + "\n";
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> Compress(const std::vector<uint8_t>& data) {
  uLongf length = compressBound(data.size());
  std::vector<uint8_t> out(length);
  EXPECT_EQ(compress2(out.data(), &length, data.data(), data.size(), 9), Z_OK);
  out.resize(length);
  return out;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// A file of the current form made here, from a payload as it is given, so
// that tests can store what the writer never would.
std::vector<uint8_t> CurrentFile(uint32_t versionWord, std::vector<uint8_t> payload, uint64_t key = kSaveDefaultKey) {
  std::vector<uint8_t> file;
  PutWord(file, kSaveMagic);
  PutWord(file, versionWord);
  PutWord(file, paSaveChecksum(payload.data(), payload.size()) ^ kSaveChecksumMask);
  PutWord(file, static_cast<uint32_t>(payload.size()));
  paSaveScramble(payload.data(), payload.size(), key);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// A file of the older form: version word, checksum, the data itself.
std::vector<uint8_t> LegacyFile(uint32_t versionWord, std::vector<uint8_t> data) {
  const bool scrambled = versionWord & kSaveScrambledFlag;
  std::vector<uint8_t> file;
  PutWord(file, versionWord);
  PutWord(file, paSaveChecksum(data.data(), data.size()) ^ (scrambled ? kSaveChecksumMask : 0));
  if (scrambled) paSaveScramble(data.data(), data.size(), kSaveDefaultKey);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

using SaveFileTest = SaveFolderTest;

TEST_F(SaveFileTest, WritesTheHeaderAndAScrambledZlibPayload) {
  Save(Bytes("abc"));
  const std::vector<uint8_t> file = FileBytes(SaveName());
  ASSERT_GE(file.size(), 16u);
  const std::vector<uint8_t> start(file.begin(), file.begin() + 8);
  EXPECT_EQ(start, (std::vector<uint8_t>{0xCD, 0xAB, 0xCD, 0xAB, 0x07, 0x00, 0x00, 0xC0}));
  const uint32_t length = WordAt(file, 12);
  ASSERT_EQ(file.size(), 16u + length);
  std::vector<uint8_t> payload(file.begin() + 16, file.end());
  paSaveScramble(payload.data(), payload.size(), kSaveDefaultKey);
  EXPECT_EQ(payload, Compress(Bytes("abc")));
  EXPECT_EQ(WordAt(file, 8), paSaveChecksum(payload.data(), payload.size()) ^ kSaveChecksumMask);
  EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));
}

TEST_F(SaveFileTest, RoundTripsDataAroundTheScrambledHead) {
  for (const size_t size : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{200'000}}) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> data = size > 1000 ? RandomBytes(size) : Records(size);
    Save(data);
    EXPECT_EQ(Load(size).data, data);
    // A larger working buffer gets the same bytes and their count.
    EXPECT_EQ(Load(size + 100).data, data);
    EXPECT_EQ(Load(size - 1).error, SaveError(EErrorCode::NO_MEMORY));
  }
}

TEST_F(SaveFileTest, AcceptsTheDescriptorsVersionsOnly) {
  const uint32_t older[] = {3, 4};
  const paSaveVersions versions{5, older};
  struct Case {
    uint32_t versionWord;
    bool accepted;
  };
  const Case cases[] = {
      {5 | 0xC0000000u, true},   {3 | 0xC0000000u, true}, {4 | 0x80000000u, true},
      {5 | 0xC8000000u, true},  // bit 27 is a flag, not part of the version
      {6 | 0xC0000000u, false}, {0xC0000000u, false},    {5 | 0xC0000000u | 0x100000u, false},
  };
  const std::vector<uint8_t> data = Records(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.versionWord);
    WriteFileBytes(SaveName(), CurrentFile(c.versionWord, Compress(data)));
    const auto loaded = Load(300, versions);
    EXPECT_EQ(loaded.ok, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(loaded.data, data);
    } else {
      EXPECT_EQ(loaded.error, SaveError(EErrorCode::SAVE_INCORRECT_VERSION));
    }
  }
}

TEST_F(SaveFileTest, ScrambleXorsTheFirst64BytesWithTheKey) {
  std::vector<uint8_t> bytes = RandomBytes(100);
  const std::vector<uint8_t> original = bytes;
  paSaveScramble(bytes.data(), bytes.size(), 0x0807060504030201ull);
  for (size_t i = 0; i < bytes.size(); ++i) {
    EXPECT_EQ(bytes[i], i < 64 ? original[i] ^ (i % 8 + 1) : original[i]) << i;
  }
  paSaveScramble(bytes.data(), bytes.size(), 0x0807060504030201ull);
  EXPECT_EQ(bytes, original);
}

// The key belongs to the user when the file says so; a file scrambled with
// one user's key does not load with another's, and a file marked for the
// default key loads whatever key the reader holds.
TEST_F(SaveFileTest, TheKeyDecidesWhoCanLoad) {
  const std::vector<uint8_t> data = Records(500);
  Save(data, kVersion, kOtherKey);
  EXPECT_EQ(Load(500, {kVersion, {}}, kOtherKey).data, data);
  EXPECT_EQ(Load(500).error, SaveError(EErrorCode::SAVE_FILE_CORRUPT));

  WriteFileBytes(SaveName(), CurrentFile(kVersion | kSaveScrambledFlag, Compress(data)));
  EXPECT_EQ(Load(500, {kVersion, {}}, kOtherKey).data, data);
  // Without the scrambled flag nothing is scrambled or masked.
  std::vector<uint8_t> plain = CurrentFile(kVersion, Compress(data), 0);
  const std::vector<uint8_t> payload(plain.begin() + 16, plain.end());
  const uint32_t checksum = paSaveChecksum(payload.data(), payload.size());
  for (int i = 0; i < 4; ++i) plain[8 + i] = static_cast<uint8_t>(checksum >> (8 * i));
  WriteFileBytes(SaveName(), plain);
  EXPECT_EQ(Load(500).data, data);
}

TEST_F(SaveFileTest, RefusesDamagedFiles) {
  const std::vector<uint8_t> data = RandomBytes(1000);
  Save(data);
  const std::vector<uint8_t> good = FileBytes(SaveName());
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    EErrorCode error;
  };
  auto changed = [&](size_t offset, uint8_t value) {
    std::vector<uint8_t> file = good;
    file[offset] = value;
    return file;
  };
  auto withLength = [&](uint32_t length) {
    std::vector<uint8_t> file = good;
    for (int i = 0; i < 4; ++i) file[12 + i] = static_cast<uint8_t>(length >> (8 * i));
    return file;
  };
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  const Case cases[] = {
      {"a payload byte after the head", changed(16 + 500, good[16 + 500] ^ 1), EErrorCode::SAVE_FILE_CORRUPT},
      {"a scrambled byte", changed(16, good[16] ^ 0x80), EErrorCode::SAVE_FILE_CORRUPT},
      {"the checksum", changed(8, good[8] ^ 1), EErrorCode::SAVE_FILE_CORRUPT},
      {"cut by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1), EErrorCode::SAVE_FILE_CORRUPT},
      {"cut inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 10),
       EErrorCode::SAVE_FILE_CORRUPT},
      {"empty", {}, EErrorCode::SAVE_FILE_CORRUPT},
      {"a byte after the payload", longer, EErrorCode::NO_MEMORY},
      {"a length beyond the scratch buffer", withLength(0xFFFFFFF0u), EErrorCode::SAVE_FILE_CORRUPT},
      {"a length beyond the file", withLength(static_cast<uint32_t>(good.size())), EErrorCode::SAVE_FILE_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(SaveName(), c.file);
    const auto loaded = Load(1000);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, SaveError(c.error));
  }
  ASSERT_TRUE(disk.Delete(where.saveFile.GetText()));
  EXPECT_EQ(Load(1000).error, SaveError(EErrorCode::SAVE_NO_FILE));
}

// Payloads whose checksum holds but whose stream does not inflate whole are
// failures, never loads.
TEST_F(SaveFileTest, APayloadMustInflateWhole) {
  const std::vector<uint8_t> data = Records(4000);
  const std::vector<uint8_t> stream = Compress(data);
  std::vector<uint8_t> trailing = stream;
  trailing.push_back(0x55);
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    size_t capacity;
    EErrorCode error;
  };
  const Case cases[] = {
      {"not a zlib stream", RandomBytes(300), 4000, EErrorCode::SAVE_FILE_CORRUPT},
      {"a stream cut short", std::vector<uint8_t>(stream.begin(), stream.end() - 8), 4000,
       EErrorCode::SAVE_FILE_CORRUPT},
      {"bytes after the stream", trailing, 4000, EErrorCode::SAVE_FILE_CORRUPT},
      {"more data than the working buffer", stream, 3999, EErrorCode::NO_MEMORY},
      {"an empty payload", {}, 4000, EErrorCode::SAVE_FILE_CORRUPT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(SaveName(), CurrentFile(kVersion | 0xC0000000u, c.payload));
    const auto loaded = Load(c.capacity);
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.error, SaveError(c.error));
  }
  WriteFileBytes(SaveName(), CurrentFile(kVersion | 0xC0000000u, stream));
  EXPECT_EQ(Load(4000).data, data);
}

TEST_F(SaveFileTest, ReadsTheOlderUncompressedForm) {
  const std::vector<uint8_t> data = Records(200);
  for (const uint32_t versionWord : {kVersion | kSaveScrambledFlag, kVersion}) {
    SCOPED_TRACE(versionWord);
    WriteFileBytes(SaveName(), LegacyFile(versionWord, data));
    EXPECT_EQ(Load(200).data, data);  // exactly 8 + c bytes
    EXPECT_EQ(Load(300).data, data);
    const auto shorter = Load(199);  // one byte more than header plus c
    EXPECT_EQ(shorter.error, SaveError(EErrorCode::NO_MEMORY));
  }
  std::vector<uint8_t> damaged = LegacyFile(kVersion | kSaveScrambledFlag, data);
  damaged.back() ^= 1;
  WriteFileBytes(SaveName(), damaged);
  EXPECT_EQ(Load(200).error, SaveError(EErrorCode::SAVE_FILE_CORRUPT));
  WriteFileBytes(SaveName(), LegacyFile(6 | kSaveScrambledFlag, data));
  EXPECT_EQ(Load(200).error, SaveError(EErrorCode::SAVE_INCORRECT_VERSION));
}

TEST_F(SaveFileTest, APayloadTooLargeForTheScratchBufferChangesNothing) {
  const std::vector<uint8_t> previous = Records(100);
  Save(previous);
  const std::vector<uint8_t> before = FileBytes(SaveName());
  scratch.resize(64);
  paErrorInfo error;
  EXPECT_FALSE(Save(disk, RandomBytes(1000), error));
  EXPECT_EQ(error, SaveError(EErrorCode::NO_MEMORY));
  EXPECT_EQ(FileBytes(SaveName()), before);
  EXPECT_FALSE(m_folder.Exists(SaveName() + ".TEMP"));
}

}  // namespace
