#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Writes one seed of a fuzz target's corpus: `size` bytes as the file `name`
// in `folder`. False when the file cannot be written whole.
inline bool paFuzzWriteSeed(const std::string& folder, const char* name, const void* bytes, size_t size) {
  const std::string path = folder + "/" + name;
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = fwrite(bytes, 1, size, file) == size;
  return fclose(file) == 0 && ok;
}
