#pragma once

// The frames of the development sync link: building a request, reading a
// reply's header and body from the connection, and reading the fields of the
// file-serving replies. Everything that arrives is outside data: a reply is
// read only into a buffer that can hold it, and its fields only from the
// bytes it brought.
//
// A frame the client sends: u32 frame size (the bytes after it), then the
// 9-byte header {u16 message id; u16 (kind << 12) | version; u8 reply flag;
// u32 body length}, then the body; a message that waits for a reply carries
// a u32 sequence number first in its body. A frame the peer sends: the same
// header without the frame size, then the body. Integers are little-endian;
// a text is a u16 byte count and that many bytes.

#include <cstdint>

class paMemorySerialiser;
struct paFileFindData;

inline constexpr uint32_t kSyncHeaderBytes = 9;
inline constexpr uint32_t kSyncFrameSizeBytes = 4;

struct paSyncFrameHeader {
  uint16_t messageId = 0;
  uint16_t version = 0;  // 0 to 4095
  uint16_t kind = 0;     // 0 to 15
  uint32_t bodyLength = 0;
  uint8_t replyFlag = 0;

  // Fills the header from the next nine bytes of a stream in read mode, in
  // wire order: id, packed word, reply flag, body length. A field that runs
  // short takes the bytes that remain into its low-order bytes and fails the
  // stream; the fields after it are not read and keep their values. A stream
  // that has failed already reads nothing. Version and kind are set last in
  // every case, from whatever arrived of the packed word (0 when nothing
  // did). The caller tests the stream's ok flag.
  void Read(paMemorySerialiser& stream);
};

void paSyncEncodeHeader(const paSyncFrameHeader& header, uint8_t (&out)[kSyncHeaderBytes]);
paSyncFrameHeader paSyncDecodeHeader(const uint8_t (&bytes)[kSyncHeaderBytes]);

// The next number of the one counter every message that waits for a reply
// takes, from 1 on; safe from any thread.
uint32_t paSyncNextSequence();

// A request or one-way message in the making: the frame size and header are
// reserved at the start and completed by Finish. Small messages stay in the
// builder's own bytes; longer ones move to the heap.
class paSyncFrameBuilder {
 public:
  // Starts a frame; a message with a reply flag gets its sequence number.
  paSyncFrameBuilder(uint16_t messageId, uint16_t version, uint16_t kind, bool waitsForReply);
  ~paSyncFrameBuilder();
  paSyncFrameBuilder(const paSyncFrameBuilder&) = delete;
  paSyncFrameBuilder& operator=(const paSyncFrameBuilder&) = delete;

  void AppendBytes(const void* bytes, uint32_t count);
  void AppendU8(uint8_t value) { AppendBytes(&value, 1); }
  void AppendU32(uint32_t value);
  void AppendU64(uint64_t value);
  // A text of up to 65,535 bytes (null: the empty text); false, and nothing
  // appended, for a longer one, whose count would not fit its field.
  [[nodiscard]] bool AppendText(const char* text);

  // Completes the frame size and header, counting `trailingBytes` more body
  // bytes that the caller sends after the built ones; false when the frame
  // would not fit its 32-bit size.
  [[nodiscard]] bool Finish(uint32_t trailingBytes = 0);
  const uint8_t* GetBytes() const { return m_bytes; }
  uint32_t GetSize() const { return m_size; }
  uint32_t GetSequence() const { return m_sequence; }

 private:
  static constexpr uint32_t kInlineBytes = 256;

  paSyncFrameHeader m_header;
  uint8_t* m_bytes;
  uint32_t m_size = 0;
  uint32_t m_capacity = kInlineBytes;
  uint32_t m_sequence = 0;
  uint8_t m_inline[kInlineBytes];
};

// Where the bytes of the peer's frames come from (the connection; in the
// fuzz target, a block of memory).
class paSyncByteSource {
 public:
  virtual ~paSyncByteSource() = default;
  // Up to `count` bytes into `out`: the count received, or 0 or less once
  // the source has ended or failed.
  virtual int64_t Receive(void* out, uint32_t count) = 0;
};

// Exactly `count` bytes, receive after receive; false when the source ends
// first (what did arrive is in `out`).
[[nodiscard]] bool paSyncReceiveExact(paSyncByteSource& source, void* out, uint32_t count);

enum class paSyncReplyStatus : uint8_t {
  kOk,
  kLost,       // the source ended before the whole frame arrived
  kOversized,  // the body is longer than the buffer; none of it was read
};

// One reply: its header, then its body into `buffer` when it fits.
paSyncReplyStatus paSyncReceiveReply(paSyncByteSource& source, uint8_t* buffer, uint32_t capacity,
                                     paSyncFrameHeader* header);

// Reads the fields of a reply body in order, each only from the bytes the
// body holds: a field that is not all there fails the reader for good and
// reads as zero.
class paSyncReplyReader {
 public:
  paSyncReplyReader(const uint8_t* body, uint32_t length) : m_body(body), m_length(length) {}

  bool ReadBool() { return ReadU8() != 0; }
  uint8_t ReadU8();
  uint32_t ReadU32();
  uint64_t ReadU64();
  // A text into a name of `size` bytes: at most size - 1 bytes of it, cut
  // at a whole UTF-8 character and before any zero byte, then a zero. The
  // rest of a longer text is skipped. `size` is at most kMaxNameBytes + 1.
  void ReadName(char* name, int32_t size);

  static constexpr uint32_t kMaxNameBytes = 259;

  bool IsOk() const { return m_ok; }
  uint32_t GetRemaining() const { return m_length - m_position; }

 private:
  bool Take(void* out, uint32_t count);

  const uint8_t* m_body;
  uint32_t m_length;
  uint32_t m_position = 0;
  bool m_ok = true;
};

// The file-serving replies (each body starts with a u32 the client skips).
// Each answers whether the body held every field it reads.
namespace paSyncFileReply {
// FileOpen's handle, FileWrite's count.
[[nodiscard]] bool ReadU32(const uint8_t* body, uint32_t length, uint32_t* value);
// FileSeek's success, FileExists's answer.
[[nodiscard]] bool ReadBool(const uint8_t* body, uint32_t length, bool* value);
// FileTell's position, FileSize's size, FileTime's time.
[[nodiscard]] bool ReadU64(const uint8_t* body, uint32_t length, uint64_t* value);
// FindFirst: the found flag, and when found the search handle and the entry
// (folder flag, time, name). The entry is filled only from a whole reply.
[[nodiscard]] bool ReadFindFirst(const uint8_t* body, uint32_t length, bool* found, uint32_t* search,
                                 paFileFindData* entry);
// FindNext: as FindFirst, without a search handle.
[[nodiscard]] bool ReadFindNext(const uint8_t* body, uint32_t length, bool* found, paFileFindData* entry);
}  // namespace paSyncFileReply
