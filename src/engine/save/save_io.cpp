#include "engine/save/save_io.h"

#include "engine/core/io/file_system.h"
#include "platform/windows/files.h"

namespace {

// The file interface moves at most an int32's worth per call.
constexpr size_t kMaxChunk = size_t{1} << 30;

size_t Chunk(size_t left) { return left < kMaxChunk ? left : kMaxChunk; }

}  // namespace

paErrorInfo paSaveSystemError() {
  return paErrorInfo::FromNativeErrorCode(static_cast<int32_t>(platform::GetLastError()));
}

bool paSaveWriteAll(CFile& file, const void* bytes, size_t size, paErrorInfo& error) {
  const auto* at = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    platform::SetLastError(platform::kErrorSuccess);
    const int32_t asked = static_cast<int32_t>(Chunk(size));
    const int32_t written = file.Write(at, asked);
    if (written != asked) {
      error = paSaveSystemError();
      return false;
    }
    at += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

bool paSaveReadUpTo(CFile& file, void* bytes, size_t size, size_t& read, paErrorInfo& error) {
  auto* at = static_cast<uint8_t*>(bytes);
  read = 0;
  while (read < size) {
    // A read of 0 bytes is either the end of the file or a failure; only a
    // failure leaves a system error behind.
    platform::SetLastError(platform::kErrorSuccess);
    const int32_t got = file.Read(at + read, static_cast<int32_t>(Chunk(size - read)));
    if (got <= 0) {
      if (platform::GetLastError() != platform::kErrorSuccess) {
        error = paSaveSystemError();
        return false;
      }
      break;
    }
    read += static_cast<size_t>(got);
  }
  return true;
}

bool paSaveReadExactly(CFile& file, void* bytes, size_t size, paErrorInfo& error) {
  size_t read = 0;
  if (!paSaveReadUpTo(file, bytes, size, read, error)) return false;
  if (read == size) return true;
  error = paErrorInfo::FromErrorCode(EErrorCode::SAVE_FILE_CORRUPT);
  return false;
}
