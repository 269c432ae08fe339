#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/core/io/create_directories.h"
#include "support/test_folder.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Every missing folder is made, outermost first, whichever separator joins
// them; an existing path is left as it is; a file in the way fails.
TEST(CreateDirectoriesTest, MakesEveryMissingFolder) {
  paTestFolder folder;
  ASSERT_TRUE(folder.IsValid());
  EXPECT_TRUE(paCreateDirectories((folder.Path() + "\\Saved Games\\Decider/profiles").c_str()));
  EXPECT_TRUE(IsFolder(folder / "Saved Games/Decider/profiles"));
  folder.WriteFile("Saved Games/Decider/profiles/keep.txt", "kept");
  EXPECT_TRUE(paCreateDirectories((folder.Path() + "\\Saved Games\\Decider\\profiles\\").c_str()));
  EXPECT_EQ(folder.ReadFile("Saved Games/Decider/profiles/keep.txt"), "kept");

  folder.WriteFile("file", "x");
  EXPECT_FALSE(paCreateDirectories((folder.Path() + "\\file\\below").c_str()));
  EXPECT_FALSE(paCreateDirectories((folder.Path() + "\\file").c_str()));
  EXPECT_FALSE(paCreateDirectories(""));
}

}  // namespace
