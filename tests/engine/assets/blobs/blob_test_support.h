#pragma once

// Fixture files for the blob tests: data that compresses (or does not),
// hand-made blob sets and stored files for the damaged cases the writer
// never makes, and polling with a time limit.

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/blobs/blob_location.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "engine/assets/blobs/blob_read_request.h"

using paTestBytes = std::vector<uint8_t>;

// Text-like records: compresses well, as game data does.
inline paTestBytes paTestCompressible(size_t size) {
  paTestBytes bytes;
  bytes.reserve(size + 64);
  for (uint32_t record = 0; bytes.size() < size; ++record) {
    char line[64];
    const int length = snprintf(line, sizeof(line), "joint %u: position %u rotation %u;\n", record % 97,
                                record * 7 % 1000, record % 13);
    bytes.insert(bytes.end(), line, line + length);
  }
  bytes.resize(size);
  return bytes;
}

inline paTestBytes paTestNoise(size_t size, uint32_t seed = 7) {
  std::mt19937 random(seed);
  paTestBytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

inline void paTestAppend32(paTestBytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline bool paTestWriteFile(const std::string& path, const paTestBytes& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

// A blob set of the given hashes and locations, as bytes.
inline paTestBytes paTestBlobSet(const std::vector<uint64_t>& hashes, const std::vector<paBlobLocation>& locations,
                                 uint32_t magic = kBlobMagic) {
  paTestBytes out;
  paTestAppend32(out, magic);
  paTestAppend32(out, static_cast<uint32_t>(hashes.size()));
  for (uint64_t hash : hashes) {
    paTestAppend32(out, static_cast<uint32_t>(hash));
    paTestAppend32(out, static_cast<uint32_t>(hash >> 32));
  }
  for (const paBlobLocation& l : locations) {
    for (uint32_t word : {l.storedSize1, l.size1, l.storedSize2, l.size2}) paTestAppend32(out, word);
  }
  return out;
}

// The hashed stored file of `name` below `root`, holding `stored` as it is.
inline bool paTestWriteHashedStoredFile(const std::string& root, const char* name, const paTestBytes& stored) {
  const paBlobStoredName storedName = paBlobStoredFileName(paBlobNameHash(name));
  const std::string path = root + "/" + storedName.GetText();
  mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
  return paTestWriteFile(path, stored);
}

// Polls until the request is no longer in flight; -1 after ten seconds.
inline int32_t paTestPollUntilDone(paBlobReadRequest& request) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    const int32_t answer = request.Poll();
    if (answer != 0) return answer;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}
