#include "engine/assets/files/mem_file_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/files/mem_pack_image.h"
#include "mem_pack_test_env.h"

namespace {

constexpr int32_t kChunk = kMemPackChunkBytes;

uint32_t Word(const std::vector<uint8_t>& image, size_t at) {
  uint32_t value = 0;
  memcpy(&value, image.data() + at, 4);
  return value;
}
void SetWord(std::vector<uint8_t>& image, size_t at, uint32_t value) { memcpy(image.data() + at, &value, 4); }

class MemFileSystemTest : public ::testing::Test {
 protected:
  paTestMemPackEnv m_env;
  paMemFileSystem& Files() { return *m_env.files; }
};

}  // namespace

TEST(MemPackWriterTest, TheImageHasTheLayoutTheEngineChecks) {
  const std::string big = paTestText(70000);
  const std::vector<uint8_t> image =
      paTestPackImage({{"Scripts\\Main.LUA", "print(1)"}, {"data/big.bin", big}, {"empty.txt", ""}});
  ASSERT_GE(image.size(), kMemPackHeaderBytes);
  EXPECT_EQ(Word(image, 4), 3u);
  EXPECT_EQ(Word(image, 8), 3u);  // 70,008 bytes of stream: two whole chunks and a short one
  EXPECT_EQ(Word(image, 12) % 4, 0u);

  const paMemPackImageCheck checked = paCheckMemPackImage("w.mempack", image.data(), static_cast<uint32_t>(image.size()));
  ASSERT_TRUE(checked.check.accepted) << checked.check.reason.GetText();
  EXPECT_EQ(checked.streamBytes, 70008);
  const struct {
    const char* name;
    int32_t offset;
    int32_t size;
  } expected[] = {{"scripts/main.lua", 0, 8}, {"data/big.bin", 8, 70000}, {"empty.txt", 70008, 0}};
  ASSERT_EQ(checked.entryCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(paMemPackEntryName(image.data(), checked.entries[i]), expected[i].name);
    EXPECT_EQ(checked.entries[i].offset, expected[i].offset);
    EXPECT_EQ(checked.entries[i].size, expected[i].size);
  }
  EXPECT_EQ(checked.chunkTable[0].size, kChunk);
  EXPECT_EQ(checked.chunkTable[2].size, 70008 - 2 * kChunk);

  // No members: no chunks, and still a pack.
  const std::vector<uint8_t> empty = paTestPackImage({});
  EXPECT_TRUE(paCheckMemPackImage("e", empty.data(), static_cast<uint32_t>(empty.size())).check.accepted);
  EXPECT_EQ(Word(empty, 8), 0u);
}

TEST_F(MemFileSystemTest, AMemberAcrossThreeChunksIsDecompressedInOrderAndAChunkOnlyOnce) {
  // 60,000 bytes at stream offset 30,000: chunks 0, 1 and 2; chunk 3 follows.
  const std::string head = paTestText(30000, 2);
  const paTestBytes noise = paTestNoise(60000);
  const std::string span(noise.begin(), noise.end());
  m_env.StorePack("mempacks/span.mempack", {{"head.txt", head}, {"span.bin", span}, {"tail.txt", paTestText(40000, 3)}});
  CMemPack* pack = m_env.Load("mempacks/span.mempack");
  ASSERT_TRUE(pack->IsLoaded()) << pack->GetFailure();

  EXPECT_EQ(m_env.ReadAll("span.bin"), span);
  const paMemPackPage* buffers[2] = {pack->GetChunkBuffer(0), pack->GetChunkBuffer(1)};
  // Chunk i's compressed bytes in the image, from the chunk table.
  const auto chunk = [pack](int32_t i) {
    const uint8_t* image = pack->GetImage();
    uint32_t table = 0;
    memcpy(&table, image + 12, 4);
    int32_t offset = 0;
    memcpy(&offset, image + table + static_cast<uint32_t>(i) * kMemPackChunkRecordBytes, 4);
    return static_cast<const void*>(image + offset);
  };
  // The buffers alternate: 0 took chunks 0 and 2, 1 took chunk 1 and the
  // prefetch of chunk 3.
  EXPECT_EQ(buffers[0]->GetPage(), chunk(2));
  EXPECT_EQ(buffers[1]->GetPage(), chunk(3));
  EXPECT_EQ(buffers[0]->GetDecodeCount(), 2);
  EXPECT_EQ(buffers[1]->GetDecodeCount(), 2);

  // Two reads inside chunk 0 after it was decoded again: one decode, not two.
  CFile* file = Files().Open("head.txt", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  char bytes[20];
  ASSERT_EQ(file->Read(bytes, 10), 10);
  const int32_t decodes = buffers[0]->GetDecodeCount() + buffers[1]->GetDecodeCount();
  ASSERT_EQ(file->Read(bytes + 10, 10), 10);
  EXPECT_EQ(buffers[0]->GetDecodeCount() + buffers[1]->GetDecodeCount(), decodes);
  EXPECT_EQ(std::string(bytes, 20), head.substr(0, 20));
  EXPECT_TRUE(file->Close());
}

TEST_F(MemFileSystemTest, PathsAreLookedUpInLookupFormAndOthersGoToTheBase) {
  m_env.StorePack("mempacks/a.mempack", {{"scripts/a.lua", "return 'a'"}});
  m_env.folder.WriteFile("loose.txt", "on disk");
  CMemPack* pack = m_env.Load("Mempacks/A.MEMPACK");
  EXPECT_STREQ(pack->GetName(), "mempacks/a.mempack");
  EXPECT_EQ(m_env.ReadAll("Scripts\\A.lua"), "return 'a'");
  EXPECT_EQ(m_env.ReadAll("scripts/a.lua"), "return 'a'");
  EXPECT_TRUE(Files().Exists("SCRIPTS/A.LUA"));
  EXPECT_TRUE(Files().Exists("loose.txt"));
  EXPECT_FALSE(Files().Exists("scripts/b.lua"));
  EXPECT_EQ(m_env.ReadAll("loose.txt"), "on disk");
  EXPECT_EQ(m_env.ReadAll("missing.txt"), "<missing>");
  // Members cannot be written; the open-file count follows opens and closes.
  CFile* file = Files().Open("scripts/a.lua", true, kFileModeWrite);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("x", 1), 0);
  EXPECT_EQ(pack->GetOpenFileCount(), 1);
  EXPECT_EQ(pack->GetFirstOpenerThread(), static_cast<int32_t>(platform::GetCurrentThreadId()));
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(pack->GetOpenFileCount(), 0);
  EXPECT_EQ(pack->GetFirstOpenerThread(), -1);
  EXPECT_EQ(m_env.listener.loaded, std::vector<CIAsset*>{pack});
}

TEST_F(MemFileSystemTest, APackLoadedLaterWinsAndReleasingTheEarlierOneKeepsIt) {
  m_env.StorePack("first.mempack", {{"scripts/a.lua", "first"}, {"only_first.lua", "1"}});
  m_env.StorePack("second.mempack", {{"scripts/a.lua", "second"}});
  CMemPack* first = m_env.Load("first.mempack");
  CMemPack* second = m_env.Load("second.mempack");
  EXPECT_EQ(m_env.ReadAll("scripts/a.lua"), "second");
  EXPECT_EQ(Files().FindMemberPack("scripts/a.lua"), second);

  Files().ReleasePack(first);
  EXPECT_EQ(m_env.ReadAll("scripts/a.lua"), "second");
  EXPECT_FALSE(Files().Exists("only_first.lua"));
  Files().ReleasePack(second);
  EXPECT_EQ(Files().GetIndexedFileCount(), 0);
}

TEST_F(MemFileSystemTest, LoadingTwiceCountsRequestsAndTheLastReleaseRemovesThePack) {
  m_env.StorePack("p.mempack", {{"x.txt", "x"}});
  CMemPack* pack = m_env.Load("p.mempack");
  EXPECT_EQ(Files().LoadPack("P.mempack"), pack);
  EXPECT_EQ(pack->GetRequestCount(), 2);
  EXPECT_EQ(Files().GetPackCount(), 1);
  Files().ReleasePack(pack);
  EXPECT_EQ(pack->GetRequestCount(), 1);
  EXPECT_EQ(m_env.ReadAll("x.txt"), "x");
  Files().ReleasePack(pack);
  EXPECT_EQ(Files().GetPackCount(), 0);
  EXPECT_EQ(Files().FindPack("p.mempack"), nullptr);
  EXPECT_EQ(m_env.ReadAll("x.txt"), "<missing>");
}

TEST_F(MemFileSystemTest, SeeksAreClampedToTheMemberAndReadsCutAtItsEnd) {
  m_env.StorePack("p.mempack", {{"four.bin", "abcd"}, {"next.bin", "efgh"}});
  m_env.Load("p.mempack");
  CFile* file = Files().Open("four.bin", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  const struct {
    uint8_t origin;
    int64_t distance;
    int64_t expected;
  } cases[] = {{kSeekEnd, -10, 0}, {kSeekBegin, 100, 4}, {kSeekBegin, 1, 1}, {kSeekCurrent, 2, 3},
               {kSeekCurrent, -100, 0}, {kSeekEnd, -1, 3}, {kSeekCurrent, INT64_MAX, 4}, {kSeekBegin, INT64_MIN, 0}};
  for (const auto& c : cases) {
    EXPECT_TRUE(Files().Seek(file, c.origin, c.distance));
    EXPECT_EQ(Files().Tell(file), c.expected) << int(c.origin) << " " << c.distance;
  }
  EXPECT_FALSE(Files().Seek(file, 3, 0));
  ASSERT_TRUE(Files().Seek(file, kSeekBegin, 2));
  char bytes[16] = {};
  EXPECT_EQ(Files().Read(file, bytes, 16), 2);  // not into next.bin
  EXPECT_STREQ(bytes, "cd");
  EXPECT_TRUE(Files().IsEndOfFile(file));
  EXPECT_EQ(Files().Read(file, bytes, 16), 0);
  EXPECT_EQ(Files().GetSize(file), 4);
  EXPECT_TRUE(file->Close());
}

TEST_F(MemFileSystemTest, BadPacksAreRefusedByNameIndexNothingAndEndTheirWait) {
  const std::vector<uint8_t> good = paTestPackImage({{"a.txt", paTestText(40000)}, {"b.txt", "bee"}});
  const uint32_t table = Word(good, 12);
  const struct Case {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  } cases[] = {
      {"short", [](std::vector<uint8_t>& i) { i.resize(12); }, "no header"},
      {"entries", [](std::vector<uint8_t>& i) { SetWord(i, 4, 0x10000000); }, "entries do not fit"},
      {"chunk count", [](std::vector<uint8_t>& i) { SetWord(i, 8, 0xFFFFFFFF); }, "chunk count of -1"},
      {"table", [](std::vector<uint8_t>& i) { SetWord(i, 12, static_cast<uint32_t>(i.size()) - 4); }, "chunk table"},
      {"many chunks", [](std::vector<uint8_t>& i) { SetWord(i, 8, 0x7FFFFFFF); }, "chunk table"},
      {"name offset", [](std::vector<uint8_t>& i) { SetWord(i, 16 + 8, static_cast<uint32_t>(i.size())); }, "name"},
      {"unterminated name",
       [](std::vector<uint8_t>& i) {
         i.push_back('z');
         SetWord(i, 16 + 8, static_cast<uint32_t>(i.size()) - 1);
       },
       "name"},
      {"member offset", [](std::vector<uint8_t>& i) { SetWord(i, 16, 0xFFFFFFF0); }, "outside"},
      {"member size", [](std::vector<uint8_t>& i) { SetWord(i, 16 + 16 + 4, 40000); }, "outside"},
      {"chunk past the image", [table](std::vector<uint8_t>& i) { SetWord(i, table + 4, 0x7FFFFFF0); }, "page 0"},
      {"short middle chunk", [table](std::vector<uint8_t>& i) { SetWord(i, table + 8, 1000); }, "page 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paTestMemPackEnv env;
    std::vector<uint8_t> image = good;
    c.damage(image);
    const std::string name = std::string("bad/") + c.what + ".mempack";
    env.StoreImage(name.c_str(), image);
    CMemPack* pack = env.Load(name.c_str());
    EXPECT_TRUE(pack->HasFailed());
    EXPECT_FALSE(pack->IsLoaded());
    EXPECT_NE(strstr(pack->GetFailure(), ("\"" + name + "\"").c_str()), nullptr) << pack->GetFailure();
    EXPECT_NE(strstr(pack->GetFailure(), c.reason), nullptr) << pack->GetFailure();
    EXPECT_EQ(env.files->GetIndexedFileCount(), 0);
    EXPECT_EQ(env.files->GetPendingLoadCount(), 0);
    EXPECT_EQ(env.listener.loaded, std::vector<CIAsset*>{pack});
    EXPECT_EQ(env.ReadAll("b.txt"), "<missing>");
    env.files->ReleasePack(pack);
    EXPECT_EQ(env.files->GetPackCount(), 0);
  }
}

TEST_F(MemFileSystemTest, AFailedReadEndsThePackAsFailed) {
  // The location claims a compressed part; the stored bytes are no piece stream.
  ASSERT_TRUE(paTestWriteHashedStoredFile(m_env.folder.Path(), "broken.mempack", paTestNoise(10)));
  ASSERT_TRUE(paTestWriteFile(m_env.folder / "broken.pc",
                              paTestBlobSet({paBlobNameHash("broken.mempack")}, {{10, 100, 0, 0}})));
  ASSERT_TRUE(m_env.blobs->AddBlobset("broken.pc"));
  CMemPack* pack = m_env.Load("broken.mempack");
  EXPECT_TRUE(pack->HasFailed());
  EXPECT_NE(strstr(pack->GetFailure(), "\"broken.mempack\": its read failed"), nullptr) << pack->GetFailure();
  EXPECT_EQ(m_env.listener.loaded.size(), 1u);
}

TEST_F(MemFileSystemTest, ReleaseWhileLoadingCancelsAndAnOpenMemberOutlivesItsPack) {
  m_env.StorePack("slow.mempack", {{"s.txt", "s"}});
  m_env.StorePack("held.mempack", {{"h.txt", paTestText(50000)}});
  // Not polled yet: the load is pending whatever the reader has done.
  CMemPack* slow = Files().LoadPack("slow.mempack");
  EXPECT_EQ(Files().GetPendingLoadCount(), 1);
  Files().ReleasePack(slow);
  EXPECT_EQ(Files().GetPendingLoadCount(), 0);
  EXPECT_EQ(m_env.listener.released, std::vector<CIAsset*>{slow});
  EXPECT_TRUE(m_env.listener.loaded.empty());

  CMemPack* held = m_env.Load("held.mempack");
  CFile* file = Files().Open("h.txt", false, kFileModeRead);
  ASSERT_NE(file, nullptr);
  Files().ReleasePack(held);
  EXPECT_FALSE(Files().Exists("h.txt"));
  std::string bytes(50000, '\0');
  EXPECT_EQ(file->Read(bytes.data(), 50000), 50000);
  EXPECT_EQ(bytes, paTestText(50000));
  EXPECT_TRUE(file->Close());  // the pack goes with its last file
}

TEST_F(MemFileSystemTest, FlushingEndsPendingLoadsAsFailed) {
  m_env.StorePack("p.mempack", {{"x.txt", "x"}});
  CMemPack* pack = Files().LoadPack("p.mempack");
  Files().FlushPendingLoads();
  EXPECT_EQ(Files().GetPendingLoadCount(), 0);
  EXPECT_TRUE(pack->IsFinishedLoading());
  EXPECT_TRUE(pack->HasFailed());
  EXPECT_FALSE(Files().Exists("x.txt"));
}

TEST(MemFileSystemOrderFileTest, PacksMatchingTheFilterWriteTheirOpenedPaths) {
  paTestMemPackEnv env(paString::FromCString("lua"));
  env.StorePack("mempacks/lua.mempack.retail", {{"scripts/main.lua", "m"}, {"scripts/b.lua", "b"}});
  env.StorePack("mempacks/other.mempack", {{"o.txt", "o"}});
  CMemPack* lua = env.Load("mempacks/lua.mempack.retail");
  env.Load("mempacks/other.mempack");
  EXPECT_EQ(env.ReadAll("Scripts\\Main.lua"), "m");
  EXPECT_EQ(env.ReadAll("scripts/b.lua"), "b");
  EXPECT_EQ(env.ReadAll("o.txt"), "o");
  env.files->ReleasePack(lua);  // closes the order file
  EXPECT_EQ(env.folder.ReadFile("lua.mempack.retail.order"), "Scripts\\Main.lua\nscripts/b.lua\n");
  EXPECT_FALSE(env.folder.Exists("other.mempack.order"));
}
