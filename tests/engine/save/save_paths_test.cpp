#include <gtest/gtest.h>

#include <string>

#include "engine/assets/files/persistent_storage_file_system.h"
#include "engine/save/save_paths.h"
#include "save_test_folder.h"

namespace {

using SavePathsTest = SaveFolderTest;

TEST_F(SavePathsTest, BuildsTheTreeUnderTheSavedGamesRoot) {
  const std::string base = m_folder.Path() + "\\Decider";
  EXPECT_EQ(std::string(root.GetText()), base);
  EXPECT_EQ(std::string(where.mountFolder.GetText()), base + "\\Career001");
  EXPECT_EQ(std::string(where.saveFile.GetText()), base + "\\Career001\\slot.SAV");
  EXPECT_EQ(std::string(where.metadataFile.GetText()), base + "\\Career001\\Metadata.SAV");
  paFixedString temporary;
  ASSERT_TRUE(paSaveTemporaryPath(where.saveFile.GetText(), temporary));
  EXPECT_EQ(std::string(temporary.GetText()), base + "\\Career001\\slot.SAV.TEMP");
  EXPECT_TRUE(m_folder.Exists("Decider/Career001"));

  paFixedString backup;
  paErrorInfo error;
  ASSERT_TRUE(paSaveBackupMountName("Career001", backup, error));
  EXPECT_EQ(std::string(backup.GetText()), "Career001_backup");
}

TEST_F(SavePathsTest, RefusesNamesThatAreNotOnePlainComponent) {
  const char* hostile[] = {
      "",         ".",          "..",      "../Other", "a/b",   "a\\b",  "/etc",  "\\root", "C:",
      "C:\\x",    "name:stream", "*",      "Career*",  "Car?",  "[abc]", "a\tb",  "a\nb",   "\x7f",
  };
  for (const char* name : hostile) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(paSaveIsValidName(name));
    paSaveLocation refused;
    paErrorInfo error;
    EXPECT_FALSE(paSaveLocate(root.GetText(), name, "slot", refused, error));
    EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
    error = {};
    EXPECT_FALSE(paSaveLocate(root.GetText(), "Career001", name, refused, error));
    EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
    paFixedString backup;
    EXPECT_FALSE(paSaveBackupMountName(name, backup, error));
  }
  EXPECT_FALSE(paSaveIsValidName(nullptr));
  for (const char* fine : {"Career001", "...x", "a..b", "Save Game 2", "Ünïcode", ".hidden"}) {
    EXPECT_TRUE(paSaveIsValidName(fine)) << fine;
  }
  paFixedString other;
  paErrorInfo error;
  EXPECT_FALSE(paSaveRootFolder("../Other", nullptr, other, error));
  EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
}

// Saves and the persistent storage share one saved-games folder.
TEST_F(SavePathsTest, TheRootIsThePersistentStoragesFolder) {
  auto normalised = [](std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
  };
  paLocalFileSystem fallback;
  for (const char* subFolder : {"", "beta", "beta/two"}) {
    SCOPED_TRACE(subFolder);
    CPersistentStorageFileSystem storage(&fallback, paString::FromCString("Decider"),
                                         paString::FromCString(subFolder));
    paFixedString folder;
    paErrorInfo error;
    ASSERT_TRUE(paSaveRootFolder("Decider", subFolder, folder, error));
    EXPECT_EQ(normalised(folder.GetText()), normalised(storage.GetWorkingDirectory().GetText()));
  }
  paFixedString folder;
  paErrorInfo error;
  EXPECT_FALSE(paSaveRootFolder("Decider", "../elsewhere", folder, error));
  EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
}

// A path is refused, never cut: a cut path would name another file.
TEST_F(SavePathsTest, RefusesPathsLongerThanThePlatformTakes) {
  // Room left under the root for "\" mount "\" name ".SAV.TEMP".
  const int32_t room = kSaveMaxPathLength - root.GetLength() - 2 - 9;
  ASSERT_GT(room, 2);
  paSaveLocation location;
  paErrorInfo error;
  const std::string name(static_cast<size_t>(room - 1), 'n');
  EXPECT_TRUE(paSaveLocate(root.GetText(), "m", name.c_str(), location, error));
  EXPECT_EQ(location.saveFile.GetLength() + 5, kSaveMaxPathLength);
  EXPECT_FALSE(paSaveLocate(root.GetText(), "m", (name + "n").c_str(), location, error));
  EXPECT_EQ(error, SaveError(EErrorCode::API_CALL_INVALID));
  paFixedString joined;
  EXPECT_FALSE(paSaveJoinName(root.GetText(), std::string(300, 'm').c_str(), "", joined));
}

}  // namespace
