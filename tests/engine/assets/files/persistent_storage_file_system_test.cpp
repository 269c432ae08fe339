#include "engine/assets/files/persistent_storage_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "engine/core/io/local_file_system.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_test_fixture.h"
#include "support/test_folder.h"

namespace {

// The game data: the local disk rooted at "game", counting the seeks and
// tells that reach it.
class CountingFileSystem : public paLocalFileSystem {
 public:
  bool Seek(CFile* file, uint8_t origin, int64_t offset) override {
    ++seeks;
    return paLocalFileSystem::Seek(file, origin, offset);
  }
  int64_t Tell(CFile* file) override {
    ++tells;
    return paLocalFileSystem::Tell(file);
  }
  int seeks = 0;
  int tells = 0;
};

// Saved data under "home" (so the saves are home/Decider), game data under
// "game".
class PersistentStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.IsValid());
    ASSERT_EQ(mkdir((folder / "game").c_str(), 0777), 0);
    game.SetRoot((folder / "game").c_str());
  }

  std::string ReadAll(CFileSystem& files, const char* path) {
    CFile* file = files.Open(path, false, kFileModeRead);
    if (!file) return "<none>";
    std::string text(static_cast<size_t>(files.GetSize(file)), '\0');
    text.resize(static_cast<size_t>(files.Read(file, text.data(), static_cast<int32_t>(text.size()))));
    EXPECT_TRUE(files.Close(file));
    return text;
  }

  static void SetTime(const std::string& path, time_t when) {
    const utimbuf times{when, when};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
  }

  paTestFolder folder;
  paScopedDataHome home{folder / "home"};
  CountingFileSystem game;
};

}  // namespace

TEST_F(PersistentStorageTest, TheSavesFolderIsTheProductFolderOfTheUsersSavedData) {
  CPersistentStorageFileSystem storage(&game, paString::FromCString("Decider"));
  ASSERT_TRUE(storage.HasSaveFolder());
  std::string expected = folder / "home/Decider/";
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(storage.GetWorkingDirectory().GetText(), expected);
  EXPECT_TRUE(folder.Exists("home/Decider"));
  EXPECT_EQ(storage.GetFileSystem()->GetFileSystem(), storage.GetFileSystem());

  CPersistentStorageFileSystem sub(&game, paString::FromCString("Decider"), paString::FromCString("Beta"));
  EXPECT_TRUE(folder.Exists("home/Beta/Decider"));
  CFile* file = sub.Open("x.sav", true, kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(sub.Close(file));
  EXPECT_TRUE(folder.Exists("home/Beta/Decider/x.sav"));
}

TEST_F(PersistentStorageTest, ReadsExistenceAndTimesComeFromTheSavesElseTheGameData) {
  CPersistentStorageFileSystem storage(&game, paString::FromCString("Decider"));
  folder.WriteFile("game/both.txt", "game");
  folder.WriteFile("home/Decider/both.txt", "save");
  folder.WriteFile("game/only-game.txt", "game only");
  SetTime(folder / "game/both.txt", 1000);
  SetTime(folder / "home/Decider/both.txt", 2000);
  SetTime(folder / "game/only-game.txt", 3000);

  EXPECT_EQ(ReadAll(storage, "both.txt"), "save");
  EXPECT_EQ(ReadAll(storage, "only-game.txt"), "game only");
  EXPECT_EQ(ReadAll(storage, "nowhere.txt"), "<none>");
  EXPECT_TRUE(storage.Exists("only-game.txt"));
  EXPECT_FALSE(storage.Exists("nowhere.txt"));
  EXPECT_EQ(storage.GetModifiedTime("both.txt"), 2000u);
  EXPECT_EQ(storage.GetModifiedTime("only-game.txt"), 3000u);
  EXPECT_EQ(storage.GetModifiedTime("nowhere.txt"), 0u);

  CFile* fromGame = storage.Open("only-game.txt", false, kFileModeRead);
  ASSERT_NE(fromGame, nullptr);
  EXPECT_EQ(fromGame->GetOwner(), &game);
  EXPECT_EQ(storage.GetModifiedTime(fromGame), 3000u);
  EXPECT_TRUE(storage.Close(fromGame));
  EXPECT_TRUE(storage.Close(nullptr));
  EXPECT_GT(storage.GetFreeSpace(), 0);
}

// Every open that could write, a delete and a rename act on the saves alone:
// the game data is never written, truncated or removed.
TEST_F(PersistentStorageTest, WritesAndDeletesNeverTouchTheGameData) {
  CPersistentStorageFileSystem storage(&game, paString::FromCString("Decider"));
  const struct {
    bool create;
    uint8_t mode;
    bool opens;  // a create makes the file in the saves; without one there is nothing to open
  } opens[] = {
      {true, kFileModeWrite, true},      {true, kFileModeReadWrite, true}, {true, kFileModeRead, true},
      {false, kFileModeWrite, false},    {false, kFileModeReadWrite, false},
  };
  int index = 0;
  for (const auto& c : opens) {
    const std::string name = "data" + std::to_string(index++) + ".sav";
    SCOPED_TRACE(name);
    folder.WriteFile("game/" + name, "game bytes");
    CFile* file = storage.Open(name.c_str(), c.create, c.mode);
    EXPECT_EQ(file != nullptr, c.opens);
    if (file) {
      EXPECT_NE(file->GetOwner(), &game);
      if (c.mode != kFileModeRead) {
        EXPECT_EQ(storage.Write(file, "new", 3), 3);
      }
      EXPECT_TRUE(storage.Close(file));
      EXPECT_TRUE(folder.Exists("home/Decider/" + name));
    }
    EXPECT_EQ(folder.ReadFile("game/" + name), "game bytes");
  }

  folder.WriteFile("game/keep.sav", "game bytes");
  EXPECT_FALSE(storage.Delete("keep.sav"));
  EXPECT_FALSE(storage.Rename("keep.sav", "moved.sav", true));
  EXPECT_EQ(folder.ReadFile("game/keep.sav"), "game bytes");
  EXPECT_FALSE(folder.Exists("game/moved.sav"));

  // A copy in the saves is the one deleted; the game data's stays.
  folder.WriteFile("home/Decider/keep.sav", "save bytes");
  EXPECT_TRUE(storage.Delete("keep.sav"));
  EXPECT_FALSE(folder.Exists("home/Decider/keep.sav"));
  EXPECT_EQ(folder.ReadFile("game/keep.sav"), "game bytes");
  EXPECT_EQ(ReadAll(storage, "keep.sav"), "game bytes");
}

// The storage keeps the file's position: seeks to where the file is never
// reach the store, a seek from the end forgets the position, and Tell then
// asks the store.
TEST_F(PersistentStorageTest, SeeksUseTheCachedPosition) {
  CPersistentStorageFileSystem storage(&game, paString::FromCString("Decider"));
  folder.WriteFile("game/big.bin", std::string(200, 'x') + "end");
  CFile* file = storage.Open("big.bin", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetOwner(), &game);
  char buffer[100];
  EXPECT_EQ(storage.Read(file, buffer, 100), 100);
  EXPECT_EQ(storage.Tell(file), 100);

  const struct {
    uint8_t origin;
    int64_t offset;
    bool result;
    int seeks;  // running count of seeks that reached the game data
    int64_t position;
  } steps[] = {
      {kSeekBegin, 100, true, 0, 100},  // already there
      {kSeekCurrent, 0, true, 0, 100},  // nowhere to go
      {kSeekBegin, 0, true, 1, 0},      // 100 to 0: the store moves
      {kSeekCurrent, 50, true, 2, 50},
      {kSeekEnd, -3, true, 3, -1},      // from the end: unknown
      {kSeekCurrent, 0, true, 3, -1},
      {kSeekBegin, -1, false, 4, -1},   // unknown is not "at -1"; the store refuses
      {9, 0, false, 5, -1},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(storage.Seek(file, step.origin, step.offset), step.result);
    EXPECT_EQ(game.seeks, step.seeks);
    EXPECT_EQ(file->GetPosition(), step.position);
  }

  ASSERT_TRUE(storage.Seek(file, kSeekEnd, -3));
  EXPECT_EQ(game.tells, 0);
  EXPECT_EQ(storage.Tell(file), 200);
  EXPECT_EQ(game.tells, 1);
  // A read from an unknown position leaves it unknown: the store says where.
  EXPECT_EQ(storage.Read(file, buffer, 3), 3);
  EXPECT_EQ(file->GetPosition(), -1);
  EXPECT_EQ(storage.Tell(file), 203);
  EXPECT_TRUE(storage.IsEndOfFile(file));
  EXPECT_EQ(game.tells, 3);
  EXPECT_TRUE(storage.Close(file));
}

namespace {

class LuaPersistentStorageTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunRegistrar(paLua::RegisterPersistentStorageFileSystem); }
};

}  // namespace

TEST_F(LuaPersistentStorageTest, ScriptsSeeAFileSystemWithTheSavesAsWorkingDirectory) {
  paTestFolder folder;
  ASSERT_TRUE(folder.IsValid());
  paScopedDataHome home(folder / "home");
  paLocalFileSystem game;
  game.SetRoot(folder.Path().c_str());
  CPersistentStorageFileSystem storage(&game, paString::FromCString("Decider"));
  paLua::PushFileSystem(L, &storage);
  lua_setglobal(L, "saves");
  std::string expected = folder / "home/Decider/";
  for (char& c : expected) c = c == '/' ? '\\' : c;
  EXPECT_EQ(Eval("saves:getWorkingDirectory()"), expected);
  ASSERT_TRUE(Runs("local f = saves:fopen('note.txt', true) f:write('hello') f:close()"));
  EXPECT_EQ(folder.ReadFile("home/Decider/note.txt"), "hello");
  EXPECT_EQ(Eval("saves:fexists('note.txt')"), "true");
  EXPECT_TRUE(Fails("CFileSystem.getWorkingDirectory(saves)", "getWorkingDirectory"));

  // A plain file system has no such method.
  paLua::PushFileSystem(L, &game);
  lua_setglobal(L, "game");
  EXPECT_TRUE(Fails("game:getWorkingDirectory()", "getWorkingDirectory"));
}
