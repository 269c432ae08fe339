#pragma once

// The file steps the saved-game formats share: whole reads and writes on an
// open file with their failures turned into engine errors, and the
// little-endian words of the headers.

#include <cstddef>
#include <cstdint>

#include "engine/core/runtime/error_info.h"

class CFile;

// The calling thread's last system error as the engine error pair
// {paErrorFromSystemCode(e), e}; API_CALL_UNKNOWN_FAILURE with 0 when the
// failure left no system error.
paErrorInfo paSaveSystemError();

// Writes all the bytes (nothing to write succeeds). A failed or short write
// gives the mapped system error.
[[nodiscard]] bool paSaveWriteAll(CFile& file, const void* bytes, size_t size, paErrorInfo& error);

// Reads exactly `size` bytes. A read the system fails gives the mapped
// system error; a file that ends first gives SAVE_FILE_CORRUPT (it is too
// short for what its header says it holds).
[[nodiscard]] bool paSaveReadExactly(CFile& file, void* bytes, size_t size, paErrorInfo& error);

// Reads up to `size` bytes, stopping at the end of the file; `read` gets the
// count. Only a read the system fails is a failure (the mapped system error).
[[nodiscard]] bool paSaveReadUpTo(CFile& file, void* bytes, size_t size, size_t& read, paErrorInfo& error);

inline uint32_t paSaveGetWord(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void paSavePutWord(uint8_t* bytes, uint32_t value) {
  for (int32_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}
