// Feeds arbitrary bytes to the saved-game readers, once as a save file and
// once as a metadata file, through a file system that serves the bytes from
// memory. Whatever the bytes, a read ends with success or an engine error,
// stays inside the scratch and working buffers and the metadata block, and a
// success never reports more data than the working buffer holds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/io/file_system.h"
#include "engine/save/save_file.h"
#include "engine/save/save_metadata.h"
#include "platform/windows/files.h"

namespace {

// Buffers of exact sizes, so that the address sanitizer sees any byte used
// past their ends.
constexpr size_t kScratchBytes = 64 * 1024;
constexpr size_t kWorkingBytes = 32 * 1024;

// One read-only file, the input, whatever path is opened.
class InputFileSystem final : public CFileSystem {
 public:
  InputFileSystem(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

  CFile* Open(const char*, bool create, uint8_t mode) override {
    if (create || mode != kFileModeRead) return nullptr;
    auto* file = new CFile(new size_t(0));
    file->SetOwner(this);
    return file;
  }
  bool Exists(const char*) override { return true; }
  bool Delete(const char*) override { return false; }
  int64_t GetFreeSpace() override { return 0; }
  CFileSystem* GetFileSystem() override { return this; }
  bool Close(CFile* file) override {
    delete Position(file);
    delete file;
    return true;
  }
  int32_t Read(CFile* file, void* buffer, int32_t bytes) override {
    size_t& position = *Position(file);
    if (bytes <= 0 || position >= m_size) return 0;
    const size_t count = m_size - position < static_cast<size_t>(bytes) ? m_size - position : bytes;
    memcpy(buffer, m_data + position, count);
    position += count;
    return static_cast<int32_t>(count);
  }
  int32_t Write(CFile*, const void*, int32_t) override {
    platform::SetLastError(platform::kErrorAccessDenied);
    return 0;
  }
  bool Seek(CFile*, uint8_t, int64_t) override { return false; }
  int64_t Tell(CFile* file) override { return static_cast<int64_t>(*Position(file)); }
  bool IsEndOfFile(CFile* file) override { return *Position(file) >= m_size; }
  int64_t GetSize(CFile*) override { return static_cast<int64_t>(m_size); }
  bool Flush(CFile*) override { return false; }
  bool Rename(const char*, const char*, bool) override { return false; }

 private:
  static size_t* Position(CFile* file) { return static_cast<size_t*>(file->GetNativeHandle()); }

  const uint8_t* m_data;
  size_t m_size;
};

uint32_t WordAt(const uint8_t* data, size_t size, size_t offset) {
  if (size < offset + 4) return 0;
  return data[offset] | data[offset + 1] << 8 | data[offset + 2] << 16 | static_cast<uint32_t>(data[offset + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFileSystem files(data, size);
  // The version the bytes claim is accepted, so that the fuzzer reaches
  // what lies behind the version check, unless bit 8 of it is set: then
  // only version 1 is, and the check refuses.
  const bool current = WordAt(data, size, 0) == kSaveMagic;
  const uint32_t claimed = WordAt(data, size, current ? 4 : 0);
  const paSaveVersions versions{(claimed & 0x100) ? 1u : claimed & kSaveVersionMask, {}};

  auto* scratch = static_cast<uint8_t*>(malloc(kScratchBytes));
  auto* working = static_cast<uint8_t*>(malloc(kWorkingBytes));
  uint32_t read = 0;
  paErrorInfo error;
  if (paSaveReadFile(files, "fuzz.SAV", versions, {scratch, kScratchBytes}, {working, kWorkingBytes}, read, error)) {
    if (read > kWorkingBytes || error.IsError()) __builtin_trap();
  } else if (!error.IsError()) {
    __builtin_trap();  // a failure must say why
  }
  free(working);
  free(scratch);

  CFile* file = files.Open("Metadata.SAV", false, kFileModeRead);
  paSaveMetadata record;
  paErrorInfo metadataError;
  if (paSaveReadMetadata(*file, paSaveVersions{claimed, {}}, record, metadataError)) {
    const int32_t texts = record.privateData.GetLength() + record.title.GetLength() + record.subTitle.GetLength() +
                          record.description.GetLength();
    if (texts + 16 + 8 > static_cast<int32_t>(kSaveMetadataBlockBytes)) __builtin_trap();
  } else if (!metadataError.IsError()) {
    __builtin_trap();
  }
  if (!file->Close()) __builtin_trap();
  return 0;
}
