#include "engine/save/save_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "engine/core/io/file_system.h"
#include "engine/core/text/fixed_string.h"
#include "engine/save/save_commit.h"
#include "engine/save/save_io.h"
#include "engine/save/save_paths.h"

namespace {

constexpr int kCompressionLevel = 9;

paErrorInfo Failure(EErrorCode code) { return paErrorInfo::FromErrorCode(code); }

// Writes the header, the scrambled head and the rest of the payload, then
// forces the file to the disk.
bool WritePayload(CFileSystem& files, CFile& file, uint32_t version, const uint8_t* payload, uint32_t length,
                  uint64_t key, paErrorInfo& error) {
  uint8_t magic[4];
  paSavePutWord(magic, kSaveMagic);
  uint8_t header[kSaveHeaderBytes];
  paSavePutWord(header, version | kSaveScrambledFlag | kSaveUserKeyFlag);
  paSavePutWord(header + 4, paSaveChecksum(payload, length) ^ kSaveChecksumMask);
  paSavePutWord(header + 8, length);
  const uint32_t headLength = std::min(length, kSaveScrambledBytes);
  uint8_t head[kSaveScrambledBytes];
  if (headLength) memcpy(head, payload, headLength);
  paSaveScramble(head, headLength, key);
  if (!paSaveWriteAll(file, magic, sizeof(magic), error) || !paSaveWriteAll(file, header, sizeof(header), error) ||
      !paSaveWriteAll(file, head, headLength, error) ||
      !paSaveWriteAll(file, payload + headLength, length - headLength, error)) {
    return false;
  }
  if (!files.Flush(&file)) {
    error = paSaveSystemError();
    return false;
  }
  return true;
}

// Fails as paSaveReadFile says unless the file ends here.
bool ExpectEnd(CFile& file, paErrorInfo& error) {
  uint8_t extra[8];
  size_t read = 0;
  paErrorInfo readError;
  if (paSaveReadUpTo(file, extra, sizeof(extra), read, readError) && read == 0) return true;
  error = Failure(EErrorCode::NO_MEMORY);
  return false;
}

// Undoes the scramble of a payload that carries the scrambled flag, and the
// mask of its checksum.
void Unscramble(uint32_t versionWord, uint8_t* bytes, size_t size, uint64_t userKey, uint32_t& checksum) {
  if (!(versionWord & kSaveScrambledFlag)) return;
  paSaveScramble(bytes, size, (versionWord & kSaveUserKeyFlag) ? userKey : kSaveDefaultKey);
  checksum ^= kSaveChecksumMask;
}

// Inflates one whole zlib stream of exactly `length` bytes into `out`.
bool Inflate(const uint8_t* payload, uint32_t length, std::span<uint8_t> out, uint32_t& size, paErrorInfo& error) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    error = Failure(EErrorCode::NO_MEMORY);
    return false;
  }
  stream.next_in = const_cast<Bytef*>(payload);
  stream.avail_in = length;
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  if (result != Z_STREAM_END && result != Z_DATA_ERROR && result != Z_MEM_ERROR && stream.avail_out == 0) {
    // The working buffer is full: one byte more tells a stream that ends
    // right here from one that holds more data than the buffer.
    uint8_t probe = 0;
    stream.next_out = &probe;
    stream.avail_out = 1;
    result = inflate(&stream, Z_FINISH);
    if (stream.avail_out == 0) {
      inflateEnd(&stream);
      error = Failure(EErrorCode::NO_MEMORY);
      return false;
    }
  }
  const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
  size = static_cast<uint32_t>(stream.total_out);
  inflateEnd(&stream);
  if (whole) return true;
  error = Failure(result == Z_MEM_ERROR ? EErrorCode::NO_MEMORY : EErrorCode::SAVE_FILE_CORRUPT);
  return false;
}

bool ReadCurrent(CFile& file, const paSaveVersions& versions, std::span<uint8_t> scratch, std::span<uint8_t> out,
                 uint32_t& size, paErrorInfo& error, uint64_t key) {
  uint8_t header[kSaveHeaderBytes];
  if (!paSaveReadExactly(file, header, sizeof(header), error)) return false;
  const uint32_t versionWord = paSaveGetWord(header);
  uint32_t checksum = paSaveGetWord(header + 4);
  const uint32_t length = paSaveGetWord(header + 8);
  if (!versions.Accepts(versionWord & kSaveVersionMask)) {
    error = Failure(EErrorCode::SAVE_INCORRECT_VERSION);
    return false;
  }
  // The length is the file's word: nothing is read for it unless the
  // scratch buffer can hold it.
  if (length > scratch.size()) {
    error = Failure(EErrorCode::SAVE_FILE_CORRUPT);
    return false;
  }
  if (!paSaveReadExactly(file, scratch.data(), length, error)) return false;
  Unscramble(versionWord, scratch.data(), length, key, checksum);
  if (!ExpectEnd(file, error)) return false;
  if (paSaveChecksum(scratch.data(), length) != checksum) {
    error = Failure(EErrorCode::SAVE_FILE_CORRUPT);
    return false;
  }
  return Inflate(scratch.data(), length, out, size, error);
}

// The older form: the version word already read, then the checksum and the
// caller's bytes as they are.
bool ReadLegacy(CFile& file, uint32_t versionWord, const paSaveVersions& versions, std::span<uint8_t> out,
                uint32_t& size, paErrorInfo& error, uint64_t key) {
  uint8_t word[4];
  if (!paSaveReadExactly(file, word, sizeof(word), error)) return false;
  uint32_t checksum = paSaveGetWord(word);
  if (!versions.Accepts(versionWord & kSaveVersionMask)) {
    error = Failure(EErrorCode::SAVE_INCORRECT_VERSION);
    return false;
  }
  size_t read = 0;
  if (!paSaveReadUpTo(file, out.data(), out.size(), read, error)) return false;
  Unscramble(versionWord, out.data(), read, key, checksum);
  if (!ExpectEnd(file, error)) return false;
  if (paSaveChecksum(out.data(), read) != checksum) {
    error = Failure(EErrorCode::SAVE_FILE_CORRUPT);
    return false;
  }
  size = static_cast<uint32_t>(read);
  return true;
}

}  // namespace

uint32_t paSaveChecksum(const uint8_t* bytes, size_t size) {
  return static_cast<uint32_t>(crc32_z(crc32_z(0, nullptr, 0), size ? bytes : nullptr, size));
}

void paSaveScramble(uint8_t* bytes, size_t size, uint64_t key) {
  const size_t count = std::min<size_t>(size, kSaveScrambledBytes);
  for (size_t i = 0; i < count; ++i) bytes[i] ^= static_cast<uint8_t>(key >> (8 * (i % 8)));
}

bool paSaveWriteFile(CFileSystem& files, const char* saveFile, std::span<const uint8_t> data, uint32_t version,
                     std::span<uint8_t> scratch, paErrorInfo& error, uint64_t key) {
  paFixedString temporary;
  if (!saveFile || !paSaveTemporaryPath(saveFile, temporary) || data.size() > UINT32_MAX) {
    error = kSaveRefusedName;
    return false;
  }
  // Compressed first: a payload that does not fit leaves even the temporary
  // file alone.
  uLongf length = static_cast<uLongf>(std::min<size_t>(scratch.size(), UINT32_MAX));
  if (compress2(scratch.data(), &length, data.data(), static_cast<uLong>(data.size()), kCompressionLevel) != Z_OK) {
    error = Failure(EErrorCode::NO_MEMORY);
    return false;
  }
  CFile* file = files.Open(temporary.GetText(), true, kFileModeWrite);
  if (!file) {
    error = paSaveSystemError();
    return false;
  }
  const bool written =
      WritePayload(files, *file, version, scratch.data(), static_cast<uint32_t>(length), key, error);
  if (!file->Close() && written) {
    error = paSaveSystemError();
    return false;
  }
  return written && paSaveCommitFile(files, saveFile, error);
}

bool paSaveReadFile(CFileSystem& files, const char* saveFile, const paSaveVersions& versions,
                    std::span<uint8_t> scratch, std::span<uint8_t> out, uint32_t& size, paErrorInfo& error,
                    uint64_t key) {
  size = 0;
  if (out.size() > UINT32_MAX) out = out.first(UINT32_MAX);
  CFile* file = saveFile ? files.Open(saveFile, false, kFileModeRead) : nullptr;
  if (!file) {
    error = Failure(EErrorCode::SAVE_NO_FILE);
    return false;
  }
  uint8_t word[4];
  bool read = paSaveReadExactly(*file, word, sizeof(word), error);
  if (read) {
    const uint32_t first = paSaveGetWord(word);
    read = first == kSaveMagic ? ReadCurrent(*file, versions, scratch, out, size, error, key)
                               : ReadLegacy(*file, first, versions, out, size, error, key);
  }
  // Only read from: whether the close succeeds changes nothing.
  static_cast<void>(file->Close());
  return read;
}
