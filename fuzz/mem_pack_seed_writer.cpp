// Writes the seed corpus of the memory-pack fuzz target: real packs of one
// short page, whole pages only, several pages with a short last one, a
// strongly compressed one, and the empty pack.
//   mem_pack_seed_writer FOLDER
#include <cstdio>
#include <string>

#include "engine/core/io/mem_pack_test_support.h"
#include "mem_pack_fuzz_input.h"
#include "seed_file.h"

namespace {

bool WritePack(const std::string& folder, const char* name, const paTestMemPack& pack) {
  const std::vector<uint8_t> image = paMemPackFuzzImage(pack.table, pack.data);
  return paFuzzWriteSeed(folder, name, image.data(), image.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  constexpr int32_t kPage = paMemPackPage::kPageBytes;
  bool ok = WritePack(folder, "one_short_page.pack", paTestMemPack(1000));
  ok = WritePack(folder, "two_whole_pages.pack", paTestMemPack(2 * kPage)) && ok;
  ok = WritePack(folder, "five_pages.pack", paTestMemPack(4 * kPage + 1000)) && ok;
  ok = WritePack(folder, "three_pages_level19.pack", paTestMemPack(2 * kPage + 5, 19)) && ok;
  ok = WritePack(folder, "empty.pack", paTestMemPack(0)) && ok;
  if (!ok) {
    fprintf(stderr, "could not write the seeds to %s\n", folder.c_str());
    return 1;
  }
  return 0;
}
