#include "engine/save/save_metadata.h"

#include <cstring>

#include "engine/core/io/file_system.h"
#include "engine/core/text/fixed_string.h"
#include "engine/save/save_commit.h"
#include "engine/save/save_io.h"
#include "engine/save/save_paths.h"

namespace {

constexpr int32_t kTextCount = 4;
constexpr uint32_t kUtcBytes = 8;

struct Block {
  uint8_t bytes[kSaveMetadataBlockBytes];
  uint32_t length = 0;

  uint32_t Room() const { return kSaveMetadataBlockBytes - length; }
};

bool AppendText(Block& block, const paString& text) {
  const auto count = static_cast<uint32_t>(text.GetLength());
  if (block.Room() < 4 || block.Room() - 4 < count) return false;
  paSavePutWord(block.bytes + block.length, count);
  if (count) memcpy(block.bytes + block.length + 4, text.GetText(), count);
  block.length += 4 + count;
  return true;
}

bool BuildBlock(const paSaveMetadata& record, Block& block, paErrorInfo& error) {
  block.length = 0;
  const paString* texts[kTextCount] = {&record.privateData, &record.title, &record.subTitle, &record.description};
  for (const paString* text : texts) {
    if (!AppendText(block, *text)) {
      error = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID);
      return false;
    }
  }
  if (block.Room() < kUtcBytes) {
    error = paErrorInfo::FromErrorCode(EErrorCode::API_CALL_INVALID);
    return false;
  }
  const auto seconds = static_cast<uint64_t>(record.utc.m_seconds);
  paSavePutWord(block.bytes + block.length, static_cast<uint32_t>(seconds));
  paSavePutWord(block.bytes + block.length + 4, static_cast<uint32_t>(seconds >> 32));
  block.length += kUtcBytes;
  return true;
}

bool WriteBlock(CFile& file, uint32_t version, const Block& block, paErrorInfo& error) {
  uint8_t header[16];
  paSavePutWord(header, kSaveMagic);
  paSavePutWord(header + 4, version);
  paSavePutWord(header + 8, paSaveChecksum(block.bytes, block.length));
  paSavePutWord(header + 12, 0);
  return paSaveWriteAll(file, header, sizeof(header), error) &&
         paSaveWriteAll(file, block.bytes, block.length, error);
}

// Reads `count` bytes onto the end of the block, refusing before any read a
// count the block has no room for.
bool ReadInto(CFile& file, Block& block, uint32_t count, paErrorInfo& error) {
  if (count > block.Room()) {
    error = paErrorInfo::FromErrorCode(EErrorCode::SAVE_FILE_CORRUPT);
    return false;
  }
  if (!paSaveReadExactly(file, block.bytes + block.length, count, error)) return false;
  block.length += count;
  return true;
}

}  // namespace

bool paSaveWriteMetadata(CFile& file, const paSaveMetadata& record, paErrorInfo& error) {
  Block block;
  return BuildBlock(record, block, error) && WriteBlock(file, record.version, block, error);
}

bool paSaveWriteMetadataFile(CFileSystem& files, const char* metadataFile, const paSaveMetadata& record,
                             paErrorInfo& error) {
  paFixedString temporary;
  if (!metadataFile || !paSaveTemporaryPath(metadataFile, temporary)) {
    error = kSaveRefusedName;
    return false;
  }
  Block block;
  if (!BuildBlock(record, block, error)) return false;
  CFile* file = files.Open(temporary.GetText(), true, kFileModeWrite);
  if (!file) {
    error = paSaveSystemError();
    return false;
  }
  bool written = WriteBlock(*file, record.version, block, error);
  if (written && !files.Flush(file)) {
    error = paSaveSystemError();
    written = false;
  }
  if (!file->Close() && written) {
    error = paSaveSystemError();
    return false;
  }
  return written && paSaveCommitFile(files, metadataFile, error);
}

bool paSaveReadMetadata(CFile& file, const paSaveVersions& versions, paSaveMetadata& record, paErrorInfo& error) {
  uint8_t header[16];
  if (!paSaveReadExactly(file, header, 8, error)) return false;
  uint32_t version = paSaveGetWord(header);
  if (version == kSaveMagic) {
    if (!paSaveReadExactly(file, header + 8, 8, error)) return false;
    version = paSaveGetWord(header + 4);
  }
  record.version = version;
  if (!versions.Accepts(version)) {
    error = paErrorInfo::FromErrorCode(EErrorCode::SAVE_INCORRECT_VERSION);
    return false;
  }
  Block block;
  uint32_t offsets[kTextCount];
  uint32_t counts[kTextCount];
  for (int32_t i = 0; i < kTextCount; ++i) {
    if (!ReadInto(file, block, 4, error)) return false;
    counts[i] = paSaveGetWord(block.bytes + block.length - 4);
    offsets[i] = block.length;
    if (!ReadInto(file, block, counts[i], error)) return false;
  }
  if (!ReadInto(file, block, kUtcBytes, error)) return false;
  const uint8_t* utc = block.bytes + block.length - kUtcBytes;
  paString* texts[kTextCount] = {&record.privateData, &record.title, &record.subTitle, &record.description};
  for (int32_t i = 0; i < kTextCount; ++i) {
    *texts[i] = paString::FromText(reinterpret_cast<const char*>(block.bytes + offsets[i]), counts[i]);
  }
  record.utc.m_seconds =
      static_cast<int64_t>(static_cast<uint64_t>(paSaveGetWord(utc)) | static_cast<uint64_t>(paSaveGetWord(utc + 4)) << 32);
  return true;
}
