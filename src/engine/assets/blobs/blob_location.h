#pragma once

#include <cstdint>

// Where a blob's two parts lie in its stored file and how large they are once
// loaded. Part 2 follows part 1 directly. A part whose stored size equals its
// size is stored raw; otherwise its stored bytes are a piece stream. A part
// of size 0 is absent. Four little-endian 32-bit words on disk, in this order.
struct paBlobLocation {
  uint32_t storedSize1;
  uint32_t size1;
  uint32_t storedSize2;
  uint32_t size2;

  bool IsPart1Raw() const { return storedSize1 == size1; }
  bool IsPart2Raw() const { return storedSize2 == size2; }
};

static_assert(sizeof(paBlobLocation) == 16, "the location record is four 32-bit words");

// 'B', 'L', 'O', 'B' read as a little-endian 32-bit word: the first word of a
// blob set and of a plain stored file.
inline constexpr uint32_t kBlobMagic = 0x424F4C42u;

// Bytes before part 1 in a plain stored file: the magic and the location.
inline constexpr int32_t kPlainBlobHeaderBytes = 20;

// The blob set file: magic, count N, N hashes, then N location records.
inline constexpr int32_t kBlobSetHeaderBytes = 8;

// Piece streams: each piece is a 4-byte length (the piece's bytes with the
// length itself), then one zstd frame, or the output bytes themselves when
// the payload is as long as the piece's output. Every piece but a part's last
// yields kBlobPieceOutputBytes; a whole piece fits in one staging buffer.
inline constexpr int32_t kBlobPieceOutputBytes = 262144;
inline constexpr int32_t kBlobPieceLengthBytes = 4;
inline constexpr int32_t kBlobStagingBytes = 1048576;
