// Writes the seed corpus of the save-file fuzz target with the engine's own
// writers: save files of the current form (a payload within the scrambled
// head, one beyond it), one of the older uncompressed form, and a metadata
// file.
//   save_file_seed_writer FOLDER
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/io/local_file_system.h"
#include "engine/save/save_file.h"
#include "engine/save/save_metadata.h"
#include "seed_file.h"

namespace {

std::vector<uint8_t> Records(size_t size) {
  std::vector<uint8_t> bytes;
  for (uint32_t record = 0; bytes.size() < size; ++record) {
    char line[64];
    const int length = snprintf(line, sizeof(line), "player %u: %u;\n", record % 17, record * 31 % 1009);
    bytes.insert(bytes.end(), line, line + length);
  }
  bytes.resize(size);
  return bytes;
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  paLocalFileSystem files;
  std::vector<uint8_t> scratch(1 << 20);
  paErrorInfo error;
  const std::vector<uint8_t> small = Records(40);
  const std::vector<uint8_t> large = Records(6000);
  bool ok = paSaveWriteFile(files, (folder + "/small.SAV").c_str(), small, 3, scratch, error) &&
            paSaveWriteFile(files, (folder + "/large.SAV").c_str(), large, 7, scratch, error);

  std::vector<uint8_t> legacy;
  PutWord(legacy, 2 | kSaveScrambledFlag);
  std::vector<uint8_t> data = Records(120);
  PutWord(legacy, paSaveChecksum(data.data(), data.size()) ^ kSaveChecksumMask);
  paSaveScramble(data.data(), data.size(), kSaveDefaultKey);
  legacy.insert(legacy.end(), data.begin(), data.end());
  ok = ok && paFuzzWriteSeed(folder, "legacy.SAV", legacy.data(), legacy.size());

  paSaveMetadata record;
  record.utc.m_seconds = 1'700'000'000;
  record.privateData = paString::FromCString("slot=2");
  record.title = paString::FromCString("Season 3");
  record.subTitle = paString::FromCString("Complete");
  record.description = paString::FromCString("Week 12, ranked 4th");
  record.version = 7;
  ok = ok && paSaveWriteMetadataFile(files, (folder + "/Metadata.SAV").c_str(), record, error);
  if (!ok) {
    fprintf(stderr, "failed: %s\n", error.ToDisplayString().GetText());
    return 1;
  }
  return 0;
}
