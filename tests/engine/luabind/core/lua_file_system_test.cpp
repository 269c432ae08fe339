#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/io/local_file_system.h"
#include "engine/luabind/core/file_system_bindings.h"
#include "engine/luabind/lua_test_fixture.h"
#include "support/test_folder.h"

namespace {

// The local disk rooted at "root" in a fresh folder, handed to the scripts as
// "files"; the working folder is the root too, as the walk lists folders from
// there. The user's saved data lives in "data" beside the root (not made
// yet), and "consts" answers the product name as the game constants do.
// "lines(name)" reads a file line by line into "[line]" texts.
class LuaFileSystemTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunRegistrar(paLua::RegisterFileSystem); }

  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    ASSERT_EQ(mkdir((m_folder / "root").c_str(), 0777), 0);
    ASSERT_NE(getcwd(m_workingFolder, sizeof(m_workingFolder)), nullptr);
    ASSERT_EQ(chdir((m_folder / "root").c_str()), 0);
    const char* dataHome = getenv("XDG_DATA_HOME");
    m_hadDataHome = dataHome != nullptr;
    if (dataHome) m_dataHome = dataHome;
    setenv("XDG_DATA_HOME", (m_folder / "data").c_str(), 1);
    LuaTest::SetUp();
    m_disk.SetRoot((m_folder / "root").c_str());
    paLua::PushFileSystem(L, &m_disk);
    lua_setglobal(L, "files");
    ASSERT_TRUE(Runs("consts = { getProductName = function(self) return 'Decider' end } "
                     "function lines(name) "
                     "  local f = files:fopen(name) "
                     "  local out = {} "
                     "  for line in function() return f:readLine() end do out[#out + 1] = '[' .. line .. ']' end "
                     "  f:close() "
                     "  return table.concat(out) "
                     "end"));
  }

  void TearDown() override {
    LuaTest::TearDown();
    if (m_hadDataHome) {
      setenv("XDG_DATA_HOME", m_dataHome.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(chdir(m_workingFolder), 0);
  }

  void Write(const std::string& name, const std::string& content) { m_folder.WriteFile("root/" + name, content); }
  std::string Read(const std::string& name) { return m_folder.ReadFile("root/" + name); }
  void MakeFolder(const std::string& name) { ASSERT_EQ(mkdir((m_folder / ("root/" + name)).c_str(), 0777), 0); }

  paTestFolder m_folder;
  paLocalFileSystem m_disk;
  char m_workingFolder[4096] = {};
  bool m_hadDataHome = false;
  std::string m_dataHome;
};

// Folders come breadth first, in the order they were found, each with its
// files and sub-folders apart; ".svn" and all below it are never seen.
TEST_F(LuaFileSystemTest, WalkIsBreadthFirstAndSkipsSvn) {
  for (const char* folder : {"tree", "tree/sub1", "tree/sub2", "tree/sub2/deep", "tree/.svn", "tree/.svn/inner"}) {
    MakeFolder(folder);
  }
  for (const char* file : {"tree/b.txt", "tree/a.txt", "tree/sub1/c", "tree/sub2/deep/d", "tree/.svn/e",
                           "tree/.svn/inner/f"}) {
    Write(file, "x");
  }
  ASSERT_TRUE(Runs("out = {} "
                   "for folder, names, folders in files:walk('tree') do "
                   "  out[#out + 1] = folder .. ':' .. table.concat(names, ',') .. '|' .. table.concat(folders, ',') "
                   "end"));
  EXPECT_EQ(Eval("table.concat(out, ' ')"), "tree:a.txt,b.txt|sub1,sub2 tree/sub1:c| tree/sub2:|deep tree/sub2/deep:d|");
  // A loop left early leaves nothing behind (the collector frees the list).
  EXPECT_TRUE(Returns("for folder in files:walk('tree') do return folder end", {"tree"}));
  EXPECT_TRUE(Fails("for f in files:walk('missing') do end", "No such directory: missing"));
  // The starting folder is listed on the first step, not when the walk is made.
  EXPECT_TRUE(Runs("local step = files:walk('missing')"));
}

namespace {

// A file system with no folders to list (as a memory pack would be): every
// operation fails.
class FlatFileSystem : public CFileSystem {
 public:
  CFile* Open(const char*, bool, uint8_t) override { return nullptr; }
  bool Exists(const char*) override { return false; }
  bool Delete(const char*) override { return false; }
  int64_t GetFreeSpace() override { return -1; }
  CFileSystem* GetFileSystem() override { return this; }
  bool Close(CFile*) override { return false; }
  int32_t Read(CFile*, void*, int32_t) override { return 0; }
  int32_t Write(CFile*, const void*, int32_t) override { return 0; }
  bool Seek(CFile*, uint8_t, int64_t) override { return false; }
  int64_t Tell(CFile*) override { return -1; }
  bool IsEndOfFile(CFile*) override { return true; }
  int64_t GetSize(CFile*) override { return -1; }
  bool Flush(CFile*) override { return false; }
  bool Rename(const char*, const char*, bool) override { return false; }
};

}  // namespace

// Only a file system over a store of folders can walk; another one says so
// instead of listing through a listing it does not have.
TEST_F(LuaFileSystemTest, WalkNeedsAFileSystemWithFolders) {
  FlatFileSystem flat;
  paLua::PushFileSystem(L, &flat);
  lua_setglobal(L, "flat");
  EXPECT_TRUE(Fails("flat:walk('tree')", "walk: this file system cannot list folders"));
  EXPECT_EQ(Eval("flat:fexists('x')"), "false");
}

// Lines end at "\n", "\r\n" or a bare "\r"; a last line without terminator is
// still a line, and empty lines are kept.
TEST_F(LuaFileSystemTest, ReadLineOverEveryLineEnd) {
  const struct {
    const char* content;
    const char* lines;
  } cases[] = {
      {"a\nbc\n", "[a][bc]"},
      {"a\r\nbc\r\n", "[a][bc]"},
      {"a\rbc\r", "[a][bc]"},
      {"a\r\nb\nc\rd", "[a][b][c][d]"},
      {"a\nb", "[a][b]"},
      {"\n\na\r\n\r\n", "[][][a][]"},
      {"\r\r\n\n", "[][][]"},
      {"x", "[x]"},
      {"", ""},
  };
  for (const auto& c : cases) {
    Write("lines.txt", c.content);
    EXPECT_EQ(Eval("lines('lines.txt')"), c.lines) << "content " << testing::PrintToString(std::string(c.content));
  }
}

// A line longer than 255 bytes comes back in chunks, nothing skipped; one of
// exactly 255 bytes is one line.
TEST_F(LuaFileSystemTest, LongLinesComeInChunks) {
  Write("long.txt", std::string(255, 'a') + "\n" + std::string(300, 'b') + "\r\nc");
  EXPECT_EQ(Eval("lines('long.txt')"),
            "[" + std::string(255, 'a') + "][" + std::string(255, 'b') + "][" + std::string(45, 'b') + "][c]");
}

// "read" asks for the file's size from where the file is and gives the bytes
// it got, so after a line only the rest comes back.
TEST_F(LuaFileSystemTest, ReadGivesTheBytesRead) {
  Write("data.bin", std::string("first\nrest\0of it", 16));
  EXPECT_TRUE(Returns("local f = files:fopen('data.bin') local all = f:read() f:close() return #all",
                      {16}));
  EXPECT_TRUE(Returns("local f = files:fopen('data.bin') local line = f:readLine() local rest = f:read() f:close() "
                      "return line, rest",
                      {"first", std::string("rest\0of it", 10)}));
  Write("empty.bin", "");
  EXPECT_TRUE(Returns("local f = files:fopen('empty.bin') local all = f:read() f:close() return all", {""}));
}

// Write creates or truncates; write with append adds to an existing file;
// append alone reads from the end. Text stops at its first zero byte.
TEST_F(LuaFileSystemTest, WritesAndAppendModes) {
  ASSERT_TRUE(Runs("local f = files:fopen('out.txt', true) f:write('ab\\0cd') f:writeLine('ef') f:close()"));
  EXPECT_EQ(Read("out.txt"), "abef\n");
  ASSERT_TRUE(Runs("local f = files:fopen('out.txt', true) f:write('new') f:close()"));
  EXPECT_EQ(Read("out.txt"), "new");
  ASSERT_TRUE(Runs("local f = files:fopen('out.txt', true, true) f:writeLine('er') f:close()"));
  EXPECT_EQ(Read("out.txt"), "newer\n");
  EXPECT_TRUE(Returns("local f = files:fopen('out.txt', false, true) local line, all = f:readLine(), f:read() "
                      "f:close() return line, all",
                      {nullptr, ""}));
  // Neither reading nor appending creates a file.
  ExpectTexts({{"files:fopen('absent.txt')", "nil"},
               {"files:fopen('absent.txt', true, true)", "nil"},
               {"files:fopen('absent.txt', false, true)", "nil"}});
  EXPECT_FALSE(m_folder.Exists("root/absent.txt"));
  ExpectTexts({{"files:fexists('out.txt')", "true"},
               {"files:fdelete('out.txt')", "true"},
               {"files:fexists('out.txt')", "false"},
               {"files:fdelete('out.txt')", "false"}});
}

// A closed file is dead to the script: every later call is an error, never a
// use of the freed file.
TEST_F(LuaFileSystemTest, ClosedFileCannotBeUsed) {
  Write("a.txt", "line\n");
  ASSERT_TRUE(Runs("f = files:fopen('a.txt') f:close()"));
  ExpectErrors({{"f:readLine()", "CFile"}, {"f:read()", "CFile"}, {"f:write('x')", "CFile"}, {"f:close()", "CFile"}});
  // A file opened afterwards (perhaps at the same address) is a new object.
  EXPECT_TRUE(Returns("local g = files:fopen('a.txt') local line = g:readLine() g:close() return line", {"line"}));
}

TEST_F(LuaFileSystemTest, PathFunctions) {
  const struct {
    const char* call;
    LuaValue first;
    LuaValue second;
  } cases[] = {
      {"path.join('a\\\\', '/b')", "a/b", nullptr},
      {"path.join('a/', 'b')", "a/b", nullptr},
      {"path.join('', 'b')", "b", nullptr},
      {"path.join('a', '')", "a", nullptr},
      {"path.splitext('a.b.c')", "a.b", "c"},
      {"path.splitext('name')", "", "name"},
      {"path.splitext('dir.d/file')", "dir", "d/file"},
      {"path.split('a/b/c')", "a", "b/c"},
      {"path.split('a\\\\b/c')", "a", "b/c"},
      {"path.split('abc')", "abc", ""},
      {"path.splitreverse('a/b/c')", "a/b", "c"},
      {"path.splitreverse('a/b\\\\c')", "a/b", "c"},
      {"path.splitreverse('abc')", "abc", ""},
  };
  for (const auto& c : cases) {
    if (c.second.type == LUA_TNIL) {
      EXPECT_TRUE(Returns(c.call, {c.first}));
    } else {
      EXPECT_TRUE(Returns(c.call, {c.first, c.second}));
    }
  }
  // Texts are handled in 261-byte strings: longer results are cut.
  EXPECT_TRUE(Returns("#path.join(string.rep('a', 200), string.rep('b', 200))", {261}));
}

// Paths that could reach outside the folders the file systems give are
// refused: absolute ones (a leading separator or a drive) and any with a ".."
// part. The root-less file system "plain" shows it, as nothing else would
// keep it in.
TEST_F(LuaFileSystemTest, EscapingPathsAreRefused) {
  m_folder.WriteFile("outside.txt", "secret");
  paLocalFileSystem plain;
  paLua::PushFileSystem(L, &plain);
  lua_setglobal(L, "plain");
  const std::string outside = m_folder / "outside.txt";
  lua_pushstring(L, outside.c_str());
  lua_setglobal(L, "outside");
  ExpectTexts({{"plain:fopen(outside)", "nil"},
               {"plain:fexists(outside)", "false"},
               {"plain:fdelete(outside)", "false"},
               {"plain:fopen('../outside.txt')", "nil"},
               {"plain:fexists('../outside.txt')", "false"},
               {"plain:fdelete('../outside.txt')", "false"},
               {"files:fopen('a/../../outside.txt', true)", "nil"},
               {"files:fopen('\\\\x', true)", "nil"},
               {"files:fopen('C:x', true)", "nil"},
               {"files:fopen('a/..', true)", "nil"}});
  EXPECT_EQ(m_folder.ReadFile("outside.txt"), "secret");
  ExpectErrors({{"plain:walk(outside)", "Path not allowed"},
                {"files:walk('..')", "Path not allowed"},
                {"files:walk('/')", "Path not allowed"},
                {"files:walk('a\\\\..\\\\..')", "Path not allowed"}});
}

// The user's saved games: data/Decider/<folder>/<name>.SAV.
class LuaSaveBackupTest : public LuaFileSystemTest {
 protected:
  std::string SavePath(const std::string& name) { return "data/Decider/profiles/" + name; }
  void WriteSave(const std::string& name, const std::string& content) {
    for (const char* folder : {"data", "data/Decider", "data/Decider/profiles"}) mkdir((m_folder / folder).c_str(), 0777);
    m_folder.WriteFile(SavePath(name), content);
  }
  bool SaveExists(const std::string& name) { return m_folder.Exists(SavePath(name)); }
  std::string ReadSave(const std::string& name) { return m_folder.ReadFile(SavePath(name)); }
};

// The save moves to the lowest free number; taken numbers are never written
// over.
TEST_F(LuaSaveBackupTest, SaveMovesToTheLowestFreeBackup) {
  WriteSave("career.SAV", "now");
  WriteSave("bak1.career.SAV", "one");
  WriteSave("bak2.career.SAV", "two");
  WriteSave("bak4.career.SAV", "four");
  ASSERT_TRUE(Runs("files:fileRename(consts, 'profiles', 'career', 'bak%d')"));
  EXPECT_FALSE(SaveExists("career.SAV"));
  EXPECT_EQ(ReadSave("bak3.career.SAV"), "now");
  EXPECT_EQ(ReadSave("bak1.career.SAV") + ReadSave("bak2.career.SAV") + ReadSave("bak4.career.SAV"), "onetwofour");

  // The next save skips 3 and 4, and a padded pattern names its own files.
  WriteSave("career.SAV", "later");
  ASSERT_TRUE(Runs("files:fileRename(consts, 'profiles', 'career', 'bak%d')"));
  EXPECT_EQ(ReadSave("bak5.career.SAV"), "later");
  WriteSave("career.SAV", "padded");
  ASSERT_TRUE(Runs("files:fileRename(consts, 'profiles', 'career', 'b%%%03i')"));
  EXPECT_EQ(ReadSave("b%001.career.SAV"), "padded");
}

// Without a save file nothing happens (the saved-games folder is still made);
// with all 98 backups taken the save stays where it is.
TEST_F(LuaSaveBackupTest, MissingSaveAndFullBackups) {
  ASSERT_TRUE(Runs("files:fileRename(consts, '', 'career', 'bak%d')"));
  struct stat status;
  ASSERT_EQ(stat((m_folder / "data/Decider").c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_FALSE(m_folder.Exists("data/Decider/bak1.career.SAV"));

  WriteSave("career.SAV", "kept");
  for (int i = 1; i <= 98; ++i) WriteSave("bak" + std::to_string(i) + ".career.SAV", std::to_string(i));
  ASSERT_TRUE(Runs("files:fileRename(consts, 'profiles', 'career', 'bak%d')"));
  EXPECT_EQ(ReadSave("career.SAV"), "kept");
  EXPECT_EQ(ReadSave("bak98.career.SAV"), "98");
  EXPECT_FALSE(SaveExists("bak99.career.SAV"));
}

// Folders, names and patterns that could leave the saved games, patterns
// that are not one integer conversion, and game constants that give no
// product name are Lua errors.
TEST_F(LuaSaveBackupTest, RefusedArguments) {
  WriteSave("career.SAV", "now");
  ExpectErrors({{"files:fileRename(consts, '..', 'career', 'bak%d')", "Path not allowed"},
                {"files:fileRename(consts, '/tmp', 'career', 'bak%d')", "Path not allowed"},
                {"files:fileRename(consts, 'profiles', '../career', 'bak%d')", "Path not allowed"},
                {"files:fileRename(consts, 'profiles', 'career', '../bak%d')", "Path not allowed"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%d%d')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%s')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%n')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%*d')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%ld')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%.2d')", "one integer conversion"},
                {"files:fileRename(consts, 'profiles', 'career', 'bak%d%')", "one integer conversion"},
                {"files:fileRename({}, 'profiles', 'career', 'bak%d')", "getProductName"},
                {"files:fileRename(5, 'profiles', 'career', 'bak%d')", "CIGameConstants"},
                {"files:fileRename({ getProductName = function() end }, 'profiles', 'career', 'bak%d')",
                 "no text"},
                {"files:fileRename({ getProductName = function() error('boom') end }, 'profiles', 'career', 'b%d')",
                 "boom"},
                {"files:fileRename({ getProductName = function() return '..' end }, 'profiles', 'career', 'b%d')",
                 "Path not allowed"}});
  EXPECT_EQ(ReadSave("career.SAV"), "now");
}

}  // namespace
