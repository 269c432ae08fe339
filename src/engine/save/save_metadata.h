#pragma once

// The metadata file of a save: the texts and the time a listing shows for
// it, without reading the save itself. Layout, words little-endian: magic
// 0xABCDABCD, the version, the CRC-32 of the block, 0, then the block of at
// most 2,048 bytes: privateData, title, subTitle and description, each a
// 32-bit byte count and its bytes, then utc as signed 64-bit seconds. The
// older form has the version, the checksum and the block.
//
//   paSaveMetadata record{descriptorUtc, privateData, title, subTitle, description, version};
//   if (!paSaveWriteMetadataFile(files, where.metadataFile.GetText(), record, error)) ...
//   if (CFile* file = files.Open(where.metadataFile.GetText(), false, kFileModeRead)) {
//     const bool read = paSaveReadMetadata(*file, versions, record, error);
//     ...
//   }

#include <cstdint>

#include "engine/assets/time/utc_time.h"
#include "engine/core/runtime/error_info.h"
#include "engine/core/text/string.h"
#include "engine/save/save_file.h"

class CFile;
class CFileSystem;

// The most bytes a metadata block holds.
inline constexpr uint32_t kSaveMetadataBlockBytes = 2048;

struct paSaveMetadata {
  paUtcTime utc;
  paString privateData;
  paString title;
  paString subTitle;
  paString description;
  uint32_t version = 0;
};

// Writes a whole metadata file into the open file. API_CALL_INVALID, with
// nothing written, when the block would be larger than 2,048 bytes; the
// mapped system error of a failed write.
[[nodiscard]] bool paSaveWriteMetadata(CFile& file, const paSaveMetadata& record, paErrorInfo& error);

// The save job's metadata step: the block is built first (a block that does
// not fit creates no file), then written to "<metadataFile>.TEMP", flushed,
// closed and renamed over the metadata file (paSaveCommitFile). Any failure
// leaves the metadata file as it was.
[[nodiscard]] bool paSaveWriteMetadataFile(CFileSystem& files, const char* metadataFile,
                                           const paSaveMetadata& record, paErrorInfo& error);

// Reads a metadata file from the open file into the record. The version is
// stored first, then checked: SAVE_INCORRECT_VERSION when `versions` does not
// accept it. The block is read field by field, every byte count checked
// against what remains of the 2,048 bytes before anything is read for it:
// SAVE_FILE_CORRUPT for a count running past the block or a file that ends
// early. The other fields change only when the whole block was read. The
// checksum is not verified (a listing shows what it can).
[[nodiscard]] bool paSaveReadMetadata(CFile& file, const paSaveVersions& versions, paSaveMetadata& record,
                                      paErrorInfo& error);
