#include "platform/windows/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/test_folder.h"

namespace {

// ASCII text as the wide paths the calls take.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::string Narrow(const char16_t* text) {
  std::string out;
  for (; *text; ++text) out.push_back(static_cast<char>(*text));
  return out;
}

// Sets an environment variable for the life of the object, then puts back the
// old value.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    if (const char* old = getenv(name)) m_old = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (m_old) {
      setenv(m_name, m_old->c_str(), 1);
    } else {
      unsetenv(m_name);
    }
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class PlatformFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.IsValid()); }

  std::u16string Path(const std::string& name) const { return Wide(folder / name); }

  platform::FileHandle Open(const std::string& name, uint32_t access, uint32_t share = 0,
                            uint32_t disposition = platform::kOpenExisting) {
    return platform::CreateFile(Path(name).c_str(), access, share, disposition, 0);
  }

  paTestFolder folder;
};

constexpr uint32_t kRead = platform::kFileReadData;
constexpr uint32_t kWrite = platform::kFileWriteData;

}  // namespace

TEST_F(PlatformFilesTest, DispositionsCreateOpenAndTruncateAsAsked) {
  const struct {
    bool exists;
    uint32_t disposition;
    uint32_t access;
    uint32_t error;  // 0: the open succeeds
    const char* after;
  } cases[] = {
      {true, platform::kCreateNew, kWrite, platform::kErrorFileExists, "old"},
      {false, platform::kCreateNew, kWrite, 0, ""},
      {true, platform::kCreateAlways, kWrite, 0, ""},
      {true, platform::kCreateAlways, kRead, 0, ""},
      {false, platform::kOpenExisting, kRead, platform::kErrorFileNotFound, "<missing>"},
      {true, platform::kOpenAlways, kWrite, 0, "old"},
      {false, platform::kOpenAlways, kWrite, 0, ""},
      {true, platform::kTruncateExisting, kWrite | platform::kGenericWrite, 0, ""},
      {false, platform::kTruncateExisting, kWrite, platform::kErrorFileNotFound, "<missing>"},
      {true, platform::kTruncateExisting, kRead, platform::kErrorInvalidParameter, "old"},
      {true, 9, kRead, platform::kErrorInvalidParameter, "old"},
  };
  int index = 0;
  for (const auto& c : cases) {
    const std::string name = "case" + std::to_string(index++);
    if (c.exists) folder.WriteFile(name, "old");
    platform::FileHandle file = Open(name, c.access, 0, c.disposition);
    EXPECT_EQ(file == nullptr, c.error != 0) << name;
    if (file) {
      EXPECT_TRUE(platform::CloseFile(file));
    } else {
      EXPECT_EQ(platform::GetLastError(), c.error) << name;
    }
    EXPECT_EQ(folder.ReadFile(name), c.after) << name;
  }
  EXPECT_EQ(Open("no/folder", kWrite, 0, platform::kCreateAlways), nullptr);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);
  EXPECT_EQ(Open("", kRead), nullptr) << "the folder itself is not a file";
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
}

TEST_F(PlatformFilesTest, SharingIsCheckedBothWaysBeforeAnythingIsTruncated) {
  constexpr uint32_t kShareRead = platform::kFileShareRead;
  constexpr uint32_t kShareBoth = platform::kFileShareRead | platform::kFileShareWrite;
  const struct {
    uint32_t firstAccess, firstShare, secondAccess, secondShare;
    bool allowed;
  } cases[] = {
      {kRead, kShareRead, kRead, kShareRead, true},
      {kRead, 0, kRead, kShareRead, false},         // the first shares nothing
      {kRead, kShareRead, kRead, 0, false},         // the second would not share the first's reading
      {kWrite, kShareRead, kRead, kShareRead, false},  // the second would not share the first's writing
      {kWrite, kShareBoth, kRead, kShareBoth, true},
      {kRead, kShareRead, kWrite, kShareRead, false},  // the first does not share writing
      {0, 0, kWrite, 0, true},                      // a handle without access conflicts with nothing
  };
  for (const auto& c : cases) {
    folder.WriteFile("shared", "content");
    platform::FileHandle first = Open("shared", c.firstAccess, c.firstShare);
    ASSERT_NE(first, nullptr);
    platform::FileHandle second = platform::CreateFile(Path("shared").c_str(), c.secondAccess, c.secondShare,
                                                       platform::kCreateAlways, 0);
    EXPECT_EQ(second != nullptr, c.allowed);
    if (second) {
      platform::CloseFile(second);
    } else {
      EXPECT_EQ(platform::GetLastError(), platform::kErrorSharingViolation);
      EXPECT_EQ(folder.ReadFile("shared"), "content");
    }
    platform::CloseFile(first);
  }

  platform::FileHandle open = Open("shared", kRead, kShareBoth);
  ASSERT_NE(open, nullptr);
  folder.WriteFile("other", "other");
  EXPECT_FALSE(platform::DeleteFile(Path("shared").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorSharingViolation);
  EXPECT_FALSE(platform::MoveFile(Path("shared").c_str(), Path("moved").c_str()));
  EXPECT_FALSE(platform::MoveFileReplace(Path("other").c_str(), Path("shared").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
  EXPECT_TRUE(platform::CloseFile(open));
  EXPECT_TRUE(platform::MoveFileReplace(Path("other").c_str(), Path("shared").c_str()));
  EXPECT_EQ(folder.ReadFile("shared"), "other");
  EXPECT_TRUE(platform::DeleteFile(Path("shared").c_str()));
  EXPECT_FALSE(platform::DeleteFile(Path("shared").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
}

TEST_F(PlatformFilesTest, ReadsWritesAndSeeksNeedTheirAccess) {
  platform::FileHandle out = Open("data", kWrite, 0, platform::kCreateAlways);
  ASSERT_NE(out, nullptr);
  uint32_t moved = 99;
  EXPECT_TRUE(platform::WriteFile(out, "abcdef", 6, &moved));
  EXPECT_EQ(moved, 6u);
  char buffer[8] = {};
  EXPECT_FALSE(platform::ReadFile(out, buffer, 2, &moved));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAccessDenied);
  EXPECT_TRUE(platform::FlushFileBuffers(out));
  EXPECT_TRUE(platform::CloseFile(out));
  EXPECT_FALSE(platform::CloseFile(nullptr));

  platform::FileHandle in = Open("data", kRead, platform::kFileShareRead);
  ASSERT_NE(in, nullptr);
  int64_t value = 0;
  EXPECT_TRUE(platform::GetFileSize(in, &value));
  EXPECT_EQ(value, 6);
  EXPECT_TRUE(platform::SetFilePointer(in, 2, platform::kFileBegin, &value));
  EXPECT_EQ(value, 2);
  EXPECT_TRUE(platform::ReadFile(in, buffer, 2, &moved));
  EXPECT_EQ(std::string(buffer, moved), "cd");
  EXPECT_FALSE(platform::SetFilePointer(in, -10, platform::kFileCurrent, &value));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorNegativeSeek);
  EXPECT_FALSE(platform::SetFilePointer(in, 0, 3, &value));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);
  EXPECT_TRUE(platform::SetFilePointer(in, -1, platform::kFileEnd, &value));
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(platform::ReadFile(in, buffer, 8, &moved)) << "a read that meets the end succeeds short";
  EXPECT_EQ(moved, 1u);
  EXPECT_TRUE(platform::ReadFile(in, buffer, 8, &moved));
  EXPECT_EQ(moved, 0u);
  EXPECT_FALSE(platform::WriteFile(in, "x", 1, &moved));
  EXPECT_FALSE(platform::FlushFileBuffers(in));
  uint64_t stamp = 0;
  EXPECT_TRUE(platform::GetFileLastWriteTime(in, &stamp));
  const uint64_t now = platform::kFileTimeUnixEpoch + static_cast<uint64_t>(time(nullptr)) * 10'000'000;
  EXPECT_LT(stamp > now ? stamp - now : now - stamp, 30ull * 10'000'000);
  EXPECT_TRUE(platform::CloseFile(in));
}

TEST_F(PlatformFilesTest, RenamesRefuseOrReplaceTheTarget) {
  folder.WriteFile("a", "A");
  folder.WriteFile("b", "B");
  EXPECT_FALSE(platform::MoveFile(Path("a").c_str(), Path("b").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAlreadyExists);
  EXPECT_EQ(folder.ReadFile("a"), "A");
  EXPECT_EQ(folder.ReadFile("b"), "B");
  EXPECT_TRUE(platform::MoveFile(Path("a").c_str(), Path("c").c_str()));
  EXPECT_EQ(folder.ReadFile("c"), "A");
  EXPECT_FALSE(folder.Exists("a"));
  EXPECT_TRUE(platform::MoveFileReplace(Path("c").c_str(), Path("b").c_str()));
  EXPECT_EQ(folder.ReadFile("b"), "A");
  EXPECT_FALSE(folder.Exists("c"));
  EXPECT_FALSE(platform::MoveFileReplace(Path("c").c_str(), Path("b").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
}

TEST_F(PlatformFilesTest, ListingsMatchWildcardsWithoutCaseInNameOrder) {
  for (const char* name : {"b.TXT", "a.txt", "C.dat", "ab.txt"}) folder.WriteFile(name, "x");
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0777), 0);
  const auto list = [&](const std::string& pattern) {
    std::vector<std::string> names;
    platform::FindData data;
    platform::FindHandle find = platform::FindFirstFile(Wide(pattern).c_str(), &data);
    if (!find) return names;
    do {
      names.push_back(Narrow(data.name) + ((data.attributes & platform::kFileAttributeDirectory) ? "/" : ""));
    } while (platform::FindNextFile(find, &data));
    EXPECT_EQ(platform::GetLastError(), platform::kErrorNoMoreFiles);
    EXPECT_TRUE(platform::FindClose(find));
    return names;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(list(folder / "*"), (Names{"./", "../", "a.txt", "ab.txt", "b.TXT", "C.dat", "sub/"}));
  EXPECT_EQ(list(folder / "*.*"), list(folder / "*"));
  EXPECT_EQ(list(folder / "*.txt"), (Names{"a.txt", "ab.txt", "b.TXT"}));
  EXPECT_EQ(list(folder / "?.TXT"), (Names{"a.txt", "b.TXT"}));
  EXPECT_EQ(list(folder / "a*t"), (Names{"a.txt", "ab.txt"}));
  EXPECT_EQ(list(folder / "SUB"), (Names{"sub/"}));

  platform::FindData data;
  EXPECT_EQ(platform::FindFirstFile(Wide(folder / "*.none").c_str(), &data), nullptr);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFileNotFound);
  EXPECT_EQ(platform::FindFirstFile(Wide(folder / "missing/*").c_str(), &data), nullptr);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);
}

TEST_F(PlatformFilesTest, PathsTakeBackslashesAndStayWithinTheSystemLimit) {
  ASSERT_EQ(mkdir((folder / "sub").c_str(), 0777), 0);
  std::u16string backslashed = Path("sub/file");
  for (char16_t& unit : backslashed) {
    if (unit == u'/') unit = u'\\';
  }
  platform::FileHandle file = platform::CreateFile(backslashed.c_str(), kWrite, 0, platform::kCreateNew, 0);
  ASSERT_NE(file, nullptr);
  platform::CloseFile(file);
  EXPECT_TRUE(folder.Exists("sub/file"));

  std::string narrow(backslashed.begin(), backslashed.end());
  EXPECT_NE(platform::GetFileAttributes(narrow.c_str()) & platform::kFileAttributeNormal, 0u);
  EXPECT_EQ(platform::GetFileAttributes((folder / "sub").c_str()), platform::kFileAttributeDirectory);
  EXPECT_EQ(platform::GetFileAttributes((folder / "none").c_str()), platform::kInvalidFileAttributes);
  platform::FileAttributeData attributes;
  ASSERT_TRUE(platform::GetFileAttributesEx(backslashed.c_str(), &attributes));
  EXPECT_EQ(attributes.size, 0u);
  EXPECT_GT(attributes.lastWriteTime, platform::kFileTimeUnixEpoch);

  std::string folders;
  while (folders.size() < platform::kMaxPath - 1) folders += "d/";
  const std::u16string longest = Wide(folders.substr(0, platform::kMaxPath - 1));
  const std::u16string tooLong = Wide(folders.substr(0, platform::kMaxPath));
  EXPECT_EQ(platform::CreateFile(longest.c_str(), kRead, 0, platform::kOpenExisting, 0), nullptr);
  EXPECT_NE(platform::GetLastError(), platform::kErrorFilenameTooLong);
  EXPECT_EQ(platform::CreateFile(tooLong.c_str(), kRead, 0, platform::kOpenExisting, 0), nullptr);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorFilenameTooLong);
  EXPECT_EQ(platform::CreateFile(u"", kRead, 0, platform::kOpenExisting, 0), nullptr);
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);

  EXPECT_TRUE(platform::CreateDirectory(Path("made").c_str()));
  EXPECT_FALSE(platform::CreateDirectory(Path("made").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorAlreadyExists);
  EXPECT_FALSE(platform::CreateDirectory(Path("no/parent").c_str()));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorPathNotFound);

  uint64_t freeBytes = 0;
  EXPECT_TRUE(platform::GetDiskFreeSpace(Path("made").c_str(), &freeBytes));
  EXPECT_GT(freeBytes, 0u);
  EXPECT_FALSE(platform::GetDiskFreeSpace(Path("no/parent").c_str(), &freeBytes));
  EXPECT_EQ(platform::CompareFileTime(1, 2), -1);
  EXPECT_EQ(platform::CompareFileTime(2, 2), 0);
  EXPECT_EQ(platform::CompareFileTime(3, 2), 1);
}

TEST_F(PlatformFilesTest, SavedGamesFolderFollowsXdgDataHomeElseTheProfile) {
  const std::string home = folder / "home";
  const std::string data = folder / "data";
  const std::string dataWithSlash = data + "/";
  ScopedEnvironment homeVariable("HOME", (home + "/").c_str());
  char buffer[512];
  ASSERT_EQ(platform::GetUserProfileFolder(buffer, sizeof(buffer)), static_cast<int32_t>(home.size()));
  EXPECT_EQ(std::string(buffer), home);

  const struct {
    const char* xdg;
    std::string expected;
  } cases[] = {
      {dataWithSlash.c_str(), data},
      {"relative/data", home + "/.local/share"},
      {"", home + "/.local/share"},
      {nullptr, home + "/.local/share"},
  };
  for (const auto& c : cases) {
    ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(platform::GetSavedGamesFolder(buffer, sizeof(buffer)), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(std::string(buffer), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(platform::GetSavedGamesFolder(buffer, c.expected.size()), 0) << "no room for the terminator";
  }
}

TEST_F(PlatformFilesTest, SymbolicLinksAreMarkedAndRemovedAsLinksNeverThroughThem) {
  ASSERT_EQ(mkdir((folder / "target").c_str(), 0777), 0);
  folder.WriteFile("target/file", "x");
  ASSERT_EQ(mkdir((folder / "links").c_str(), 0777), 0);
  ASSERT_EQ(symlink((folder / "target").c_str(), (folder / "links/folder").c_str()), 0);
  ASSERT_EQ(symlink((folder / "target/file").c_str(), (folder / "links/file").c_str()), 0);
  ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "links/broken").c_str()), 0);

  // A link reads as what it points at, with the link bit beside it.
  constexpr uint32_t kLink = platform::kFileAttributeReparsePoint;
  constexpr uint32_t kFolder = platform::kFileAttributeDirectory;
  std::vector<std::pair<std::string, uint32_t>> listed;
  platform::FindData data;
  platform::FindHandle find = platform::FindFirstFile(Path("links/*").c_str(), &data);
  ASSERT_NE(find, nullptr);
  do {
    listed.emplace_back(Narrow(data.name), data.attributes & (kLink | kFolder));
  } while (platform::FindNextFile(find, &data));
  platform::FindClose(find);
  using Listed = std::vector<std::pair<std::string, uint32_t>>;
  EXPECT_EQ(listed, (Listed{{".", kFolder}, {"..", kFolder}, {"broken", kLink}, {"file", kLink},
                            {"folder", kLink | kFolder}}));
  EXPECT_EQ(platform::GetFileAttributes((folder / "links/folder").c_str()), kLink | kFolder);
  EXPECT_EQ(platform::GetFileAttributes((folder / "links/broken").c_str()) & (kLink | kFolder), kLink);
  EXPECT_EQ(platform::GetFileAttributes((folder / "target").c_str()), kFolder);

  // Removing a folder takes only an empty real one.
  const struct {
    const char* name;
    uint32_t error;
  } refused[] = {
      {"links/folder", platform::kErrorDirectory},
      {"target/file", platform::kErrorDirectory},
      {"target", platform::kErrorDirNotEmpty},
      {"missing", platform::kErrorFileNotFound},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(platform::RemoveDirectory(Path(c.name).c_str())) << c.name;
    EXPECT_EQ(platform::GetLastError(), c.error) << c.name;
  }
  // Links are deleted as files; what they point at stays.
  for (const char* name : {"links/folder", "links/file", "links/broken"}) {
    EXPECT_TRUE(platform::DeleteFile(Path(name).c_str())) << name;
  }
  EXPECT_EQ(folder.ReadFile("target/file"), "x");
  EXPECT_TRUE(platform::RemoveDirectory(Path("links").c_str()));
  EXPECT_FALSE(folder.Exists("links"));
}
