// Writes the seed corpus of the blob fuzz target: real blobs of the fuzz
// record in both byte orders, with and without type names, in an older
// layout, and cut short.
//   blob_seed_writer FOLDER
#include <cstdio>
#include <string>

#include "blob_fuzz_record.h"
#include "seed_file.h"

namespace {

bool WriteBlob(const std::string& folder, const char* name, const paDataBuffer& blob) {
  return paFuzzWriteSeed(folder, name, blob.GetData(), blob.GetSize());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const paDataBuffer current = paBlobFuzzWriteRecord(paBlobFuzzLayout::Current, false);
  const paDataBuffer older = paBlobFuzzWriteRecord(paBlobFuzzLayout::Older, false);
  const paDataBuffer named = paBlobFuzzWriteRecord(paBlobFuzzLayout::Current, true);
  paSerialisableSchema schema;
  const uint32_t headerLength = schema.ReadHeader(current, 0);
  bool ok = WriteBlob(folder, "record.blob", current);
  ok = WriteBlob(folder, "record_swapped.blob", paTestSwapBlob(current)) && ok;
  ok = WriteBlob(folder, "record_older.blob", older) && ok;
  ok = WriteBlob(folder, "record_older_swapped.blob", paTestSwapBlob(older)) && ok;
  ok = WriteBlob(folder, "record_named.blob", named) && ok;
  ok = paFuzzWriteSeed(folder, "record_header_only.blob", current.GetData(), headerLength) && ok;
  if (!ok) {
    fprintf(stderr, "could not write the seeds to %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
