#pragma once

// Writes blobs as the engine's data packs hold them: one stored file per
// logical name and the blob set that indexes them. Names are hashed with the
// engine's own paBlobNameHash and records laid out as its paBlobLocation, so
// what is written here is what the blob manager reads.
//
//   paBlobSetWriter writer("out/data", /*hashedNames=*/true);
//   writer.Add("textures/court.tex", {bytes, size, paBlobPartEncoding::CompressedPieces},
//              {texels, texelBytes, paBlobPartEncoding::Raw});
//   if (!writer.WriteBlobSet("data-0.blobset.pc")) ...
//
// Hashed layout: the stored file is "<root>/<paBlobStoredFileName(hash)>",
// holding part 1 then part 2. Plain layout: "<root>/<logical name>.pc",
// holding the magic, the location record, then the parts.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/blobs/blob_location.h"

// How a part is stored.
enum class paBlobPartEncoding : uint8_t {
  // The bytes as they are (stored size = size).
  Raw,
  // A piece stream whose pieces all hold their output bytes as they are.
  StoredPieces,
  // A piece stream of zstd frames; a piece whose frame would not be shorter
  // than its output is stored instead, as the format requires.
  CompressedPieces,
};

struct paBlobPartSource {
  const void* data = nullptr;
  uint32_t size = 0;
  paBlobPartEncoding encoding = paBlobPartEncoding::Raw;
  int32_t compressionLevel = 3;
};

namespace paBlobWriter {

// The piece stream of `size` bytes: pieces of kBlobPieceOutputBytes of output
// (the last one the rest), each a 4-byte little-endian length counting
// itself, then a zstd frame (when `compress` and the frame is shorter than
// the output) or the output bytes. An empty input gives an empty stream.
std::vector<uint8_t> EncodePieces(const void* data, size_t size, bool compress, int32_t compressionLevel = 3);

// The stored bytes of one part as its encoding says. A compressed stream
// that would come out exactly as long as the part's size is written with
// stored pieces instead: the reader takes equal sizes for a raw part.
std::vector<uint8_t> EncodePart(const paBlobPartSource& part);

}  // namespace paBlobWriter

class paBlobSetWriter {
 public:
  // Stored files go below `root`, whose folders are made as needed.
  paBlobSetWriter(std::string root, bool hashedNames);

  // Writes the blob's stored file and remembers its hash and location;
  // false when the file cannot be written. A name added twice keeps both
  // entries, so a blob set may list a hash twice (the later one wins when
  // the engine loads it).
  [[nodiscard]] bool Add(const char* logicalName, const paBlobPartSource& part1,
                         const paBlobPartSource& part2 = {});

  // Writes the blob set "<root>/<fileName>": magic, count, the hashes, then
  // the location records, in the order added. False when it cannot be
  // written.
  [[nodiscard]] bool WriteBlobSet(const char* fileName) const;

  const std::string& GetRoot() const { return m_root; }
  // Hashes and locations in the order added.
  const std::vector<uint64_t>& GetHashes() const { return m_hashes; }
  const std::vector<paBlobLocation>& GetLocations() const { return m_locations; }
  // Why the last Add or WriteBlobSet answered false, naming the blob or file.
  const std::string& GetLastError() const { return m_lastError; }

 private:
  std::string m_root;
  bool m_hashedNames;
  mutable std::string m_lastError;
  std::vector<uint64_t> m_hashes;
  std::vector<paBlobLocation> m_locations;
};
