#include "engine/app/working_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/app/environment.h"
#include "platform/windows/files.h"
#include "support/test_folder.h"

namespace {

// Puts the process's current folder back after each test.
class WorkingDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
  }
  void TearDown() override { ASSERT_EQ(chdir(previous), 0); }

  std::string Current() const {
    char buffer[4096];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "<unknown>";
  }

  paTestFolder folder;
  paEnvironment switches;
  char previous[4096] = {};
};

TEST_F(WorkingDirectoryTest, WorkingDirSwitchIsMadeCurrent) {
  mkdir((folder / "run").c_str(), 0755);
  switches.SetArgView("workingdir", (folder / "run").c_str());
  paString text = paString::FromCString((folder / "run").c_str());
  ASSERT_TRUE(paSetWorkingDirectory(switches.AsSwitchLookup(), &text));
  char real[4096];
  ASSERT_NE(realpath((folder / "run").c_str(), real), nullptr);
  EXPECT_EQ(Current(), real);
  EXPECT_EQ(std::string(text.GetText()), folder / "run") << "the switch's text is kept";
}

TEST_F(WorkingDirectoryTest, AMissingFolderIsRefusedWithAMessageAndTheFolderStays) {
  const std::string before = Current();
  const std::string missing = folder / "missing";
  switches.SetArgView("workingdir", missing.c_str());
  paString text = paString::FromCString(missing.c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(paSetWorkingDirectory(switches.AsSwitchLookup(), &text));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Cannot change the working directory to " + missing + "\n");
  EXPECT_EQ(Current(), before);

  folder.WriteFile("plain", "x");
  switches.SetArgView("workingdir", (folder / "plain").c_str());
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(paSetWorkingDirectory(switches.AsSwitchLookup(), &text)) << "a file is not a folder";
  ::testing::internal::GetCapturedStderr();
}

TEST_F(WorkingDirectoryTest, WithoutSwitchesTheCurrentFolderIsReadBack) {
  ASSERT_EQ(chdir(folder.Path().c_str()), 0);
  paString text;
  ASSERT_TRUE(paSetWorkingDirectory(switches.AsSwitchLookup(), &text));
  EXPECT_EQ(std::string(text.GetText()), Current());
}

TEST_F(WorkingDirectoryTest, AFolderTooLongToReadBackLeavesTheTextEmpty) {
  // Nest folders until the path no longer fits the read-back buffer.
  std::string path = folder.Path();
  const std::string part(200, 'd');
  ASSERT_EQ(chdir(path.c_str()), 0);
  while (path.size() < static_cast<size_t>(kWorkingDirectoryBytes)) {
    ASSERT_EQ(mkdir(part.c_str(), 0755), 0);
    ASSERT_EQ(chdir(part.c_str()), 0);
    path += "/" + part;
  }
  paString text = paString::FromCString("stale");
  ASSERT_TRUE(paSetWorkingDirectory(switches.AsSwitchLookup(), &text));
  EXPECT_STREQ(text.GetText(), "") << "never a cut path";
}

TEST(SetCurrentFolderTest, RefusesNullAndEmpty) {
  EXPECT_FALSE(platform::SetCurrentFolder(nullptr));
  EXPECT_EQ(platform::GetLastError(), platform::kErrorInvalidParameter);
  EXPECT_FALSE(platform::SetCurrentFolder(""));
}

}  // namespace
