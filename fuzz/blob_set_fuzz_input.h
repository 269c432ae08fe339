#pragma once

// The input of the blob-set fuzz target: one byte choosing what the rest is,
//   even: a blob-set file, loaded into the index and looked up;
//   odd:  four bytes of output size (little-endian, taken modulo 4 MiB + 1),
//         then the stored bytes of one part, read through the blob reader.
// The seed writer makes real ones of both kinds.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kBlobSetFuzzMaxOutput = 4u << 20;

inline std::vector<uint8_t> paBlobSetFuzzBlobSet(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> input{0};
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

inline std::vector<uint8_t> paBlobSetFuzzPart(uint32_t outputSize, const std::vector<uint8_t>& stored) {
  std::vector<uint8_t> input{1};
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<uint8_t>(outputSize >> (8 * i)));
  input.insert(input.end(), stored.begin(), stored.end());
  return input;
}
