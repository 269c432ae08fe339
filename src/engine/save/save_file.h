#pragma once

// Save files: a game's data compressed as one zlib stream behind a 16-byte
// header, its first bytes scrambled and its checksum masked, so that a file
// edited by hand or cut short is refused as corrupt rather than loaded.
//
//   uint8_t scratch[...];  // the saved-game service's compression buffer
//   paErrorInfo error;
//   if (!paSaveWriteFile(files, where.saveFile.GetText(), data, 7, scratch, error)) ...
//   uint32_t loaded = 0;
//   const uint32_t older[] = {5, 6};
//   if (!paSaveReadFile(files, where.saveFile.GetText(), paSaveVersions{7, older}, scratch, destination, loaded,
//                       error)) ...
//
// Layout, words little-endian: magic 0xABCDABCD; the version word (the
// version in the low bits, bit 31: scrambled and masked, bit 30: the key is
// the user's); the CRC-32 of the compressed payload XOR the checksum mask;
// the payload's length; the payload, its first min(64, length) bytes XORed
// with the key. Files of the older form, without magic or compression (the
// version word, the checksum, the caller's bytes), are still read.
//
// A save writes a temporary file, forces it to the disk and renames it over
// the save (paSaveCommitFile), so a crash, a full disk or any failed step
// leaves the previous save whole.

#include <cstdint>
#include <span>

#include "engine/core/runtime/error_info.h"

class CFileSystem;

inline constexpr uint32_t kSaveMagic = 0xABCDABCDu;
inline constexpr uint32_t kSaveScrambledFlag = 0x80000000u;
inline constexpr uint32_t kSaveUserKeyFlag = 0x40000000u;
// The version of a version word: its flags (bits 31, 30 and 27) cleared.
inline constexpr uint32_t kSaveVersionMask = 0x37FFFFFFu;
// Bytes of the header after the magic: version word, checksum, length.
inline constexpr uint32_t kSaveHeaderBytes = 12;
// The payload bytes the key covers at most.
inline constexpr uint32_t kSaveScrambledBytes = 64;
// This program's own fixed values; writer and reader must agree on them.
inline constexpr uint64_t kSaveDefaultKey = 0x3C9A5E71D4B2086Full;
inline constexpr uint32_t kSaveChecksumMask = 0x5AC3E19Du;

// The versions a load accepts: the descriptor's own and its further
// acceptable ones.
struct paSaveVersions {
  uint32_t version = 0;
  std::span<const uint32_t> acceptable;

  bool Accepts(uint32_t candidate) const {
    if (candidate == version) return true;
    for (const uint32_t other : acceptable) {
      if (candidate == other) return true;
    }
    return false;
  }
};

// The standard CRC-32 (IEEE 802.3).
uint32_t paSaveChecksum(const uint8_t* bytes, size_t size);

// XORs the first min(64, size) bytes with the key's bytes, little-endian
// first, repeating every 8 bytes. Its own inverse.
void paSaveScramble(uint8_t* bytes, size_t size, uint64_t key);

// Writes `data` as the save file `saveFile` with `version`: compressed at
// level 9 into `scratch`, written to "<saveFile>.TEMP", flushed to the disk,
// closed and renamed over the save. `key` is the scramble key (the default
// unless the caller's platform gives the user's). Failures: NO_MEMORY when
// the compressed payload does not fit the scratch buffer, API_CALL_INVALID
// for a path too long, the mapped system error of a failed file step. On any
// failure the save file is as it was; a temporary file may remain and is
// overwritten by the next save.
[[nodiscard]] bool paSaveWriteFile(CFileSystem& files, const char* saveFile, std::span<const uint8_t> data,
                                   uint32_t version, std::span<uint8_t> scratch, paErrorInfo& error,
                                   uint64_t key = kSaveDefaultKey);

// Reads the save file `saveFile` into `out` (the working buffer of c bytes);
// `size` gets the bytes of data it holds (at most c). `scratch` holds the
// compressed payload while it is checked. `key` is the key of files marked
// with the user-key flag; other scrambled files use the default key.
// Failures:
// - SAVE_NO_FILE when the file cannot be opened;
// - SAVE_INCORRECT_VERSION when `versions` does not accept its version;
// - SAVE_FILE_CORRUPT for a header or payload cut short, a stored length
//   beyond the scratch buffer (refused before anything is read), a checksum
//   that does not match (also a wrong key), or a payload that does not
//   inflate whole (a broken stream, or bytes after its end);
// - NO_MEMORY when the file holds bytes after its payload, or the data is
//   larger than c (an older-form file longer than its header plus c bytes);
// - the mapped system error of a read that fails.
// `out` may hold part of the data after a failure.
[[nodiscard]] bool paSaveReadFile(CFileSystem& files, const char* saveFile, const paSaveVersions& versions,
                                  std::span<uint8_t> scratch, std::span<uint8_t> out, uint32_t& size,
                                  paErrorInfo& error, uint64_t key = kSaveDefaultKey);
