#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/io/file_system.h"
#include "support/test_folder.h"
#include "engine/core/io/local_file_system.h"

namespace {

// The local disk, with a record of the full paths the base hands to the
// primitives and a count of the seeks that reach the system.
class RecordingFileSystem : public paLocalFileSystem {
 public:
  CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) override {
    opened.push_back(fullPath);
    return paLocalFileSystem::OpenRaw(fullPath, create, mode);
  }
  bool ExistsRaw(const char* fullPath) override {
    tested.push_back(fullPath);
    return paLocalFileSystem::ExistsRaw(fullPath);
  }
  bool DeleteRaw(const char* fullPath) override {
    deleted.push_back(fullPath);
    return paLocalFileSystem::DeleteRaw(fullPath);
  }
  uint64_t GetModifiedTimeRaw(const char* fullPath) override {
    timed.push_back(fullPath);
    return paLocalFileSystem::GetModifiedTimeRaw(fullPath);
  }
  bool RenameRaw(const char* fullFrom, const char* fullTo, bool replace) override {
    renamed.push_back(std::string(fullFrom) + ">" + fullTo);
    return paLocalFileSystem::RenameRaw(fullFrom, fullTo, replace);
  }
  bool Seek(CFile* file, uint8_t origin, int64_t offset) override {
    ++seeks;
    return paLocalFileSystem::Seek(file, origin, offset);
  }

  std::vector<std::string> opened, tested, deleted, renamed, timed;
  int seeks = 0;
};

// The system's form of a folder as the local disk keeps it: '\' throughout.
std::string Backslashed(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class LocalFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    fs.SetRoot(folder.Path().c_str());
  }

  std::string ReadAll(CFile* file) {
    std::string text(static_cast<size_t>(fs.GetSize(file)), '\0');
    text.resize(static_cast<size_t>(file->Read(text.data(), static_cast<int32_t>(text.size()))));
    return text;
  }

  paTestFolder folder;
  RecordingFileSystem fs;
};

}  // namespace

TEST(FileSystem, SetRootStoresTheFolderWithOneBackslash) {
  const struct {
    const char* given;
    const char* stored;
  } cases[] = {{"saves", "saves\\"}, {"saves/", "saves\\"}, {"saves\\", "saves\\"}, {"a/b", "a\\b\\"}};
  for (const auto& c : cases) {
    paLocalFileSystem fs;
    fs.SetRoot(c.given);
    EXPECT_STREQ(fs.GetRoot().GetText(), c.stored) << c.given;
  }
}

// The two joins: Open and Delete put the root directly before the path and
// take a drive path as it is; Exists and GetModifiedTime join with one
// separator and have no drive test.
TEST(FileSystem, OpenAndDeleteIgnoreTheRootForADrivePathWhileExistsJoinsIt) {
  RecordingFileSystem fs;
  fs.SetRoot("base");
  // None of the files is there; the paths the calls reach are what counts.
  EXPECT_EQ(fs.Open("C:/x/y.txt", false, kFileModeRead), nullptr);
  EXPECT_EQ(fs.Open("rel/x.bin", false, kFileModeRead), nullptr);
  EXPECT_FALSE(fs.Delete("rel/y.bin"));
  EXPECT_FALSE(fs.Delete("D:\\z.bin"));
  EXPECT_FALSE(fs.Exists("C:/x/y.txt"));
  EXPECT_FALSE(fs.Exists("/lead.bin"));
  EXPECT_FALSE(fs.Exists(""));
  EXPECT_EQ(fs.GetModifiedTime("C:/x/y.txt"), 0u);
  EXPECT_EQ(fs.opened, (std::vector<std::string>{"C:\\x\\y.txt", "base\\rel\\x.bin"}));
  EXPECT_EQ(fs.deleted, (std::vector<std::string>{"base\\rel\\y.bin", "D:\\z.bin"}));
  EXPECT_EQ(fs.tested, (std::vector<std::string>{"base\\C:\\x\\y.txt", "base\\lead.bin", "base\\"}));
  EXPECT_EQ(fs.timed, (std::vector<std::string>{"base\\C:\\x\\y.txt"}));
}

TEST(FileSystem, ChangesRefuseAPathThatWouldBeCutButReadsTakeTheCutPath) {
  RecordingFileSystem fs;
  fs.SetRoot(std::string(250, 'r').c_str());
  const std::string name(20, 'n');
  EXPECT_EQ(fs.Open(name.c_str(), true, kFileModeWrite), nullptr);
  EXPECT_EQ(fs.Open(name.c_str(), false, kFileModeReadWrite), nullptr);
  EXPECT_FALSE(fs.Delete(name.c_str()));
  EXPECT_FALSE(fs.Rename("a", name.c_str(), true));
  EXPECT_TRUE(fs.opened.empty());
  EXPECT_TRUE(fs.deleted.empty());
  EXPECT_TRUE(fs.renamed.empty());

  EXPECT_EQ(fs.Open(name.c_str(), false, kFileModeRead), nullptr);
  ASSERT_EQ(fs.opened.size(), 1u);
  EXPECT_EQ(fs.opened[0].size(), static_cast<size_t>(kFixedStringCapacity));
}

TEST_F(LocalFileSystemTest, OpenModesCreateTruncateAndKeepAsAsked) {
  const struct {
    const char* existing;  // null: no file
    bool create;
    uint8_t mode;
    bool opens;
    const char* after;  // the file's bytes after the handle is closed
  } cases[] = {
      {"old", true, kFileModeWrite, true, ""},         // truncates
      {nullptr, true, kFileModeWrite, true, ""},       // creates
      {"old", true, kFileModeReadWrite, true, ""},     // truncates
      {"old", true, kFileModeRead, true, ""},          // a new file replaces the old
      {"old", false, kFileModeRead, true, "old"},      // reads in place
      {"old", false, kFileModeReadWrite, true, "old"}, // keeps the bytes
      {"old", false, kFileModeWrite, true, "old"},
      {nullptr, false, kFileModeRead, false, "<missing>"},
      {nullptr, false, kFileModeReadWrite, false, "<missing>"},
      {nullptr, false, kFileModeWrite, false, "<missing>"},
  };
  int index = 0;
  for (const auto& c : cases) {
    const std::string name = "mode" + std::to_string(index++);
    if (c.existing) folder.WriteFile(name, c.existing);
    CFile* file = fs.Open(name.c_str(), c.create, c.mode);
    EXPECT_EQ(file != nullptr, c.opens) << name;
    if (file) {
      EXPECT_EQ(file->GetOwner(), &fs);
      EXPECT_EQ(file->GetPosition(), 0);
      EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(folder.ReadFile(name), c.after) << name;
  }
}

TEST_F(LocalFileSystemTest, ReadsWritesAndSeeksKeepTheirPositions) {
  CFile* out = fs.Open("data.bin", true, kFileModeWrite);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("0123456789", 10), 10);
  EXPECT_EQ(out->GetPosition(), 10);
  EXPECT_EQ(fs.Read(out, nullptr, 0), 0);
  char byte;
  EXPECT_EQ(out->Read(&byte, 1), 0) << "a write handle does not read";
  ASSERT_TRUE(out->Close());

  CFile* in = fs.Open("data.bin", false, kFileModeRead);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(fs.GetSize(in), 10);
  EXPECT_EQ(in->Write("x", 1), 0) << "a read handle does not write";
  EXPECT_TRUE(in->Seek(kSeekBegin, 4));
  EXPECT_EQ(fs.Tell(in), 4);
  char text[4] = {};
  EXPECT_EQ(in->Read(text, 3), 3);
  EXPECT_STREQ(text, "456");
  EXPECT_EQ(in->GetPosition(), 7);
  EXPECT_FALSE(fs.IsEndOfFile(in));
  EXPECT_TRUE(in->Seek(kSeekCurrent, -2));
  EXPECT_EQ(in->GetPosition(), 5);
  EXPECT_EQ(fs.Tell(in), 5);
  EXPECT_TRUE(in->Seek(kSeekEnd, 0));
  EXPECT_EQ(in->GetPosition(), -1);
  EXPECT_TRUE(fs.IsEndOfFile(in));
  EXPECT_EQ(in->Read(text, 3), 0);
  EXPECT_FALSE(fs.Seek(in, 3, 0));
  EXPECT_FALSE(fs.Seek(in, kSeekBegin, -1));
  EXPECT_TRUE(in->Close());
}

TEST_F(LocalFileSystemTest, FileSeekSkipsTheSystemOnlyWhenThePositionIsKnown) {
  folder.WriteFile("seek.bin", "abcdefgh");
  CFile* file = fs.Open("seek.bin", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  const struct {
    uint8_t origin;
    int64_t offset;
    bool result;
    int expectedSeeks;  // running count of seeks that reached the system
    int64_t position;
  } steps[] = {
      {kSeekBegin, 0, true, 0, 0},    // already there
      {kSeekCurrent, 0, true, 0, 0},  // nowhere to go
      {kSeekBegin, 5, true, 1, 5},
      {kSeekBegin, 5, true, 1, 5},
      {kSeekCurrent, 1, true, 2, 6},
      {kSeekEnd, -1, true, 3, -1},    // from the end: unknown
      {kSeekBegin, -1, false, 4, -1}, // unknown is not "at -1"; the system refuses
      {kSeekBegin, 2, true, 5, 2},
      {7, 0, false, 6, -1},           // a bad origin forgets the position
      {kSeekBegin, 2, true, 7, 2},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(file->Seek(step.origin, step.offset), step.result);
    EXPECT_EQ(fs.seeks, step.expectedSeeks);
    EXPECT_EQ(file->GetPosition(), step.position);
  }
  char byte = 0;
  EXPECT_EQ(file->Read(&byte, 1), 1);
  EXPECT_EQ(byte, 'c');
  EXPECT_TRUE(file->Close());
}

TEST_F(LocalFileSystemTest, OpenLogRecordsOpensForReadingOnly) {
  folder.WriteFile("a.txt", "a");
  CFile* log = fs.Open("open.log", true, kFileModeWrite);
  ASSERT_NE(log, nullptr);
  fs.SetOpenLog(log);
  CFile* read = fs.Open("a.txt", false, kFileModeRead);
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(read->Close());
  EXPECT_EQ(fs.Open("missing/b.txt", false, kFileModeRead), nullptr);
  CFile* write = fs.Open("c.txt", true, kFileModeWrite);
  ASSERT_NE(write, nullptr);
  EXPECT_TRUE(write->Close());
  CFile* both = fs.Open("a.txt", false, kFileModeReadWrite);
  ASSERT_NE(both, nullptr);
  EXPECT_TRUE(both->Close());
  fs.SetOpenLog(nullptr);
  EXPECT_EQ(fs.Open("d.txt", false, kFileModeRead), nullptr);
  EXPECT_TRUE(log->Close());
  EXPECT_EQ(folder.ReadFile("open.log"), "a.txt\nmissing/b.txt\n");
}

TEST_F(LocalFileSystemTest, SharingKeepsReadersFromAFileBeingWritten) {
  folder.WriteFile("shared.bin", "x");
  CFile* writer = fs.Open("shared.bin", false, kFileModeWrite);
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(fs.Open("shared.bin", false, kFileModeRead), nullptr);
  EXPECT_FALSE(fs.Delete("shared.bin"));
  EXPECT_TRUE(writer->Close());

  CFile* first = fs.Open("shared.bin", false, kFileModeRead);
  CFile* second = fs.Open("shared.bin", false, kFileModeRead);
  EXPECT_NE(first, nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(fs.Open("shared.bin", true, kFileModeWrite), nullptr) << "readers share reading only";
  EXPECT_EQ(folder.ReadFile("shared.bin"), "x");
  if (first) {
    EXPECT_TRUE(first->Close());
  }
  if (second) {
    EXPECT_TRUE(second->Close());
  }
  EXPECT_TRUE(fs.Delete("shared.bin"));
}

TEST_F(LocalFileSystemTest, NamesExistDeleteRenameAndCarryTimes) {
  const int64_t before = time(nullptr);
  folder.WriteFile("a.txt", "a");
  folder.WriteFile("b.txt", "b");
  EXPECT_TRUE(fs.Exists("a.txt"));
  EXPECT_TRUE(fs.Exists("/a.txt"));
  EXPECT_FALSE(fs.Exists("z.txt"));

  uint64_t stamp = fs.GetModifiedTime("a.txt");
  EXPECT_GE(static_cast<int64_t>(stamp), before - 2);
  EXPECT_LE(static_cast<int64_t>(stamp), time(nullptr) + 2);
  CFile* file = fs.Open("a.txt", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(fs.GetModifiedTime(file), stamp);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(fs.GetModifiedTime("z.txt"), 0u);
  EXPECT_EQ(fs.CompareTimes(1, 2), -1);
  EXPECT_EQ(fs.CompareTimes(2, 2), 0);
  EXPECT_EQ(fs.CompareTimes(3, 2), 1);

  EXPECT_FALSE(fs.Rename("a.txt", "b.txt", false));
  EXPECT_EQ(folder.ReadFile("b.txt"), "b");
  EXPECT_TRUE(fs.Rename("a.txt", "b.txt", true));
  EXPECT_EQ(folder.ReadFile("b.txt"), "a");
  EXPECT_FALSE(folder.Exists("a.txt"));
  EXPECT_TRUE(fs.Rename("b.txt", "c.txt", false));

  EXPECT_TRUE(fs.Delete("c.txt"));
  EXPECT_FALSE(fs.Delete("c.txt"));

  EXPECT_TRUE(fs.CreateDirectory("sub"));
  EXPECT_FALSE(fs.CreateDirectory("sub"));
  EXPECT_TRUE(fs.Exists("sub"));
  EXPECT_FALSE(fs.Delete("sub")) << "folders are not files";
  EXPECT_GT(fs.GetFreeSpace(), 0);
  paLocalFileSystem nowhere;
  nowhere.SetRoot((folder.Path() + "/missing").c_str());
  EXPECT_EQ(nowhere.GetFreeSpace(), -1);
}

TEST_F(LocalFileSystemTest, WalkReportsFilesByRelativePathAndNeverTheDotEntries) {
  ASSERT_EQ(mkdir((folder / "tree").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder / "tree/s").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder / "tree/s/t").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder / "tree/empty").c_str(), 0777), 0);
  folder.WriteFile("tree/a", "1");
  folder.WriteFile("tree/s/b", "2");
  folder.WriteFile("tree/s/t/c", "3");

  struct Seen {
    std::vector<std::string> names;
    bool sawFolder = false;
  };
  const auto record = [](paFileFindData& entry, void* user) {
    auto* seen = static_cast<Seen*>(user);
    seen->names.push_back(entry.name);
    seen->sawFolder |= entry.isFolder;
  };
  for (const std::string& start : {folder / "tree", folder / "tree/", Backslashed(folder / "tree\\")}) {
    Seen seen;
    fs.Walk(start.c_str(), record, &seen);
    std::sort(seen.names.begin(), seen.names.end());
    EXPECT_EQ(seen.names, (std::vector<std::string>{"a", "s/b", "s/t/c"})) << start;
    EXPECT_FALSE(seen.sawFolder);
  }
  Seen none;
  fs.Walk("", record, &none);
  fs.Walk(nullptr, record, &none);
  fs.Walk((folder / "absent").c_str(), record, &none);
  EXPECT_TRUE(none.names.empty());
}

TEST_F(LocalFileSystemTest, FindListsAPatternWithoutTheRoot) {
  folder.WriteFile("one.sav", "1");
  folder.WriteFile("two.sav", "2");
  folder.WriteFile("other.txt", "3");
  paFileFindData entry;
  void* handle = nullptr;
  ASSERT_TRUE(fs.FindFirst((folder / "*.sav").c_str(), &entry, &handle));
  std::vector<std::string> names{entry.name};
  while (fs.FindNext(&entry, handle)) names.push_back(entry.name);
  fs.FindClose(handle);
  EXPECT_EQ(names, (std::vector<std::string>{"one.sav", "two.sav"}));
  EXPECT_GT(entry.lastWriteTime, 0u);

  EXPECT_FALSE(fs.FindFirst("no-such-folder/*.sav", &entry, &handle)) << "relative to the current folder, not the root";
  EXPECT_EQ(handle, nullptr);
}

// Names reach the disk whole or not at all: a malformed name is refused by
// every operation rather than turned into U+FFFD, which would make it the
// name of another file, and a name beyond U+FFFF comes back from a listing
// as the same name.
TEST_F(LocalFileSystemTest, MalformedNamesAreRefusedAndNeverReachAnotherFile) {
  const char* replacementName = "r\xEF\xBF\xBD.txt";  // U+FFFD written in the name
  folder.WriteFile(replacementName, "kept");
  for (const char* name : {"r\xFF.txt", "r\xFE.txt", "r\xED\xA0\x80.txt", "r\xC0\xAE.txt", "r\xF4\x90\x80\x80.txt"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fs.Open(name, false, kFileModeRead), nullptr);
    EXPECT_EQ(fs.Open(name, true, kFileModeWrite), nullptr);
    EXPECT_FALSE(fs.Exists(name));
    EXPECT_FALSE(fs.Delete(name));
    EXPECT_FALSE(fs.Rename(replacementName, name, true));
    EXPECT_FALSE(fs.CreateDirectory(name));
    EXPECT_EQ(fs.GetModifiedTime(name), 0u);
  }
  EXPECT_EQ(folder.ReadFile(replacementName), "kept");

  const char* smiling = "\xF0\x9F\x98\x80 face.txt";
  CFile* file = fs.Open(smiling, true, kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("x", 1), 1);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(folder.ReadFile(smiling), "x");
  paFileFindData entry;
  void* handle = nullptr;
  ASSERT_TRUE(fs.FindFirst((folder / "*face.txt").c_str(), &entry, &handle));
  fs.FindClose(handle);
  EXPECT_STREQ(entry.name, smiling);
  EXPECT_TRUE(fs.Exists(entry.name));
}

// With a root set, a path that leaves it by ".." after either separator fails
// every operation as a missing file would, even where the file it names
// outside exists; paths that only pass through ".." inside the root work as
// before.
TEST_F(LocalFileSystemTest, PathsThatLeaveTheRootAreRefused) {
  ASSERT_EQ(mkdir((folder / "root").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder / "root/a").c_str(), 0777), 0);
  ASSERT_EQ(mkdir((folder / "root/a/b").c_str(), 0777), 0);
  folder.WriteFile("x", "outside");
  folder.WriteFile("root/x", "inside");
  fs.SetRoot((folder / "root").c_str());

  const char* const leaving[] = {
      "../x",      "..\\x",    "..",          "a/../../x",    "a\\..\\..\\x", "a/b/../../../x",
      "./../x",    "a/./../../x", "a//..//..//x", "/../x",        "\\..\\x",        "a/..\\../x",
  };
  for (const char* path : leaving) {
    SCOPED_TRACE(path);
    EXPECT_EQ(fs.Open(path, false, kFileModeRead), nullptr);
    EXPECT_EQ(fs.Open(path, true, kFileModeWrite), nullptr);
    EXPECT_FALSE(fs.Exists(path));
    EXPECT_FALSE(fs.Delete(path));
    EXPECT_FALSE(fs.Rename("x", path, true));
    EXPECT_FALSE(fs.Rename(path, "moved", true));
    EXPECT_FALSE(fs.CreateDirectory(path));
    EXPECT_EQ(fs.GetModifiedTime(path), 0u);
  }
  EXPECT_EQ(folder.ReadFile("x"), "outside");
  EXPECT_EQ(folder.ReadFile("root/x"), "inside");
  EXPECT_FALSE(folder.Exists("root/moved"));

  const char* const staying[] = {"x", "./x", "a/../x", "a\\b\\..\\..\\x", "/x", "a/b/../../a/../x"};
  for (const char* path : staying) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(fs.Exists(path));
    CFile* file = fs.Open(path, false, kFileModeRead);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(ReadAll(file), "inside");
    EXPECT_TRUE(file->Close());
  }
  // Names that merely hold dots are names.
  for (const char* name : {"..x", "x..", "...", "a/..b"}) {
    SCOPED_TRACE(name);
    CFile* file = fs.Open(name, true, kFileModeWrite);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Close());
    EXPECT_TRUE(fs.Delete(name));
  }

  // Without a root there is nothing to leave.
  paLocalFileSystem rootless;
  CFile* outside = rootless.Open((folder / "root/../x").c_str(), false, kFileModeRead);
  ASSERT_NE(outside, nullptr);
  EXPECT_TRUE(outside->Close());
}
