#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>
#include <string>

#include "engine/core/io/local_file_system.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_script_loader.h"
#include "lua_test_fixture.h"
#include "support/test_folder.h"

namespace {

constexpr size_t kNotFound = std::string::npos;

// A script host whose loader has the start-up's roots over a temporary folder
// on the local disk: the scripts below game/script-game, the data below
// data/common.
class LuaScriptLoaderTest : public LuaTest {
 protected:
  LuaScriptLoaderTest() : LuaTest(Setup::ScriptHost) {}

  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
    ASSERT_TRUE(m_loader.AddStandardRoots(&m_files, &m_files, "game", false));
    ASSERT_TRUE(m_host.Initialise(paTestLuaHeap(), &m_loader));
    L = m_host.GetState();
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    paLua::RegisterRuntimeFunctions(L, -1);
    lua_pop(L, 1);
  }

  // Writes a file below the temporary folder, making its folders.
  void Write(const std::string& name, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
    m_folder.WriteFile(name, content);
  }
  void WriteScript(const std::string& name, const std::string& content) {
    Write("game/script-game/" + name, content);
  }

  void SetGlobal(const char* global, const std::string& text) {
    lua_pushlstring(L, text.data(), text.size());
    lua_setglobal(L, global);
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  paLuaScriptLoader m_loader;
};

TEST_F(LuaScriptLoaderTest, ModuleNamesResolveBelowTheirRoot) {
  const std::string core = "game/script-game/core/";
  // The longest rest of a name whose path still fits in 261 bytes.
  const std::string longest(261 - core.size() - 4, 'a');
  struct Case {
    std::string name;
    std::string path;
  };
  const Case cases[] = {
      {"core", ""},  // no root part
      {".core", ""},
      {"", ""},
      {"nowhere.x", ""},  // unknown root
      {"core.x", core + "x.lua"},
      {"core.", core + ".lua"},
      {"core.registration.core_registration", core + "registration/core_registration.lua"},
      {"data.tables.options", "data/common/tables/options.lua"},
      {"script-config.flat", "game/script-game/script-config/flat.lua"},
      {"core.a..b", core + "a//b.lua"},
      {"core.a/../b", core + "a////b.lua"},  // dots never climb
      {"core." + longest, core + longest + ".lua"},
      {"core." + longest + "a", ""},  // would be cut
      // Refused: the path below the root would start at a separator, or at a
      // drive.
      {"core...x", ""},
      {"core./x", ""},
      {"core.\\x", ""},
      {"core.c:x", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(m_loader.ResolvePath(c.name.c_str()).GetText(), c.path.c_str()) << c.name;
}

TEST_F(LuaScriptLoaderTest, ModulesLoadAsChunksNamedByTheirLowerCasePath) {
  WriteScript("core/util.lua", "return 11");
  WriteScript("core/registration/core_registration.lua", "local x = 1\nerror('boom')\n");
  EXPECT_TRUE(Returns("return loadPackage('core.util')()", {11}));

  const LuaValues failed = Evaluate("loadPackage('core.registration.core_registration')()");
  ASSERT_FALSE(failed.ok);
  EXPECT_NE(failed.error.find("core\\registration\\core_registration.lua:2: boom"), kNotFound) << failed.error;
  EXPECT_NE(failed.error.find("\tscript-game\\core\\registration\\core_registration.lua(2)"), kNotFound)
      << failed.error;

  // This disk tells case apart, so the file is found by the name's own
  // spelling; its chunk is named in lower case all the same.
  WriteScript("core/Mixed/\xC3\x89mile.lua", "error('upper')");
  EXPECT_TRUE(Fails("loadPackage('core.Mixed.\xC3\x89mile')()", "core\\mixed\\\xC3\xA9mile.lua:1: upper"));

  // The host runs modules through the loader.
  WriteScript("core/setup.lua", "setupRuns = (setupRuns or 0) + 1");
  EXPECT_TRUE(m_host.RunScript("core.setup"));
  EXPECT_EQ(Eval("setupRuns"), "1");
}

TEST_F(LuaScriptLoaderTest, AMissingModuleIsQuietOrExplained) {
  WriteScript("core/util.lua", "return 11");
  for (const char* text : {"core.none", "core", "nowhere.util", "core./util", "core...util"}) {
    const std::string name = text;
    SetGlobal("name", name);
    EXPECT_TRUE(Returns("return loadPackage(name, true)", {})) << name;
    EXPECT_TRUE(Returns("return loadPackage(name)", {nullptr, "Could not open package " + name})) << name;
  }

  EXPECT_FALSE(m_host.RunScript("core.none"));
  ASSERT_EQ(m_handler.reports.size(), 10u);
  EXPECT_NE(m_handler.reports[0].find("Could not open package core.none"), kNotFound) << m_handler.reports[0];
}

TEST_F(LuaScriptLoaderTest, ACompileErrorGivesNilAndTheCompilersText) {
  WriteScript("core/broken.lua", "local = 1");
  for (const char* call : {"return loadPackage('core.broken')", "return loadPackage('core.broken', true)"}) {
    const LuaValues result = Evaluate(call);
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.Count(), 2) << call;
    EXPECT_TRUE(result.IsNil(0));
    EXPECT_NE(result.String(1).find("core\\broken.lua:1:"), kNotFound) << result.String(1);
  }
}

// Files up to 8,191 bytes are read on the stack, larger ones from the heap;
// either way the whole text arrives, byte for byte.
TEST_F(LuaScriptLoaderTest, FilesOnBothSidesOfTheStackBufferReadWhole) {
  for (const size_t size : {size_t{0}, size_t{8190}, size_t{8191}, size_t{8192}, size_t{100000}}) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
    Write("data/common/blob.bin", bytes);
    EXPECT_TRUE(Returns("return loadFile('data.blob.bin')", {bytes})) << size;

    if (size < 9) continue;
    // A module of exactly `size` bytes returning a string of size - 9 bytes.
    WriteScript("core/sized.lua", "return '" + std::string(size - 9, 'a') + "'");
    EXPECT_EQ(Eval("#loadPackage('core.sized')()"), std::to_string(size - 9)) << size;
  }
}

TEST_F(LuaScriptLoaderTest, DataFilesReadAsTextByTheirDottedName) {
  static const char kOptions[] = "{\"volume\": 7,\r\n \"name\": \"\xC3\xA9\0x\"}\n";
  const std::string options(kOptions, sizeof(kOptions) - 1);
  Write("data/common/tables/options.json", options);
  EXPECT_TRUE(Returns("return loadFile('data.tables.options.json')", {options}));
  ExpectTexts({
      {"select(2, loadFile('data.tables.none.json'))", "Could not read file data.tables.none.json"},
      {"select(2, loadFile('options'))", "Could not read file options"},  // no extension, no module
      {"select(2, loadFile('data.json'))", "Could not read file data.json"},  // no root part
      {"select(2, loadFile('data/../tables/options.json'))", "Could not read file data/../tables/options.json"},
  });
}

TEST_F(LuaScriptLoaderTest, AddingARootJoinsItsFolderAndReplacesAnEarlierOne) {
  struct Case {
    const char* subFolder;
    const char* baseFolder;
    const char* folder;
  };
  const Case cases[] = {
      {"", "data/common", "data/common/"}, {"sub", "base", "base/sub/"}, {"/sub", "base/", "base/sub/"},
      {"sub/", "base\\", "base/sub/"},     {"sub", "", "sub/"},          {"", "", ""},
      {"", "base/", "base/"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_loader.AddRoot("joined", c.subFolder, c.baseFolder, &m_files));
    EXPECT_STREQ(m_loader.FindRoot("joined")->folder.GetText(), c.folder) << c.subFolder << " " << c.baseFolder;
  }
  EXPECT_EQ(m_loader.GetRootCount(), 21);

  // "core" moves to another folder on another file system.
  paTestFolder other;
  paLocalFileSystem otherFiles;
  otherFiles.SetRoot(other.Path().c_str());
  WriteScript("core/where.lua", "return 'old'");
  other.WriteFile("where.lua", "return 'new'");
  EXPECT_TRUE(Returns("return loadPackage('core.where')()", {"old"}));
  ASSERT_TRUE(m_loader.AddRoot("core", "", "", &otherFiles));
  EXPECT_TRUE(Returns("return loadPackage('core.where')()", {"new"}));
  EXPECT_EQ(m_loader.FindRoot("core")->files, &otherFiles);
  EXPECT_EQ(m_loader.GetRootCount(), 21);

  // A folder too long for a path is not cut: the root goes.
  EXPECT_FALSE(m_loader.AddRoot("core", std::string(300, 'x').c_str(), "", &m_files));
  EXPECT_EQ(m_loader.FindRoot("core"), nullptr);
  EXPECT_TRUE(Returns("return loadPackage('core.where')", {nullptr, "Could not open package core.where"}));
}

// On a file system without a root, a path starting at a separator is the
// disk's top: names that would resolve to one are refused, while the same
// file is read through a root whose folder holds it.
TEST_F(LuaScriptLoaderTest, NamesNeverReachOutsideTheirRootsFolder) {
  paLocalFileSystem disk;
  ASSERT_TRUE(m_loader.AddRoot("top", "", "", &disk));
  ASSERT_TRUE(m_loader.AddRoot("here", "", m_folder.Path().c_str(), &disk));
  Write("secret.txt", "secret");
  Write("secret.lua", "return 'secret'");
  EXPECT_TRUE(Returns("return loadFile('here.secret.txt')", {"secret"}));
  EXPECT_TRUE(Returns("return loadPackage('here.secret')()", {"secret"}));

  const std::string absolute = m_folder.Path() + "/secret";
  if (absolute.find('.') != kNotFound) GTEST_SKIP() << "the temporary folder's path holds a dot: " << absolute;
  std::string backslashed = absolute;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  for (const std::string& name : {"top." + absolute, "top." + backslashed, "top.." + absolute.substr(1)}) {
    SetGlobal("name", name);
    EXPECT_TRUE(Returns("return loadFile(name .. '.txt')", {nullptr, "Could not read file " + name + ".txt"}));
    EXPECT_TRUE(Returns("return loadPackage(name, true)", {})) << name;
    EXPECT_TRUE(Returns("return loadPackage(name)", {nullptr, "Could not open package " + name})) << name;
  }
}

// The file system would cut a long path behind its root and open whatever
// the cut names; the loader refuses such a path instead.
TEST_F(LuaScriptLoaderTest, APathThatWouldBeCutIsNotFound) {
  const std::string folder = "data/common/";
  // A name of two-byte characters, so that the platform's limit in
  // characters is far away: the path behind the root is 261 bytes exactly.
  const int64_t nameBytes = 261 - int64_t{m_files.GetRoot().GetLength()} - static_cast<int64_t>(folder.size()) - 4;
  if (nameBytes < 20 || nameBytes > 250) GTEST_SKIP() << "the temporary folder's path is " << m_folder.Path();
  std::string stem;
  while (static_cast<int64_t>(stem.size()) + 2 <= nameBytes) stem += "\xC3\xA9";
  if (static_cast<int64_t>(stem.size()) < nameBytes) stem += "a";
  Write(folder + stem + ".txt", "whole");
  SetGlobal("stem", stem);
  EXPECT_TRUE(Returns("return loadFile('data.' .. stem .. '.txt')", {"whole"}));
  EXPECT_TRUE(Returns("return loadFile('data.' .. stem .. '.txtx')",
                      {nullptr, "Could not read file data." + stem + ".txtx"}));
}

TEST(LuaScriptLoaderRoots, TheStartUpTableHasTwentyRoots) {
  const char* const scriptRoots[] = {"ai",       "app",   "attributes", "base",         "core",
                                     "design",   "game",  "intermediatelua", "listeners", "metagame",
                                     "rules",    "sim",   "simlisteners", "test",       "tools",
                                     "uicore",   "actor", "rendering",  "script-config"};
  struct Case {
    const char* baseDir;
    bool scriptsFromPack;
    std::string scriptBase;
    const char* dataFolder;
  };
  const Case cases[] = {
      {"game", false, "game/script-game/", "data/common/"},
      {"game/", true, "game/script-game/", ""},
      {"", false, "script-game/", "data/common/"},
  };
  paLocalFileSystem scripts;
  paLocalFileSystem data;
  for (const Case& c : cases) {
    paLuaScriptLoader loader;
    ASSERT_TRUE(loader.AddStandardRoots(&scripts, &data, c.baseDir, c.scriptsFromPack));
    EXPECT_EQ(loader.GetRootCount(), 20);
    for (const char* name : scriptRoots) {
      const paLuaScriptRoot* root = loader.FindRoot(name);
      ASSERT_NE(root, nullptr) << name;
      EXPECT_EQ(root->folder.GetText(), c.scriptBase + name + "/");
      EXPECT_EQ(root->files, &scripts) << name;
    }
    const paLuaScriptRoot* dataRoot = loader.FindRoot("data");
    ASSERT_NE(dataRoot, nullptr);
    EXPECT_STREQ(dataRoot->folder.GetText(), c.dataFolder);
    EXPECT_EQ(dataRoot->files, &data);
  }

  // A base folder too long for any path leaves only the data root.
  paLuaScriptLoader loader;
  EXPECT_FALSE(loader.AddStandardRoots(&scripts, &data, std::string(300, 'b').c_str(), false));
  EXPECT_EQ(loader.GetRootCount(), 1);

  // The switches: "luamempack" always; a loaded script pack unless "uselocallua".
  EXPECT_TRUE(paLuaScriptLoader::ScriptsComeFromPack(true, false, true));
  EXPECT_TRUE(paLuaScriptLoader::ScriptsComeFromPack(false, true, false));
  EXPECT_FALSE(paLuaScriptLoader::ScriptsComeFromPack(false, true, true));
  EXPECT_FALSE(paLuaScriptLoader::ScriptsComeFromPack(false, false, false));
}

}  // namespace
