#include "tools/mempack/mem_pack_writer.h"

#include <zstd.h>

#include <algorithm>
#include <cstring>

#include "engine/assets/files/mem_pack_image.h"
#include "engine/core/text/fixed_string.h"

namespace {

void Put32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) image[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::string paMemPackWriter::LookupName(const std::string& name) {
  paFixedStringOf<1024> lowered(name.c_str());
  lowered.ToLower();
  std::string out(lowered.GetText());
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

void paMemPackWriter::Add(const std::string& name, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  m_members.push_back({LookupName(name), std::vector<uint8_t>(bytes, bytes + (bytes ? size : 0))});
}

bool paMemPackWriter::Build(std::vector<uint8_t>& image) const {
  m_lastError.clear();
  std::vector<uint8_t> stream;
  for (const Member& member : m_members) stream.insert(stream.end(), member.bytes.begin(), member.bytes.end());
  if (stream.size() > INT32_MAX) {
    m_lastError = "the members hold more than 2 GiB";
    return false;
  }

  // Header and entry table, then the names.
  const size_t entriesEnd = kMemPackHeaderBytes + m_members.size() * kMemPackEntryBytes;
  image.assign(entriesEnd, 0);
  uint32_t streamOffset = 0;
  for (size_t i = 0; i < m_members.size(); ++i) {
    const Member& member = m_members[i];
    const size_t entry = kMemPackHeaderBytes + i * kMemPackEntryBytes;
    Put32(image, entry, streamOffset);
    Put32(image, entry + 4, static_cast<uint32_t>(member.bytes.size()));
    Put32(image, entry + 8, static_cast<uint32_t>(image.size()));
    image.insert(image.end(), member.name.begin(), member.name.end());
    image.push_back(0);
    streamOffset += static_cast<uint32_t>(member.bytes.size());
  }

  // The chunk table, its records filled as the chunks are appended.
  image.resize((image.size() + 3) & ~size_t{3}, 0);
  const size_t chunkCount = (stream.size() + kMemPackChunkBytes - 1) / kMemPackChunkBytes;
  const size_t table = image.size();
  image.resize(table + chunkCount * kMemPackChunkRecordBytes, 0);
  std::vector<uint8_t> frame(ZSTD_compressBound(kMemPackChunkBytes));
  for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
    const size_t start = chunk * kMemPackChunkBytes;
    const size_t size = std::min<size_t>(kMemPackChunkBytes, stream.size() - start);
    const size_t length = ZSTD_compress(frame.data(), frame.size(), stream.data() + start, size, m_level);
    if (ZSTD_isError(length)) {
      m_lastError = std::string("chunk ") + std::to_string(chunk) + ": " + ZSTD_getErrorName(length);
      return false;
    }
    // Chunk offsets are signed 32-bit.
    if (image.size() + length > INT32_MAX) {
      m_lastError = "the image would exceed 2 GiB";
      return false;
    }
    const size_t record = table + chunk * kMemPackChunkRecordBytes;
    Put32(image, record, static_cast<uint32_t>(image.size()));
    Put32(image, record + 4, static_cast<uint32_t>(length));
    Put32(image, record + 8, static_cast<uint32_t>(size));
    image.insert(image.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(length));
  }

  Put32(image, 0, 0);  // not read
  Put32(image, 4, static_cast<uint32_t>(m_members.size()));
  Put32(image, 8, static_cast<uint32_t>(chunkCount));
  Put32(image, 12, static_cast<uint32_t>(table));
  return true;
}
