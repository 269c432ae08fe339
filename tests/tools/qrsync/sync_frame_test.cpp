#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/io/rooted_file_system.h"
#include "tools/qrsync/sync_frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A FindNext reply body carrying one entry with the given name.
Bytes FindNextReply(const std::string& name) {
  Bytes body = {0, 0, 0, 0, 1, 1, 8, 7, 6, 5, 4, 3, 2, 1};
  body.push_back(static_cast<uint8_t>(name.size()));
  body.push_back(static_cast<uint8_t>(name.size() >> 8));
  body.insert(body.end(), name.begin(), name.end());
  return body;
}

TEST(SyncFrame, CutsAnEntrysNameAtAWholeCharacterWithinItsBytes) {
  struct Case {
    std::string name;
    std::string kept;
  };
  const std::string twoByte = "\xC3\xA9";      // é
  const std::string fourByte = "\xF0\x9F\x8E\xBE";  // a tennis ball
  std::string manyTwoByte;
  for (int i = 0; i < 150; ++i) manyTwoByte += twoByte;  // 300 bytes
  const std::string fourAtTheEnd = std::string(257, 'a') + fourByte + "tail";
  const Case cases[] = {
      {"a.lua", "a.lua"},
      {std::string(259, 'n'), std::string(259, 'n')},
      {std::string(400, 'n'), std::string(259, 'n')},
      {manyTwoByte, manyTwoByte.substr(0, 258)},
      {fourAtTheEnd, std::string(257, 'a')},
      {std::string("ab\0cd", 5), "ab"},
  };
  for (const Case& c : cases) {
    const Bytes body = FindNextReply(c.name);
    paFileFindData entry;
    memset(entry.name, 'z', sizeof(entry.name));
    bool found = false;
    ASSERT_TRUE(paSyncFileReply::ReadFindNext(body.data(), static_cast<uint32_t>(body.size()), &found, &entry));
    EXPECT_TRUE(found);
    EXPECT_TRUE(entry.isFolder);
    EXPECT_EQ(static_cast<uint64_t>(entry.lastWriteTime), 0x0102030405060708u);
    EXPECT_EQ(std::string(entry.name), c.kept);
  }
}

TEST(SyncFrame, LeavesTheEntryAloneWhenTheReplyIsNotWhole) {
  Bytes body = FindNextReply("name.lua");
  for (size_t length = 0; length < body.size(); ++length) {
    paFileFindData entry;
    strcpy(entry.name, "before");
    bool found = false;
    const bool whole = paSyncFileReply::ReadFindNext(body.data(), static_cast<uint32_t>(length), &found, &entry);
    EXPECT_FALSE(whole) << length;
    EXPECT_STREQ(entry.name, "before") << length;
  }
}

// Bytes handed out a few at a time, then the end.
class TrickleSource : public paSyncByteSource {
 public:
  explicit TrickleSource(Bytes bytes) : m_bytes(std::move(bytes)) {}
  int64_t Receive(void* out, uint32_t count) override {
    const size_t n = std::min<size_t>({count, 3, m_bytes.size() - m_at});
    memcpy(out, m_bytes.data() + m_at, n);
    m_at += n;
    return static_cast<int64_t>(n);
  }

 private:
  Bytes m_bytes;
  size_t m_at = 0;
};

TEST(SyncFrame, ReceivesARepliesHeaderAndBodyAndRefusesOneLongerThanItsBuffer) {
  uint8_t buffer[8];
  paSyncFrameHeader header;
  TrickleSource whole({24, 0, 0x01, 0x10, 0, 5, 0, 0, 0, 1, 2, 3, 4, 5});
  ASSERT_EQ(paSyncReceiveReply(whole, buffer, sizeof(buffer), &header), paSyncReplyStatus::kOk);
  EXPECT_EQ(header.messageId, 24);
  EXPECT_EQ(header.kind, 1);
  EXPECT_EQ(header.version, 1);
  EXPECT_EQ(header.bodyLength, 5u);
  EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{1, 2, 3, 4, 5}));

  TrickleSource oversized({24, 0, 0x01, 0x10, 0, 9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  EXPECT_EQ(paSyncReceiveReply(oversized, buffer, sizeof(buffer), &header), paSyncReplyStatus::kOversized);
  TrickleSource cut({24, 0, 0x01, 0x10, 0, 5, 0, 0, 0, 1, 2});
  EXPECT_EQ(paSyncReceiveReply(cut, buffer, sizeof(buffer), &header), paSyncReplyStatus::kLost);
  TrickleSource headerCut({24, 0, 0x01});
  EXPECT_EQ(paSyncReceiveReply(headerCut, buffer, sizeof(buffer), &header), paSyncReplyStatus::kLost);
}

TEST(SyncFrame, RefusesATextLongerThanItsCountCanSay) {
  paSyncFrameBuilder frame(22, 1, 1, true);
  const std::string longest(65535, 'p');
  const uint32_t before = frame.GetSize();
  EXPECT_TRUE(frame.AppendText(longest.c_str()));
  EXPECT_EQ(frame.GetSize(), before + 2 + 65535);
  const std::string tooLong(65536, 'p');
  EXPECT_FALSE(frame.AppendText(tooLong.c_str()));
  EXPECT_EQ(frame.GetSize(), before + 2 + 65535);
  EXPECT_TRUE(frame.AppendText(nullptr));  // the empty text
  EXPECT_EQ(frame.GetSize(), before + 2 + 65535 + 2);
}

}  // namespace
