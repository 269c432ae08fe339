#include "engine/app/home_folder.h"

#include <gtest/gtest.h>

namespace {

TEST(HomeFolder, JoinsWithExactlyOneSeparator) {
  const struct {
    const char* root;
    const char* name;
    const char* path;
  } cases[] = {
      {"/home/u/.local/share/", "\\Decider", "/home/u/.local/share\\Decider"},
      {"/home/u/.local/share", "Decider", "/home/u/.local/share\\Decider"},
      {"C:\\Saved Games\\", "/Decider", "C:\\Saved Games\\Decider"},
      {"", "Decider", "Decider"},
      {"/root", "", "/root"},
  };
  for (const auto& c : cases) {
    paFixedString path;
    CHomeFolder::Join(path, c.root, c.name);
    EXPECT_STREQ(path.GetText(), c.path) << c.root << " + " << c.name;
  }
}

}  // namespace
