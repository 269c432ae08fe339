#include <gtest/gtest.h>
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <lua.hpp>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/io/local_file_system.h"
#include "engine/luabind/lua_allocation_counter.h"
#include "engine/luabind/lua_memory_tracer.h"
#include "engine/luabind/lua_runtime.h"
#include "engine/luabind/lua_test_fixture.h"
#include "support/test_folder.h"

namespace {

// ---- A block driven by hand through whatever allocator the state has ------

void* CallAllocator(lua_State* state, void* block, size_t oldSize, size_t newSize) {
  void* userData = nullptr;
  const lua_Alloc allocate = lua_getallocf(state, &userData);
  return allocate(userData, block, oldSize, newSize);
}

struct ProbeBlock {
  void* block = nullptr;
  size_t size = 0;
};
ProbeBlock s_probe;
CLuaMemoryTracer* s_frameTracer = nullptr;

// probe('new', n), probe('resize', n), probe('free'): known events on one
// block, from a C function the scripts call, so that they land under a known
// path with known amounts and nothing else lands there.
int Probe(lua_State* state) {
  const std::string op = luaL_checkstring(state, 1);
  const size_t size = static_cast<size_t>(luaL_optinteger(state, 2, 0));
  if (op == "new") {
    s_probe.block = CallAllocator(state, nullptr, 0, size);
    s_probe.size = size;
  } else if (op == "resize") {
    s_probe.block = CallAllocator(state, s_probe.block, s_probe.size, size);
    s_probe.size = size;
  } else {
    CallAllocator(state, s_probe.block, s_probe.size, 0);
    s_probe = {};
  }
  return 0;
}

// nextFrame(): the engine's frame step.
int NextFrame(lua_State*) {
  if (s_frameTracer) s_frameTracer->AdvanceGeneration();
  return 0;
}

// ---- The file read back ---------------------------------------------------

struct TraceRecordRead {
  int32_t generation;
  int32_t kind;
  int32_t size;
  std::vector<std::string> path;  // innermost first, "main" last
};

struct TraceFileRead {
  bool ok = false;
  std::vector<std::string> names;
  std::vector<std::vector<TraceRecordRead>> chains;  // each newest first
};

TraceFileRead ParseTraceFile(const std::string& bytes) {
  TraceFileRead file;
  size_t at = 0;
  bool fits = true;
  auto next = [&]() -> int32_t {
    if (at + 4 > bytes.size()) {
      fits = false;
      return 0;
    }
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    at += 4;
    return static_cast<int32_t>(value);
  };
  std::map<int32_t, std::string> byId;
  const int32_t nameCount = next();
  for (int32_t i = 0; fits && i < nameCount; ++i) {
    const int32_t id = next();
    const int32_t length = next();
    if (length < 0 || at + static_cast<size_t>(length) > bytes.size()) return file;
    byId[id] = bytes.substr(at, static_cast<size_t>(length));
    file.names.push_back(byId[id]);
    at += static_cast<size_t>(length);
  }
  const int32_t mainId = static_cast<int32_t>(paString::FromCString("main").GetHash());
  const int32_t chainCount = next();
  for (int32_t c = 0; fits && c < chainCount; ++c) {
    std::vector<TraceRecordRead> chain;
    for (int32_t generation = next(); fits && generation != -1; generation = next()) {
      TraceRecordRead record{generation, next(), next(), {}};
      for (int32_t id = next(); fits; id = next()) {
        if (!byId.count(id)) return file;
        record.path.push_back(byId[id]);
        if (id == mainId) break;
      }
      chain.push_back(record);
    }
    file.chains.push_back(chain);
  }
  file.ok = fits && at == bytes.size();
  return file;
}

std::vector<std::string> PathOf(const paLuaCallPathNode* node) {
  std::vector<std::string> path;
  for (; node; node = node->GetParent()) path.emplace_back(node->GetName().GetText());
  return path;
}

// The node at the end of the named path below `root`, or null.
const paLuaCallPathNode* Follow(const paLuaCallPathNode* root, std::initializer_list<const char*> names) {
  const paLuaCallPathNode* node = root;
  for (const char* name : names) {
    if (!node) return nullptr;
    node = node->FindChild(name);
  }
  return node;
}

class MemoryProfilerTest : public LuaTest {
 protected:
  void SetUp() override {
    LuaTest::SetUp();
    lua_register(L, "probe", Probe);
    lua_register(L, "nextFrame", NextFrame);
    s_probe = {};
  }
  void TearDown() override {
    // The tools come off before the state closes, as the engine's shut-down
    // does.
    m_counter.Remove(L);
    m_tracer.Remove(L);
    s_frameTracer = nullptr;
    LuaTest::TearDown();
  }

  // Runs a chunk named as a script file is, so paths read "game\name.lua(line)".
  ::testing::AssertionResult RunsAs(const char* chunkName, const std::string& source) {
    if (luaL_loadbuffer(L, source.data(), source.size(), chunkName) != 0) {
      const std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return ::testing::AssertionFailure() << "compile: " << error;
    }
    paLuaErrorText error;
    if (paLua::ProtectedCall(L, 0, 0, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error.c_str();
  }

  CLuaAllocationCounter m_counter;
  CLuaMemoryTracer m_tracer;
};

// The probe's history, one line per event, with a frame between the first
// two.
constexpr const char* kProbeScript =
    "function traced()\n"     // 1
    "  probe('new', 24)\n"    // 2
    "  nextFrame()\n"         // 3
    "  probe('resize', 100)\n"  // 4
    "  probe('resize', 40)\n"   // 5
    "  probe('free')\n"       // 6
    "end\n"                   // 7
    "traced()\n";             // 8

// ---- The allocation counter -----------------------------------------------

TEST_F(MemoryProfilerTest, CounterCountsNewBlocksAndGrowthsPerCallPath) {
  ASSERT_TRUE(m_counter.Install(L));
  ASSERT_TRUE(RunsAs("@game\\alloc.lua",
                     "function fill()\n"                          // 1
                     "  local t = {}\n"                           // 2
                     "  for i = 1, 200 do t[i] = {} end\n"        // 3
                     "  return t\n"                               // 4
                     "end\n"                                      // 5
                     "function probed()\n"                        // 6
                     "  probe('new', 16) probe('resize', 64) probe('resize', 8) probe('free')\n"  // 7
                     "end\n"                                      // 8
                     "kept = fill()\n"                            // 9
                     "probed()\n"));                              // 10
  const paLuaCallPathNode* root = m_counter.GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->GetName().GetText(), "main");

  // Two hundred tables made on one line, each one event (the array's
  // growths and the compiler's work on the hot loop come on top).
  const paLuaCallPathNode* fill = Follow(root, {"game\\alloc.lua(9): <>", "game\\alloc.lua(3): fill"});
  ASSERT_NE(fill, nullptr);
  EXPECT_GE(fill->GetTotal(), 200);
  EXPECT_EQ(fill->GetPeak(), fill->GetTotal());

  // New block and growth count; shrink and release do not.
  const paLuaCallPathNode* probe =
      Follow(root, {"game\\alloc.lua(10): <>", "game\\alloc.lua(7): probed", "[C](-1): probe"});
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->GetTotal(), 2);
  EXPECT_EQ(probe->GetPeak(), 2);
  EXPECT_EQ(probe->GetChildCount(), 0);
  EXPECT_GE(root->GetTotal(), fill->GetTotal() + probe->GetTotal());
}

// ---- The memory tracer ----------------------------------------------------

TEST_F(MemoryProfilerTest, TracerKeepsOneChainPerBlockWithAmountsAlongItsPaths) {
  s_frameTracer = &m_tracer;
  ASSERT_TRUE(m_tracer.Install(L));
  ASSERT_TRUE(RunsAs("@game\\probe.lua", kProbeScript));

  const paLuaCallPathNode* root = m_tracer.GetRoot();
  const paLuaCallPathNode* caller = Follow(root, {"game\\probe.lua(8): <>"});
  ASSERT_NE(caller, nullptr);
  // 24, then +76, -60 and 0: the running sum, and its highest point.
  EXPECT_EQ(caller->GetTotal(), 40);
  EXPECT_EQ(caller->GetPeak(), 100);
  const paLuaCallPathNode* shrink = Follow(caller, {"game\\probe.lua(5): traced", "[C](-1): probe"});
  ASSERT_NE(shrink, nullptr);
  EXPECT_EQ(shrink->GetTotal(), -60);
  EXPECT_EQ(shrink->GetPeak(), 0);

  // The chain whose first record is the probe's: release, the two resizes
  // (the block moved each time), the creation; newest first.
  const paLuaTraceRecord* head = nullptr;
  for (int32_t i = 0; i < m_tracer.GetChainCount(); ++i) {
    const paLuaTraceRecord* oldest = m_tracer.GetChain(i);
    while (oldest->previous) oldest = oldest->previous;
    if (oldest->node->GetName() == paString::FromCString("[C](-1): probe")) head = m_tracer.GetChain(i);
  }
  ASSERT_NE(head, nullptr);
  struct Expected {
    paLuaTraceKind kind;
    int32_t generation;
    int32_t size;
    const char* line;
  };
  const Expected expected[] = {{paLuaTraceKind::Release, 1, 0, "game\\probe.lua(6): traced"},
                               {paLuaTraceKind::Resize, 1, 40, "game\\probe.lua(5): traced"},
                               {paLuaTraceKind::Resize, 1, 100, "game\\probe.lua(4): traced"},
                               {paLuaTraceKind::New, 0, 24, "game\\probe.lua(2): traced"}};
  const paLuaTraceRecord* record = head;
  for (const Expected& e : expected) {
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, e.kind) << e.line;
    EXPECT_EQ(record->generation, e.generation) << e.line;
    EXPECT_EQ(record->size, e.size) << e.line;
    EXPECT_EQ(PathOf(record->node),
              (std::vector<std::string>{"[C](-1): probe", e.line, "game\\probe.lua(8): <>", "main"}));
    record = record->previous;
  }
  EXPECT_EQ(record, nullptr);
}

TEST_F(MemoryProfilerTest, TracerMarksReleasesDuringAnExplicitCollection) {
  ASSERT_TRUE(m_tracer.Install(L));
  ASSERT_TRUE(RunsAs("@game\\garbage.lua",
                     "function make()\n"                                 // 1
                     "  local t = {} for i = 1, 20 do t[i] = {} end\n"   // 2
                     "  return t\n"                                      // 3
                     "end\n"                                             // 4
                     "garbage = make()\n"                                // 5
                     "garbage = nil\n"));                                // 6
  FullGc();
  int32_t collectedFromMake = 0;
  for (int32_t i = 0; i < m_tracer.GetChainCount(); ++i) {
    const paLuaTraceRecord* head = m_tracer.GetChain(i);
    const paLuaTraceRecord* oldest = head;
    while (oldest->previous) oldest = oldest->previous;
    if (head->kind == paLuaTraceKind::ReleaseDuringCollection &&
        PathOf(oldest->node) ==
            std::vector<std::string>{"game\\garbage.lua(2): make", "game\\garbage.lua(5): <>", "main"}) {
      ++collectedFromMake;
    }
  }
  EXPECT_GE(collectedFromMake, 20);
}

TEST_F(MemoryProfilerTest, TracerStartsAFreshChainForBlocksMadeBeforeInstallation) {
  // Two blocks from before: one released, one resized while traced.
  void* released = CallAllocator(L, nullptr, 0, 32);
  void* resized = CallAllocator(L, nullptr, 0, 32);
  ASSERT_TRUE(released && resized);
  ASSERT_TRUE(m_tracer.Install(L));
  EXPECT_EQ(CallAllocator(L, released, 32, 0), nullptr);
  EXPECT_EQ(m_tracer.GetChainCount(), 0);

  resized = CallAllocator(L, resized, 32, 4096);
  ASSERT_NE(resized, nullptr);
  ASSERT_EQ(m_tracer.GetChainCount(), 1);
  EXPECT_EQ(m_tracer.GetChain(0)->kind, paLuaTraceKind::Resize);
  EXPECT_EQ(m_tracer.GetChain(0)->size, 4096);
  EXPECT_EQ(m_tracer.GetChain(0)->previous, nullptr);
  EXPECT_EQ(m_tracer.GetLiveBlockCount(), 1);
  EXPECT_EQ(CallAllocator(L, resized, 4096, 0), nullptr);
  EXPECT_EQ(m_tracer.GetLiveBlockCount(), 0);
  EXPECT_EQ(m_tracer.GetChain(0)->kind, paLuaTraceKind::Release);
}

// ---- The file -------------------------------------------------------------

class MemoryTracerFileTest : public MemoryProfilerTest {
 protected:
  void SetUp() override {
    MemoryProfilerTest::SetUp();
    ASSERT_TRUE(m_folder.IsValid());
    m_files.SetRoot(m_folder.Path().c_str());
  }

  std::vector<std::string> ListFolder() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(m_folder.Path().c_str())) {
      while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
      }
      closedir(dir);
    }
    return names;
  }

  std::string Int32s(std::initializer_list<int32_t> values) {
    std::string bytes;
    for (int32_t value : values) {
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }
    return bytes;
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
};

TEST_F(MemoryTracerFileTest, WritesTheKnownHistoryByteForByte) {
  // Events from native code, with no script running: every path is "main".
  ASSERT_TRUE(m_tracer.Install(L));
  void* a = CallAllocator(L, nullptr, 0, 24);
  m_tracer.AdvanceGeneration();
  a = CallAllocator(L, a, 24, 100);
  void* b = CallAllocator(L, nullptr, 0, 8);
  m_tracer.AdvanceGeneration();
  CallAllocator(L, a, 100, 0);
  paLua::SetCollecting(true);
  CallAllocator(L, b, 8, 0);
  paLua::SetCollecting(false);

  ASSERT_TRUE(m_tracer.DumpTo(&m_files, "known.garbageprofile"));
  const int32_t main = static_cast<int32_t>(paString::FromCString("main").GetHash());
  const std::string expected = Int32s({1, main, 4}) + "main" +
                               Int32s({2,                                          // chains
                                       2, 2, 0, main, 1, 1, 100, main, 0, 0, 24, main, -1,  // a
                                       2, 3, 0, main, 1, 0, 8, main, -1});               // b
  EXPECT_EQ(m_folder.ReadFile("known.garbageprofile"), expected);
}

TEST_F(MemoryTracerFileTest, DumpNamesTheFileByTheLocalTimeAndReadsBack) {
  EXPECT_FALSE(m_tracer.Dump(&m_files));
  EXPECT_TRUE(ListFolder().empty()) << "nothing is written while not installed";

  s_frameTracer = &m_tracer;
  ASSERT_TRUE(m_tracer.Install(L));
  ASSERT_TRUE(RunsAs("@game\\probe.lua", kProbeScript));
  ASSERT_TRUE(m_tracer.Dump(&m_files));
  const std::vector<std::string> written = ListFolder();
  ASSERT_EQ(written.size(), 1u);
  EXPECT_TRUE(std::regex_match(written[0], std::regex("[0-9]{8}_[0-9]{4}\\.garbageprofile"))) << written[0];

  const TraceFileRead file = ParseTraceFile(m_folder.ReadFile(written[0]));
  ASSERT_TRUE(file.ok);
  ASSERT_EQ(file.chains.size(), static_cast<size_t>(m_tracer.GetChainCount()));
  // Every name once, "main" among them.
  std::vector<std::string> names = file.names;
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(std::binary_search(names.begin(), names.end(), "main"));
  bool found = false;
  for (const auto& chain : file.chains) {
    if (chain.size() != 4 || chain.back().path.front() != "[C](-1): probe") continue;
    found = true;
    EXPECT_EQ(chain[0].kind, 2);
    EXPECT_EQ(chain[1].size, 40);
    EXPECT_EQ(chain[3].generation, 0);
    EXPECT_EQ(chain[0].path, (std::vector<std::string>{"[C](-1): probe", "game\\probe.lua(6): traced",
                                                       "game\\probe.lua(8): <>", "main"}));
  }
  EXPECT_TRUE(found);
}

// ---- Installation ---------------------------------------------------------

TEST_F(MemoryProfilerTest, InstallAndRemoveRestoreTheAllocatorInAnyOrder) {
  void* originalData = nullptr;
  const lua_Alloc original = lua_getallocf(L, &originalData);
  auto expectAllocator = [this](lua_Alloc function, void* data, const char* when) {
    void* current = nullptr;
    EXPECT_EQ(lua_getallocf(L, &current), function) << when;
    EXPECT_EQ(current, data) << when;
  };

  // Stacked, taken off in reverse; repeated calls change nothing.
  ASSERT_TRUE(m_counter.Install(L));
  void* counterData = nullptr;
  const lua_Alloc counterHook = lua_getallocf(L, &counterData);
  EXPECT_NE(counterHook, original);
  ASSERT_TRUE(m_counter.Install(L));
  expectAllocator(counterHook, counterData, "counter installed twice");
  ASSERT_TRUE(m_tracer.Install(L));
  EXPECT_TRUE(m_tracer.IsActive());
  m_tracer.Remove(L);
  m_tracer.Remove(L);
  expectAllocator(counterHook, counterData, "tracer removed");
  m_counter.Remove(L);
  expectAllocator(original, originalData, "counter removed");
  m_counter.Remove(L);
  expectAllocator(original, originalData, "counter removed twice");
  EXPECT_EQ(m_counter.GetRoot(), nullptr);

  // Taken off in the wrong order, then the counter back on and off: the
  // stale hook left in place only forwards, and never calls itself.
  ASSERT_TRUE(m_counter.Install(L));
  ASSERT_TRUE(m_tracer.Install(L));
  m_counter.Remove(L);
  ASSERT_TRUE(Runs("local t = {} for i = 1, 500 do t[i] = tostring(i) end"));
  m_tracer.Remove(L);
  ASSERT_TRUE(m_counter.Install(L));
  ASSERT_TRUE(Runs("local t = {} for i = 1, 500 do t[i] = tostring(i) end"));
  m_counter.Remove(L);
  expectAllocator(original, originalData, "after the wrong order");

  // The state goes on working, and collects, after it all.
  ASSERT_TRUE(Runs("local t = {} for i = 1, 2000 do t[i] = { i } end"));
  FullGc();
  EXPECT_EQ(Eval("#string.rep('x', 10000)"), "10000");
}

// A state closed with tools still on it (a script installed them and nothing
// took them off): the host takes them off first, so no hook runs during the
// teardown and the tools keep no pointer to the closed state.
TEST_F(MemoryProfilerTest, ClosingTheStateTakesInstalledToolsOff) {
  ASSERT_TRUE(m_counter.Install(L));
  ASSERT_TRUE(m_tracer.Install(L));
  ASSERT_TRUE(Runs("local t = {} for i = 1, 500 do t[i] = tostring(i) end"));
  m_host.Close();
  EXPECT_FALSE(m_counter.IsInstalled());
  EXPECT_FALSE(m_tracer.IsActive());
  EXPECT_EQ(m_counter.GetRoot(), nullptr);
}

}  // namespace
