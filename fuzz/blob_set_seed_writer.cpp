// Writes the seed corpus of the blob-set fuzz target: real blob sets (one
// entry, several, empty) and real parts (compressed pieces across a staging
// buffer, stored pieces, exactly one piece, a raw part).
//   blob_set_seed_writer FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "blob_set_fuzz_input.h"
#include "engine/assets/blobs/blob_location.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "tools/blobset/blob_set_writer.h"
#include "seed_file.h"

namespace {

bool WriteSeed(const std::string& folder, const char* name, const std::vector<uint8_t>& input) {
  return paFuzzWriteSeed(folder, name, input.data(), input.size());
}

std::vector<uint8_t> Records(size_t size) {
  std::vector<uint8_t> bytes;
  for (uint32_t record = 0; bytes.size() < size; ++record) {
    char line[64];
    const int length = snprintf(line, sizeof(line), "bone %u: %u;\n", record % 31, record * 13 % 977);
    bytes.insert(bytes.end(), line, line + length);
  }
  bytes.resize(size);
  return bytes;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return bytes;
  int c;
  while ((c = fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
  fclose(file);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;

  // Blob sets, written by the writer into the seed folder and wrapped.
  // The writer's stored files go to a scratch folder outside the corpus.
  const std::string scratch = (std::filesystem::temp_directory_path() / "decider-blob-set-seeds").string();
  paBlobSetWriter writer(scratch, true);
  const std::vector<uint8_t> small = Records(100);
  ok = writer.Add("models/court.mdl", {small.data(), 100, paBlobPartEncoding::Raw}) && ok;
  ok = writer.WriteBlobSet("one.pc") && ok;
  ok = writer.Add("textures/ball.tex", {small.data(), 100, paBlobPartEncoding::CompressedPieces},
                  {small.data(), 50, paBlobPartEncoding::Raw}) && ok;
  ok = writer.Add("models/court.mdl", {small.data(), 60, paBlobPartEncoding::Raw}) && ok;
  ok = writer.WriteBlobSet("three.pc") && ok;
  ok = WriteSeed(folder, "set_one.bin", paBlobSetFuzzBlobSet(ReadFile(scratch + "/one.pc"))) && ok;
  ok = WriteSeed(folder, "set_three.bin", paBlobSetFuzzBlobSet(ReadFile(scratch + "/three.pc"))) && ok;
  ok = WriteSeed(folder, "set_empty.bin", paBlobSetFuzzBlobSet({0x42, 0x4C, 0x4F, 0x42, 0, 0, 0, 0})) && ok;

  // Parts.
  const std::vector<uint8_t> big = Records(kBlobStagingBytes + 300000);
  ok = WriteSeed(folder, "part_compressed.bin",
                 paBlobSetFuzzPart(static_cast<uint32_t>(big.size()),
                                   paBlobWriter::EncodePieces(big.data(), big.size(), true))) && ok;
  const std::vector<uint8_t> piece = Records(kBlobPieceOutputBytes);
  ok = WriteSeed(folder, "part_one_piece.bin",
                 paBlobSetFuzzPart(kBlobPieceOutputBytes, paBlobWriter::EncodePieces(piece.data(), piece.size(), true))) && ok;
  ok = WriteSeed(folder, "part_stored.bin",
                 paBlobSetFuzzPart(3000, paBlobWriter::EncodePieces(piece.data(), 3000, false))) && ok;
  ok = WriteSeed(folder, "part_raw.bin", paBlobSetFuzzPart(100, small)) && ok;
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
  if (!ok) {
    fprintf(stderr, "could not write the seeds to %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
