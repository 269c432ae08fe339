#include "tools/blobset/blob_set_writer.h"

#include <zstd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/assets/blobs/blob_name_hash.h"

namespace {

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int32_t shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendU64(std::vector<uint8_t>& out, uint64_t value) {
  for (int32_t shift = 0; shift < 64; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendLocation(std::vector<uint8_t>& out, const paBlobLocation& location) {
  AppendU32(out, location.storedSize1);
  AppendU32(out, location.size1);
  AppendU32(out, location.storedSize2);
  AppendU32(out, location.size2);
}

void AppendBytes(std::vector<uint8_t>& out, const void* data, size_t size) {
  if (size == 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  out.insert(out.end(), bytes, bytes + size);
}

// Writes the whole file, making its folders first.
bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code code;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), code);
  if (code) {
    error = "cannot make the folder " + path.parent_path().string() + ": " + code.message();
    return false;
  }
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    error = "cannot open " + path.string() + " for writing: " + strerror(errno);
    return false;
  }
  const bool written = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

// The engine's file systems join names with '\' and turn it into the host's
// separator at the boundary; a plain stored file must be where they look.
std::string HostPath(const char* logicalName) {
  std::string path = logicalName;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

namespace paBlobWriter {

std::vector<uint8_t> EncodePieces(const void* data, size_t size, bool compress, int32_t compressionLevel) {
  std::vector<uint8_t> stream;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  std::vector<uint8_t> frame(compress ? ZSTD_compressBound(kBlobPieceOutputBytes) : 0);
  ZSTD_CCtx* context = compress ? ZSTD_createCCtx() : nullptr;
  for (size_t at = 0; at < size;) {
    const size_t output = std::min(size - at, static_cast<size_t>(kBlobPieceOutputBytes));
    size_t frameBytes = 0;
    if (context) {
      frameBytes = ZSTD_compressCCtx(context, frame.data(), frame.size(), bytes + at, output, compressionLevel);
      if (ZSTD_isError(frameBytes)) frameBytes = 0;
    }
    // The reader tells a frame from stored bytes by the payload's length
    // alone, so a frame must be strictly shorter than its output.
    if (frameBytes > 0 && frameBytes < output) {
      AppendU32(stream, static_cast<uint32_t>(kBlobPieceLengthBytes + frameBytes));
      AppendBytes(stream, frame.data(), frameBytes);
    } else {
      AppendU32(stream, static_cast<uint32_t>(kBlobPieceLengthBytes + output));
      AppendBytes(stream, bytes + at, output);
    }
    at += output;
  }
  ZSTD_freeCCtx(context);
  return stream;
}

std::vector<uint8_t> EncodePart(const paBlobPartSource& part) {
  if (part.encoding == paBlobPartEncoding::Raw) {
    std::vector<uint8_t> bytes;
    AppendBytes(bytes, part.data, part.size);
    return bytes;
  }
  const bool compress = part.encoding == paBlobPartEncoding::CompressedPieces;
  std::vector<uint8_t> stream = EncodePieces(part.data, part.size, compress, part.compressionLevel);
  // A piece stream exactly as long as its output would be read as a raw
  // part. The pieces' frames saved exactly the length fields; storing every
  // piece instead makes the stream longer than the output.
  if (compress && part.size > 0 && stream.size() == part.size) {
    stream = EncodePieces(part.data, part.size, false);
  }
  return stream;
}

}  // namespace paBlobWriter

paBlobSetWriter::paBlobSetWriter(std::string root, bool hashedNames)
    : m_root(std::move(root)), m_hashedNames(hashedNames) {}

bool paBlobSetWriter::Add(const char* logicalName, const paBlobPartSource& part1, const paBlobPartSource& part2) {
  if (!logicalName || !*logicalName) {
    m_lastError = "a blob needs a logical name";
    return false;
  }
  const uint64_t hash = paBlobNameHash(logicalName);
  if (m_hashedNames && hash == 0) {
    // 0 marks an empty slot of the engine's index: such a blob could never
    // be found.
    m_lastError = std::string("the name ") + logicalName + " hashes to 0, which the index cannot hold";
    return false;
  }
  if ((part1.size > 0 && !part1.data) || (part2.size > 0 && !part2.data)) {
    m_lastError = std::string("a part of ") + logicalName + " has a size but no bytes";
    return false;
  }

  const std::vector<uint8_t> stored1 = paBlobWriter::EncodePart(part1);
  const std::vector<uint8_t> stored2 = paBlobWriter::EncodePart(part2);
  // Stored sizes are 32-bit on disk; piece streams of incompressible data
  // are a little longer than their output.
  constexpr size_t kLimit = std::numeric_limits<uint32_t>::max();
  if (stored1.size() > kLimit || stored2.size() > kLimit) {
    m_lastError = std::string("a part of ") + logicalName + " is too large for a 32-bit stored size";
    return false;
  }
  paBlobLocation location;
  location.storedSize1 = static_cast<uint32_t>(stored1.size());
  location.size1 = part1.size;
  location.storedSize2 = static_cast<uint32_t>(stored2.size());
  location.size2 = part2.size;

  std::vector<uint8_t> file;
  std::filesystem::path path(m_root);
  if (m_hashedNames) {
    path /= paBlobStoredFileName(hash).GetText();
  } else {
    path /= HostPath(logicalName) + ".pc";
    file.reserve(kPlainBlobHeaderBytes + stored1.size() + stored2.size());
    AppendU32(file, kBlobMagic);
    AppendLocation(file, location);
  }
  AppendBytes(file, stored1.data(), stored1.size());
  AppendBytes(file, stored2.data(), stored2.size());
  if (!WriteWholeFile(path, file, m_lastError)) return false;

  m_hashes.push_back(hash);
  m_locations.push_back(location);
  return true;
}

bool paBlobSetWriter::WriteBlobSet(const char* fileName) const {
  if (m_hashes.size() > std::numeric_limits<uint32_t>::max()) {
    m_lastError = "too many blobs for one blob set";
    return false;
  }
  std::vector<uint8_t> bytes;
  bytes.reserve(kBlobSetHeaderBytes + m_hashes.size() * (sizeof(uint64_t) + sizeof(paBlobLocation)));
  AppendU32(bytes, kBlobMagic);
  AppendU32(bytes, static_cast<uint32_t>(m_hashes.size()));
  for (uint64_t hash : m_hashes) AppendU64(bytes, hash);
  for (const paBlobLocation& location : m_locations) AppendLocation(bytes, location);
  return WriteWholeFile(std::filesystem::path(m_root) / fileName, bytes, m_lastError);
}
