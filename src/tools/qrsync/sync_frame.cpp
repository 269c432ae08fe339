#include "tools/qrsync/sync_frame.h"

#include <atomic>
#include <cstring>

#include "engine/core/bytes/memory_serialiser.h"
#include "engine/core/io/rooted_file_system.h"
#include "engine/core/text/utf8.h"

namespace {

std::atomic<uint32_t> s_sequence{0};

void PutU16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint16_t GetU16(const uint8_t* in) { return static_cast<uint16_t>(in[0] | (in[1] << 8)); }

uint32_t GetU32(const uint8_t* in) {
  return static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) | (static_cast<uint32_t>(in[2]) << 16) |
         (static_cast<uint32_t>(in[3]) << 24);
}

}  // namespace

void paSyncEncodeHeader(const paSyncFrameHeader& header, uint8_t (&out)[kSyncHeaderBytes]) {
  PutU16(out, header.messageId);
  PutU16(out + 2, static_cast<uint16_t>((header.kind << 12) | (header.version & 0xFFF)));
  out[4] = header.replyFlag;
  PutU32(out + 5, header.bodyLength);
}

paSyncFrameHeader paSyncDecodeHeader(const uint8_t (&bytes)[kSyncHeaderBytes]) {
  paSyncFrameHeader header;
  header.messageId = GetU16(bytes);
  const uint16_t packed = GetU16(bytes + 2);
  header.version = packed & 0xFFF;
  header.kind = packed >> 12;
  header.replyFlag = bytes[4];
  header.bodyLength = GetU32(bytes + 5);
  return header;
}

void paSyncFrameHeader::Read(paMemorySerialiser& stream) {
  // SerialiseBytes copies what fits into the start of the field (its low
  // bytes on this little-endian machine) and does nothing once failed.
  uint16_t packed = 0;
  stream.SerialiseU16(messageId);
  stream.SerialiseBytes(&packed, sizeof(packed));
  stream.SerialiseBytes(&replyFlag, sizeof(replyFlag));
  stream.SerialiseBytes(&bodyLength, sizeof(bodyLength));
  version = packed & 0xFFF;
  kind = packed >> 12;
}

uint32_t paSyncNextSequence() { return s_sequence.fetch_add(1, std::memory_order_relaxed) + 1; }

paSyncFrameBuilder::paSyncFrameBuilder(uint16_t messageId, uint16_t version, uint16_t kind, bool waitsForReply)
    : m_bytes(m_inline) {
  m_header.messageId = messageId;
  m_header.version = version;
  m_header.kind = kind;
  m_header.replyFlag = waitsForReply ? 1 : 0;
  // Room for the frame size and the header, written by Finish.
  m_size = kSyncFrameSizeBytes + kSyncHeaderBytes;
  memset(m_inline, 0, m_size);
  if (waitsForReply) {
    m_sequence = paSyncNextSequence();
    AppendU32(m_sequence);
  }
}

paSyncFrameBuilder::~paSyncFrameBuilder() {
  if (m_bytes != m_inline) delete[] m_bytes;
}

void paSyncFrameBuilder::AppendBytes(const void* bytes, uint32_t count) {
  if (count == 0) return;
  if (count > m_capacity - m_size) {
    uint64_t capacity = m_capacity;
    while (capacity - m_size < count) capacity *= 2;
    auto* grown = new uint8_t[capacity];
    memcpy(grown, m_bytes, m_size);
    if (m_bytes != m_inline) delete[] m_bytes;
    m_bytes = grown;
    m_capacity = static_cast<uint32_t>(capacity);
  }
  memcpy(m_bytes + m_size, bytes, count);
  m_size += count;
}

void paSyncFrameBuilder::AppendU32(uint32_t value) {
  uint8_t bytes[4];
  PutU32(bytes, value);
  AppendBytes(bytes, sizeof(bytes));
}

void paSyncFrameBuilder::AppendU64(uint64_t value) {
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  AppendBytes(bytes, sizeof(bytes));
}

bool paSyncFrameBuilder::AppendText(const char* text) {
  const size_t length = text ? strlen(text) : 0;
  if (length > UINT16_MAX) return false;
  uint8_t count[2];
  PutU16(count, static_cast<uint16_t>(length));
  AppendBytes(count, sizeof(count));
  AppendBytes(text, static_cast<uint32_t>(length));
  return true;
}

bool paSyncFrameBuilder::Finish(uint32_t trailingBytes) {
  const uint64_t frameSize = static_cast<uint64_t>(m_size) - kSyncFrameSizeBytes + trailingBytes;
  if (frameSize > UINT32_MAX) return false;
  m_header.bodyLength = static_cast<uint32_t>(frameSize - kSyncHeaderBytes);
  PutU32(m_bytes, static_cast<uint32_t>(frameSize));
  uint8_t header[kSyncHeaderBytes];
  paSyncEncodeHeader(m_header, header);
  memcpy(m_bytes + kSyncFrameSizeBytes, header, sizeof(header));
  return true;
}

bool paSyncReceiveExact(paSyncByteSource& source, void* out, uint32_t count) {
  auto* bytes = static_cast<uint8_t*>(out);
  uint32_t received = 0;
  while (received < count) {
    const int64_t got = source.Receive(bytes + received, count - received);
    if (got <= 0) return false;
    // A source never answers more than it was asked for; one that does is
    // not trusted with the rest.
    if (static_cast<uint64_t>(got) > count - received) return false;
    received += static_cast<uint32_t>(got);
  }
  return true;
}

paSyncReplyStatus paSyncReceiveReply(paSyncByteSource& source, uint8_t* buffer, uint32_t capacity,
                                     paSyncFrameHeader* header) {
  uint8_t bytes[kSyncHeaderBytes];
  if (!paSyncReceiveExact(source, bytes, sizeof(bytes))) return paSyncReplyStatus::kLost;
  *header = paSyncDecodeHeader(bytes);
  if (header->bodyLength > capacity) return paSyncReplyStatus::kOversized;
  if (!paSyncReceiveExact(source, buffer, header->bodyLength)) return paSyncReplyStatus::kLost;
  return paSyncReplyStatus::kOk;
}

bool paSyncReplyReader::Take(void* out, uint32_t count) {
  if (!m_ok || count > m_length - m_position) {
    m_ok = false;
    memset(out, 0, count);
    return false;
  }
  memcpy(out, m_body + m_position, count);
  m_position += count;
  return true;
}

uint8_t paSyncReplyReader::ReadU8() {
  uint8_t value = 0;
  Take(&value, 1);
  return value;
}

uint32_t paSyncReplyReader::ReadU32() {
  uint8_t bytes[4];
  Take(bytes, sizeof(bytes));
  return GetU32(bytes);
}

uint64_t paSyncReplyReader::ReadU64() {
  uint8_t bytes[8];
  Take(bytes, sizeof(bytes));
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void paSyncReplyReader::ReadName(char* name, int32_t size) {
  uint8_t countBytes[2];
  if (!Take(countBytes, sizeof(countBytes)) || GetU16(countBytes) > GetRemaining()) {
    m_ok = false;
    if (size > 0) name[0] = 0;
    return;
  }
  const uint32_t count = GetU16(countBytes);
  // The bytes the name can hold and three more, so that a character
  // crossing its end is seen whole and left out whole.
  char text[kMaxNameBytes + 3 + 1];
  const uint32_t wanted = static_cast<uint32_t>(size > 0 ? size - 1 : 0) + 3;
  uint32_t kept = count < wanted ? count : wanted;
  if (kept > sizeof(text) - 1) kept = sizeof(text) - 1;
  memcpy(text, m_body + m_position, kept);
  text[kept] = 0;
  m_position += count;
  paUtf8::CopyChars(name, size, text, size);
}

namespace paSyncFileReply {

bool ReadU32(const uint8_t* body, uint32_t length, uint32_t* value) {
  paSyncReplyReader reader(body, length);
  reader.ReadU32();
  const uint32_t read = reader.ReadU32();
  if (!reader.IsOk()) return false;
  *value = read;
  return true;
}

bool ReadBool(const uint8_t* body, uint32_t length, bool* value) {
  paSyncReplyReader reader(body, length);
  reader.ReadU32();
  const bool read = reader.ReadBool();
  if (!reader.IsOk()) return false;
  *value = read;
  return true;
}

bool ReadU64(const uint8_t* body, uint32_t length, uint64_t* value) {
  paSyncReplyReader reader(body, length);
  reader.ReadU32();
  const uint64_t read = reader.ReadU64();
  if (!reader.IsOk()) return false;
  *value = read;
  return true;
}

namespace {

// The entry's fields after the found flag (and FindFirst's search handle).
bool ReadEntry(paSyncReplyReader& reader, paFileFindData* entry) {
  const bool isFolder = reader.ReadBool();
  const uint64_t time = reader.ReadU64();
  char name[sizeof(entry->name)];
  reader.ReadName(name, static_cast<int32_t>(sizeof(name)));
  if (!reader.IsOk()) return false;
  entry->isFolder = isFolder;
  entry->lastWriteTime = static_cast<uint64_t>(time);
  memcpy(entry->name, name, sizeof(name));
  return true;
}

}  // namespace

bool ReadFindFirst(const uint8_t* body, uint32_t length, bool* found, uint32_t* search, paFileFindData* entry) {
  paSyncReplyReader reader(body, length);
  reader.ReadU32();
  const bool any = reader.ReadBool();
  if (!reader.IsOk()) return false;
  if (any) {
    const uint32_t handle = reader.ReadU32();
    if (!ReadEntry(reader, entry)) return false;
    *search = handle;
  }
  *found = any;
  return true;
}

bool ReadFindNext(const uint8_t* body, uint32_t length, bool* found, paFileFindData* entry) {
  paSyncReplyReader reader(body, length);
  reader.ReadU32();
  const bool any = reader.ReadBool();
  if (!reader.IsOk()) return false;
  if (any && !ReadEntry(reader, entry)) return false;
  *found = any;
  return true;
}

}  // namespace paSyncFileReply
