#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/bytes/memory_serialiser.h"
#include "tools/qrsync/sync_frame.h"

namespace {

// Every field starts at a marker value, so a field the read leaves alone shows.
paSyncFrameHeader Marked() {
  paSyncFrameHeader header;
  header.messageId = 0xAAAA;
  header.version = 0xBBB;
  header.kind = 0xC;
  header.bodyLength = 0xDDDDDDDD;
  header.replyFlag = 0xEE;
  return header;
}

TEST(SyncHeaderRead, DecodesTheNineBytesAndStopsAtAShortField) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint16_t messageId, version, kind;
    uint8_t replyFlag;
    uint32_t bodyLength;
    bool ok;
    uint64_t position;
  };
  const Case cases[] = {
      // The whole header; a tenth byte is not read.
      {{0x11, 0x00, 0x02, 0x10, 0x01, 0x0C, 0x00, 0x00, 0x00, 0x99}, 17, 2, 1, 1, 12, true, 9},
      {{0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}, 1, 4095, 15, 0, 0, true, 9},
      // Four bytes: id and packed word; flag and length keep their values.
      {{0x11, 0x00, 0x02, 0x10}, 17, 2, 1, 0xEE, 0xDDDDDDDD, false, 4},
      // Seven bytes: the length's two low bytes arrive, its high bytes stay.
      {{0x05, 0x00, 0x34, 0x12, 0x01, 0x78, 0x56}, 5, 0x234, 1, 1, 0xDDDD5678, false, 7},
      // Three bytes: the packed word's low byte, so both parts from it alone.
      {{0x05, 0x00, 0x34}, 5, 0x034, 0, 0xEE, 0xDDDDDDDD, false, 3},
      // One byte: the id's low byte; parts from nothing read are 0.
      {{0x07}, 0xAA07, 0, 0, 0xEE, 0xDDDDDDDD, false, 1},
      {{}, 0xAAAA, 0, 0, 0xEE, 0xDDDDDDDD, false, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = c.bytes;
    paMemorySerialiser stream(bytes.data(), bytes.size(), false);
    paSyncFrameHeader header = Marked();
    header.Read(stream);
    const size_t size = c.bytes.size();
    EXPECT_EQ(header.messageId, c.messageId) << size;
    EXPECT_EQ(header.version, c.version) << size;
    EXPECT_EQ(header.kind, c.kind) << size;
    EXPECT_EQ(header.replyFlag, c.replyFlag) << size;
    EXPECT_EQ(header.bodyLength, c.bodyLength) << size;
    EXPECT_EQ(stream.IsOk(), c.ok) << size;
    EXPECT_EQ(stream.GetPosition(), c.position) << size;
  }
}

TEST(SyncHeaderRead, AFailedStreamReadsNothing) {
  uint8_t bytes[9] = {0x11, 0x00, 0x02, 0x10, 0x01, 0x0C, 0x00, 0x00, 0x00};
  paMemorySerialiser stream(bytes, sizeof(bytes), false);
  stream.MarkFailed();
  paSyncFrameHeader header = Marked();
  header.Read(stream);
  EXPECT_EQ(header.messageId, 0xAAAA);
  EXPECT_EQ(header.replyFlag, 0xEE);
  EXPECT_EQ(header.bodyLength, 0xDDDDDDDDu);
  EXPECT_EQ(header.version, 0);
  EXPECT_EQ(header.kind, 0);
  EXPECT_EQ(stream.GetPosition(), 0u);
}

TEST(SyncHeaderRead, ReadsBackWhatTheEncoderWrites) {
  paSyncFrameHeader sent;
  sent.messageId = 0xBEEF;
  sent.version = 0xABC;
  sent.kind = 9;
  sent.replyFlag = 1;
  sent.bodyLength = 0x01020304;
  uint8_t bytes[kSyncHeaderBytes];
  paSyncEncodeHeader(sent, bytes);
  paMemorySerialiser stream(bytes, sizeof(bytes), false);
  paSyncFrameHeader read;
  read.Read(stream);
  ASSERT_TRUE(stream.IsOk());
  EXPECT_EQ(read.messageId, sent.messageId);
  EXPECT_EQ(read.version, sent.version);
  EXPECT_EQ(read.kind, sent.kind);
  EXPECT_EQ(read.replyFlag, sent.replyFlag);
  EXPECT_EQ(read.bodyLength, sent.bodyLength);
}

}  // namespace
