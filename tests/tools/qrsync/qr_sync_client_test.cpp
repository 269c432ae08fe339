#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/files/remote_file_system.h"
#include "support/test_folder.h"
#include "tools/qrsync/loopback_file_host.h"
#include "tools/qrsync/qr_sync_client.h"

namespace {

using Bytes = std::vector<uint8_t>;

class QrSyncClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    ASSERT_NE(host.Port(), 0);
    ASSERT_TRUE(client.Connect("127.0.0.1", host.Port()));
    mkdir((folder / "data").c_str(), 0755);
    mkdir((folder / "data/sub").c_str(), 0755);
    folder.WriteFile("data/a.lua", "hello world");
    folder.WriteFile("data/sub/b.lua", "return 2");
    folder.WriteFile("secret.txt", "outside the root");
    remote.SetRoot("data");
  }

  std::string ReadAll(const char* path) {
    CFile* file = remote.Open(path, false, kFileModeRead);
    if (!file) return "<none>";
    std::string text(static_cast<size_t>(remote.GetSize(file)), '\0');
    text.resize(static_cast<size_t>(file->Read(text.data(), static_cast<int32_t>(text.size()))));
    EXPECT_TRUE(file->Close());
    return text;
  }

  paTestFolder folder;
  paLoopbackFileHost host{folder.Path()};
  CQrSyncClient client;
  paRemoteFileSystem remote{&client};
};

TEST_F(QrSyncClientTest, ReadsSeeksAndTimesFilesThroughTheHost) {
  CFile* file = remote.Open("a.lua", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(remote.GetSize(file), 11);
  char text[16] = {};
  EXPECT_EQ(file->Read(text, 5), 5);
  EXPECT_STREQ(text, "hello");
  EXPECT_TRUE(file->Seek(kSeekBegin, 6));
  EXPECT_EQ(file->Read(text, 16), 5);  // no more than the file holds
  EXPECT_EQ(std::string(text, 5), "world");
  EXPECT_EQ(remote.Tell(file), 11);
  EXPECT_TRUE(remote.IsEndOfFile(file));
  EXPECT_TRUE(file->Seek(kSeekEnd, -5));
  EXPECT_EQ(remote.Tell(file), 6);
  EXPECT_EQ(remote.GetModifiedTime(file), 0u);  // the store cannot time an open file
  EXPECT_TRUE(file->Close());

  EXPECT_TRUE(remote.Exists("a.lua"));
  EXPECT_TRUE(remote.Exists("sub/b.lua"));
  EXPECT_FALSE(remote.Exists("missing.lua"));
  EXPECT_EQ(remote.Open("missing.lua", false, kFileModeRead), nullptr);
  struct stat info {};
  ASSERT_EQ(stat((folder / "data/a.lua").c_str(), &info), 0);
  const uint64_t time = remote.GetModifiedTime("a.lua");
  EXPECT_EQ(time, static_cast<uint64_t>(info.st_mtime));
  EXPECT_EQ(remote.GetFreeSpace(), -1);
}

TEST_F(QrSyncClientTest, WritesFilesLargerThanAnyReplyBuffer) {
  std::string content(100000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i % 23);
  CFile* file = remote.Open("written.bin", true, kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write(content.data(), static_cast<int32_t>(content.size())), 100000);
  EXPECT_EQ(file->Write(nullptr, 0), 0);
  EXPECT_TRUE(remote.Flush(file));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(folder.ReadFile("data/written.bin"), content);
  EXPECT_EQ(ReadAll("written.bin"), content);

  // A create open of an existing file starts it empty.
  file = remote.Open("a.lua", true, kFileModeReadWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(remote.GetSize(file), 0);
  EXPECT_TRUE(file->Close());
}

TEST_F(QrSyncClientTest, WalksFoldersAndListsThroughTheHost) {
  std::vector<std::string> walked;
  remote.Walk("data", [](paFileFindData& entry, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(entry.name);
  }, &walked);
  EXPECT_EQ(walked, (std::vector<std::string>{"a.lua", "sub/b.lua"}));

  paFileFindData entry;
  void* search = &entry;
  EXPECT_FALSE(remote.FindFirst("data/*.none", &entry, &search));
  EXPECT_EQ(search, nullptr);
  ASSERT_TRUE(remote.FindFirst("data/sub", &entry, &search));
  EXPECT_STREQ(entry.name, "sub");
  EXPECT_TRUE(entry.isFolder);
  EXPECT_FALSE(remote.FindNext(&entry, search));
  remote.FindClose(search);
}

TEST_F(QrSyncClientTest, RefusesPathsOutsideTheRootAndNeverChangesTheStoresFolders) {
  EXPECT_EQ(remote.Open("../secret.txt", false, kFileModeRead), nullptr);
  EXPECT_EQ(remote.Open("/secret.txt", false, kFileModeRead), nullptr);
  EXPECT_EQ(remote.Open("C:/secret.txt", true, kFileModeWrite), nullptr);
  EXPECT_FALSE(remote.Exists("../secret.txt"));
  EXPECT_FALSE(remote.Delete("../secret.txt"));
  EXPECT_TRUE(host.Frames().empty());  // nothing was asked

  EXPECT_FALSE(remote.CreateDirectory("made"));
  EXPECT_FALSE(remote.Delete("a.lua"));
  EXPECT_FALSE(folder.Exists("data/made"));
  EXPECT_TRUE(folder.Exists("data/a.lua"));
  EXPECT_EQ(folder.ReadFile("secret.txt"), "outside the root");
}

TEST_F(QrSyncClientTest, BuildsFramesAsTheLinkDefinesThem) {
  CFile* file = remote.Open("a.lua", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->Seek(kSeekEnd, 0));
  EXPECT_TRUE(file->Close());
  const std::vector<Bytes> frames = host.WaitForFrames(3);
  ASSERT_EQ(frames.size(), 3u);
  // FileOpen: size 9 + 4 + 2 + 10 + 2, id 15, kind 1 version 1, waits for its
  // reply; the sequence number, the path, disposition 3 and access 1.
  const Bytes& open = frames[0];
  ASSERT_EQ(open.size(), 31u);
  EXPECT_EQ(Bytes(open.begin(), open.begin() + 13), (Bytes{27, 0, 0, 0, 15, 0, 0x01, 0x10, 1, 18, 0, 0, 0}));
  EXPECT_EQ(Bytes(open.begin() + 17, open.end()),
            (Bytes{10, 0, 'd', 'a', 't', 'a', '/', 'a', '.', 'l', 'u', 'a', 3, 1}));
  // FileSeek: the offset before the origin.
  const Bytes& seek = frames[1];
  ASSERT_EQ(seek.size(), 13u + 4 + 4 + 8 + 1);
  EXPECT_EQ(seek[4], 19);
  EXPECT_EQ(Bytes(seek.begin() + 21, seek.end()), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 2}));
  // The sequence numbers of successive requests rise.
  uint32_t first, second;
  memcpy(&first, open.data() + 13, 4);
  memcpy(&second, seek.data() + 13, 4);
  EXPECT_GT(second, first);
  // FileClose is one-way: no reply flag, no sequence number, just the handle.
  EXPECT_EQ(frames[2], (Bytes{13, 0, 0, 0, 16, 0, 0x01, 0x10, 0, 4, 0, 0, 0, 1, 0, 0, 0}));
}

TEST_F(QrSyncClientTest, ServesSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 25; ++i) {
        CFile* file = remote.Open(i % 2 ? "a.lua" : "sub/b.lua", false, kFileModeRead);
        if (!file) {
          ++wrong;
          continue;
        }
        char text[32] = {};
        const int32_t read = file->Read(text, sizeof(text));
        if (std::string(text, read) != (i % 2 ? "hello world" : "return 2")) ++wrong;
        if (!file->Close()) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// Replies that break the rules: a reply too short for its fields fails its
// operation and the link goes on; a reply the client cannot tell apart from
// what follows it (longer than its buffer or than the bytes asked for, cut
// short by the peer) fails and closes the link.
TEST_F(QrSyncClientTest, RefusesMalformedRepliesWithoutReadingPastThem) {
  struct Case {
    const char* what;
    uint16_t message;
    Bytes reply;
    bool closeAfter;
    bool linkSurvives;
  };
  const std::vector<Case> cases = {
      {"open reply without its handle", 15, paLoopbackFileHost::ReplyFrame(15, {7}), false, true},
      {"open reply body shorter than the skipped word", 15, Bytes{15, 0, 1, 0x10, 0, 2, 0, 0, 0, 9, 9}, false, true},
      {"size reply announcing more than a reply buffer", 21, paLoopbackFileHost::ReplyFrame(21, Bytes(300, 1)), false,
       false},
      {"tell reply cut short by the peer", 20, Bytes{20, 0, 1, 0x10, 0, 12, 0, 0, 0, 0, 0}, true, false},
      {"read reply with more bytes than asked for", 17, paLoopbackFileHost::ReplyFrame(17, Bytes(64, 'x')), false,
       false},
      {"read reply shorter than the skipped word", 17, Bytes{17, 0, 2, 0x10, 0, 1, 0, 0, 0, 5}, false, true},
      {"find reply whose name runs past the body", 24,
       paLoopbackFileHost::ReplyFrame(24, {1, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 0, 'a'}), false, true},
      {"find reply without its entry", 24, paLoopbackFileHost::ReplyFrame(24, {1, 9, 0, 0, 0}), false, true},
  };
  client.Disconnect();  // the host serves one connection at a time
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CQrSyncClient fresh;
    ASSERT_TRUE(fresh.Connect("127.0.0.1", host.Port()));
    paRemoteFileSystem files(&fresh);
    files.SetRoot("data");
    CFile* file = files.Open("a.lua", false, kFileModeRead);
    ASSERT_NE(file, nullptr);
    host.AnswerNext(c.message, c.reply, c.closeAfter);
    char text[16] = {};
    paFileFindData entry;
    void* search = &entry;
    switch (c.message) {
      case 15: EXPECT_EQ(files.Open("a.lua", false, kFileModeRead), nullptr); break;
      case 17: EXPECT_EQ(files.Read(file, text, 16), 0); break;
      case 20: EXPECT_EQ(files.Tell(file), -1); break;
      case 21: EXPECT_EQ(files.GetSize(file), -1); break;
      case 24:
        EXPECT_FALSE(files.FindFirst("data/*", &entry, &search));
        EXPECT_EQ(search, nullptr);
        break;
    }
    EXPECT_EQ(fresh.IsConnected(), c.linkSurvives);
    EXPECT_EQ(files.GetSize(file), c.linkSurvives ? 11 : -1);
    EXPECT_TRUE(file->Close());
    fresh.Disconnect();
  }
}

TEST_F(QrSyncClientTest, AnswersFailureForEverythingOnceThePeerHasGone) {
  CFile* file = remote.Open("a.lua", false, kFileModeReadWrite);
  ASSERT_NE(file, nullptr);
  host.CloseOnNext(17);  // the peer leaves in the middle of a read
  char text[16] = {};
  EXPECT_EQ(file->Read(text, 16), 0);
  EXPECT_FALSE(client.IsConnected());

  paFileFindData entry;
  void* search = &entry;
  const uint64_t time = remote.GetModifiedTime("a.lua");
  EXPECT_EQ(time, 0u);
  EXPECT_EQ(remote.Open("a.lua", false, kFileModeRead), nullptr);
  EXPECT_FALSE(remote.Exists("a.lua"));
  EXPECT_EQ(remote.Read(file, text, 16), 0);
  EXPECT_EQ(remote.Write(file, "x", 1), 0);
  EXPECT_FALSE(remote.Seek(file, kSeekBegin, 1));
  EXPECT_EQ(remote.Tell(file), -1);
  EXPECT_EQ(remote.GetSize(file), -1);
  EXPECT_FALSE(remote.FindFirst("data/*", &entry, &search));
  EXPECT_EQ(search, nullptr);
  EXPECT_EQ(remote.GetFreeSpace(), -1);
  EXPECT_TRUE(file->Close());  // the record is freed all the same
}

TEST(QrSyncClientConnect, FailsWhereNothingListensAndForTextThatIsNoAddress) {
  CQrSyncClient client;
  EXPECT_FALSE(client.Connect("localhost", 6000));  // dotted IPv4 text only
  EXPECT_FALSE(client.Connect(nullptr, 6000));
  // A port that was just listening and is closed again.
  uint16_t port = 0;
  {
    paTestFolder folder;
    paLoopbackFileHost host(folder.Path());
    port = host.Port();
  }
  EXPECT_FALSE(client.Connect("127.0.0.1", port));
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(client.Open("a.lua", 3, 1), 0u);
}

}  // namespace
