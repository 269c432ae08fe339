// decider-mempack: writes a memory pack from files.
//   decider-mempack [--level N] OUT NAME=FILE ...
// Each member NAME (stored in lookup form) takes the bytes of FILE. The
// image is written to OUT; store it in the data packs with decider-blobset.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/mempack/mem_pack_writer.h"

namespace {

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path, "rb");
  if (!file) return false;
  bytes.clear();
  uint8_t block[65536];
  size_t got = 0;
  while ((got = fread(block, 1, sizeof(block), file)) > 0) bytes.insert(bytes.end(), block, block + got);
  const bool ok = !ferror(file);
  fclose(file);
  return ok;
}

int Usage(const char* program) {
  fprintf(stderr, "usage: %s [--level N] OUT NAME=FILE ...\n", program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  int32_t level = 3;
  if (arg + 1 < argc && strcmp(argv[arg], "--level") == 0) {
    level = atoi(argv[arg + 1]);
    arg += 2;
  }
  if (arg >= argc) return Usage(argv[0]);
  const char* out = argv[arg++];
  paMemPackWriter writer(level);
  std::vector<uint8_t> bytes;
  for (; arg < argc; ++arg) {
    const char* equals = strchr(argv[arg], '=');
    if (!equals || equals == argv[arg]) return Usage(argv[0]);
    if (!ReadFile(equals + 1, bytes)) {
      fprintf(stderr, "cannot read %s\n", equals + 1);
      return 1;
    }
    writer.Add(std::string(argv[arg], static_cast<size_t>(equals - argv[arg])), bytes.data(), bytes.size());
  }
  std::vector<uint8_t> image;
  if (!writer.Build(image)) {
    fprintf(stderr, "%s: %s\n", out, writer.GetLastError().c_str());
    return 1;
  }
  FILE* file = fopen(out, "wb");
  const bool written = file && fwrite(image.data(), 1, image.size(), file) == image.size();
  if (!file || fclose(file) != 0 || !written) {
    fprintf(stderr, "cannot write %s\n", out);
    return 1;
  }
  return 0;
}
