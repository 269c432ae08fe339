#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/files/file_service.h"
#include "engine/assets/files/remote_file_system.h"

namespace {

// A store that records what it is asked and answers as told.
class RecordingService : public paFileService {
 public:
  uint32_t Open(const char* path, uint8_t disposition, uint8_t access) override {
    asked.push_back("open " + std::string(path) + " " + std::to_string(disposition) + " " + std::to_string(access));
    return openHandle;
  }
  void Close(uint32_t handle) override { asked.push_back("close " + std::to_string(handle)); }
  uint32_t Read(uint32_t, void*, uint32_t) override { return readAnswer; }
  uint32_t Write(uint32_t, const void*, uint32_t) override { return writeAnswer; }
  bool Seek(uint32_t, uint8_t origin, uint64_t offset) override {
    asked.push_back("seek " + std::to_string(origin) + " " + std::to_string(offset));
    return true;
  }
  int64_t Tell(uint32_t) override { return 7; }
  int64_t GetSize(uint32_t) override { return 9; }
  bool Exists(const char* path) override {
    asked.push_back("exists " + std::string(path));
    return true;
  }
  int64_t GetFreeSpace() override { return -1; }
  bool FindFirst(const char*, paFileFindData*, void** search) override {
    *search = nullptr;
    return false;
  }
  bool FindNext(paFileFindData*, void*) override { return false; }
  void FindClose(void*) override {}
  uint64_t GetModifiedTime(const char* path) override {
    asked.push_back("time " + std::string(path));
    return 1234;
  }

  std::vector<std::string> asked;
  uint32_t openHandle = 5;
  uint32_t readAnswer = 0;
  uint32_t writeAnswer = 0;
};

class RemoteFileSystemTest : public ::testing::Test {
 protected:
  RecordingService service;
  paRemoteFileSystem remote{&service};
};

TEST_F(RemoteFileSystemTest, OpensUnderTheRootWithTheStoresCodes) {
  remote.SetRoot("data");
  struct Case {
    bool create;
    uint8_t mode;
    const char* asked;
  };
  const Case cases[] = {
      {false, kFileModeRead, "open data/a.txt 3 1"},
      {false, kFileModeWrite, "open data/a.txt 3 3"},
      {false, kFileModeReadWrite, "open data/a.txt 3 3"},
      {true, kFileModeRead, "open data/a.txt 4 1"},
      {true, kFileModeWrite, "open data/a.txt 4 3"},
  };
  for (const Case& c : cases) {
    service.asked.clear();
    CFile* file = remote.Open("a.txt", c.create, c.mode);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetOwner(), &remote);
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(service.asked, (std::vector<std::string>{c.asked, "close 5"}));
  }
  service.openHandle = 0;
  EXPECT_EQ(remote.Open("a.txt", false, kFileModeRead), nullptr);
}

TEST_F(RemoteFileSystemTest, RefusesPathsThatLeaveTheRootWithoutAskingTheStore) {
  const char* escaping[] = {"../secret.txt", "a/../../b", "a/../b", "/etc/passwd", "\\share\\x", "C:/x/y.txt", "c:x"};
  for (const bool rooted : {false, true}) {
    if (rooted) remote.SetRoot("data");
    for (const char* path : escaping) {
      EXPECT_EQ(remote.Open(path, false, kFileModeRead), nullptr) << path;
      EXPECT_EQ(remote.Open(path, true, kFileModeWrite), nullptr) << path;
      EXPECT_FALSE(remote.Exists(path)) << path;
      EXPECT_FALSE(remote.Delete(path)) << path;
      const uint64_t time = remote.GetModifiedTime(path);
      EXPECT_EQ(time, 0u) << path;
    }
  }
  EXPECT_TRUE(service.asked.empty());
}

TEST_F(RemoteFileSystemTest, AnswersWhatTheStoreCannotDoWithoutAskingIt) {
  remote.SetRoot("data");
  EXPECT_STREQ(remote.GetRoot().GetText(), "data/");  // paths travel unchanged
  EXPECT_FALSE(remote.CreateDirectory("new"));
  EXPECT_FALSE(remote.Delete("a.txt"));
  EXPECT_FALSE(remote.Rename("a.txt", "b.txt", true));
  CFile* file = remote.Open("a.txt", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(remote.GetModifiedTime(file), 0u);
  EXPECT_TRUE(remote.Flush(file));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(service.asked, (std::vector<std::string>{"open data/a.txt 3 1", "close 5"}));
  EXPECT_EQ(remote.GetFreeSpace(), -1);
  EXPECT_EQ(remote.GetFileSystem(), &remote);
}

TEST_F(RemoteFileSystemTest, AsksTheStoreAboutNamesUnderTheRoot) {
  remote.SetRoot("data");
  EXPECT_TRUE(remote.Exists("sub/a.txt"));
  const uint64_t time = remote.GetModifiedTime("a.txt");
  EXPECT_EQ(time, 1234u);
  EXPECT_EQ(service.asked, (std::vector<std::string>{"exists data/sub/a.txt", "time data/a.txt"}));
}

TEST_F(RemoteFileSystemTest, ComparesTheStoresTimesAsUnsignedNumbers) {
  EXPECT_EQ(remote.CompareTimes(1, 2), -1);
  EXPECT_EQ(remote.CompareTimes(2, 2), 0);
  EXPECT_EQ(remote.CompareTimes(~uint64_t{0}, 1), 1);  // all bits set is the latest time
}

TEST_F(RemoteFileSystemTest, SendsSeeksAsTheStoreTakesThemAndRefusesAnUnknownOrigin) {
  CFile* file = remote.Open("a.txt", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  service.asked.clear();
  EXPECT_TRUE(remote.Seek(file, kSeekEnd, -4));
  EXPECT_FALSE(remote.Seek(file, 3, 0));
  EXPECT_EQ(service.asked, (std::vector<std::string>{"seek 2 18446744073709551612"}));
  EXPECT_EQ(remote.Tell(file), 7);
  EXPECT_EQ(remote.GetSize(file), 9);
  EXPECT_FALSE(remote.IsEndOfFile(file));
  EXPECT_TRUE(file->Close());
}

TEST_F(RemoteFileSystemTest, DisbelievesAStoreThatMovedMoreBytesThanItWasGiven) {
  CFile* file = remote.Open("a.txt", false, kFileModeReadWrite);
  ASSERT_NE(file, nullptr);
  char buffer[4] = {};
  service.readAnswer = 4;
  service.writeAnswer = 4;
  EXPECT_EQ(remote.Read(file, buffer, 4), 4);
  EXPECT_EQ(remote.Write(file, buffer, 4), 4);
  service.readAnswer = 5;
  service.writeAnswer = 5;
  EXPECT_EQ(remote.Read(file, buffer, 4), 0);
  EXPECT_EQ(remote.Write(file, buffer, 4), 0);
  EXPECT_TRUE(file->Close());
}

}  // namespace
