// decider-blobset: writes blobs and their blob set from files.
//
//   decider-blobset --root DIR [--plain] [--set FILE] [--raw|--stored|--compress]
//                   [--level N] NAME=FILE[:FILE2] ...
//
// Each NAME=FILE argument is one blob with the logical name NAME, part 1 read
// from FILE and, after a ':', part 2 from FILE2. The encoding and level
// options apply to the blobs that follow them (default: --compress, level 3),
// so one run can mix raw and compressed blobs. Hashed layout (the default)
// writes hash-named stored files and the blob set FILE below the root
// ("data-0.blobset.pc" unless --set names another); --plain writes one
// "NAME.pc" file with its header per blob and no blob set.
// Errors print one line to standard error and the exit status is 1.

#include <zstd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tools/blobset/blob_set_writer.h"

namespace {

constexpr const char* kUsage =
    "usage: decider-blobset --root DIR [--plain] [--set FILE] [--raw|--stored|--compress] [--level N] "
    "NAME=FILE[:FILE2] ...";

int Fail(const std::string& message) {
  fprintf(stderr, "decider-blobset: %s\n", message.c_str());
  return 1;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open " + path + ": " + strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t buffer[65536];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) break;
  }
  const bool failed = ferror(file) != 0;
  fclose(file);
  if (failed) {
    error = "cannot read " + path;
    return false;
  }
  if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
    error = path + " is larger than a blob part can be (4 GiB - 1)";
    return false;
  }
  return true;
}

struct BlobArgument {
  std::string name;
  std::string file1;
  std::string file2;
  paBlobPartEncoding encoding = paBlobPartEncoding::CompressedPieces;
  int32_t level = 3;
};

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  std::string setName = "data-0.blobset.pc";
  bool setNamed = false;
  bool hashed = true;
  paBlobPartEncoding encoding = paBlobPartEncoding::CompressedPieces;
  int32_t level = 3;
  std::vector<BlobArgument> blobs;

  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--root" || argument == "--set" || argument == "--level") {
      if (!hasValue) return Fail(argument + " needs a value");
      const std::string value = argv[++i];
      if (argument == "--root") {
        root = value;
      } else if (argument == "--set") {
        setName = value;
        setNamed = true;
      } else {
        char* end = nullptr;
        const long parsed = strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || parsed < ZSTD_minCLevel() || parsed > ZSTD_maxCLevel()) {
          return Fail("--level needs a zstd level from " + std::to_string(ZSTD_minCLevel()) + " to " +
                      std::to_string(ZSTD_maxCLevel()) + ", not " + value);
        }
        level = static_cast<int32_t>(parsed);
      }
    } else if (argument == "--plain") {
      hashed = false;
    } else if (argument == "--raw") {
      encoding = paBlobPartEncoding::Raw;
    } else if (argument == "--stored") {
      encoding = paBlobPartEncoding::StoredPieces;
    } else if (argument == "--compress") {
      encoding = paBlobPartEncoding::CompressedPieces;
    } else if (argument == "--help" || argument == "-h") {
      printf("%s\n", kUsage);
      return 0;
    } else if (argument.rfind("--", 0) == 0) {
      return Fail("unknown option " + argument + "\n" + kUsage);
    } else {
      const size_t equals = argument.find('=');
      if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
        return Fail("a blob is NAME=FILE[:FILE2], not " + argument);
      }
      BlobArgument blob;
      blob.name = argument.substr(0, equals);
      const std::string files = argument.substr(equals + 1);
      const size_t colon = files.find(':');
      blob.file1 = files.substr(0, colon);
      if (colon != std::string::npos) blob.file2 = files.substr(colon + 1);
      if (blob.file1.empty() || (colon != std::string::npos && blob.file2.empty())) {
        return Fail("a blob is NAME=FILE[:FILE2], not " + argument);
      }
      blob.encoding = encoding;
      blob.level = level;
      blobs.push_back(blob);
    }
  }
  if (root.empty()) return Fail(std::string("--root is required\n") + kUsage);
  if (!hashed && setNamed) return Fail("--set has no meaning with --plain: plain layouts have no blob set");
  if (blobs.empty()) return Fail(std::string("no blobs given\n") + kUsage);

  paBlobSetWriter writer(root, hashed);
  std::vector<uint8_t> bytes1;
  std::vector<uint8_t> bytes2;
  std::string error;
  for (const BlobArgument& blob : blobs) {
    if (!ReadWholeFile(blob.file1, bytes1, error)) return Fail(error);
    bytes2.clear();
    if (!blob.file2.empty() && !ReadWholeFile(blob.file2, bytes2, error)) return Fail(error);
    const paBlobPartSource part1{bytes1.data(), static_cast<uint32_t>(bytes1.size()), blob.encoding, blob.level};
    const paBlobPartSource part2{bytes2.data(), static_cast<uint32_t>(bytes2.size()), blob.encoding, blob.level};
    if (!writer.Add(blob.name.c_str(), part1, part2)) return Fail(writer.GetLastError());
  }
  if (hashed && !writer.WriteBlobSet(setName.c_str())) return Fail(writer.GetLastError());
  return 0;
}
