#include "engine/app/app_version.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/test_switches.h"
#include "engine/luabind/lua_test_fixture.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

TEST(VersionTest, PublicVersionIsTheTextBeforeTheFirstBlank) {
  struct Case {
    const char* text;
    const char* publicVersion;
  };
  const Case cases[] = {
      {"1.4.2 build 9", "1.4.2"}, {"2.0", "2.0"}, {" 3.1 x", " 3.1 x"}, {"", ""}, {"1.0  two", "1.0"},
  };
  CVersion version(nullptr);
  for (const Case& c : cases) {
    version.SetText(c.text, strlen(c.text));
    EXPECT_STREQ(version.GetText(), c.text);
    EXPECT_STREQ(version.GetPublicVersion().GetText(), c.publicVersion) << c.text;
  }
}

TEST(VersionTest, TextIsCutTo127BytesAndTheOverrideKeepsItsTerminator) {
  CVersion version(nullptr);
  const std::string longText(300, '7');
  version.SetText(longText.data(), longText.size());
  EXPECT_EQ(strlen(version.GetText()), 127u);

  TestSwitches switches;
  switches.values["overrideversion"] = std::string(200, 'o');
  version.ApplyOverride(switches);
  EXPECT_EQ(std::string(version.GetText()), std::string(127, 'o'));

  switches.values["overrideversion"] = "9.9 beta";
  version.ApplyOverride(switches);
  EXPECT_STREQ(version.GetText(), "9.9 beta") << "the rest of the buffer is zeroed";
  EXPECT_STREQ(version.GetPublicVersion().GetText(), "9.9");

  switches.values.clear();
  version.ApplyOverride(switches);
  EXPECT_STREQ(version.GetText(), "9.9 beta") << "no switch, no change";
}

class VersionPacksTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    m_pool = std::make_unique<paJobPool>(1);
    m_files.SetRoot(m_folder.Path().c_str());
  }
  void TearDown() override {
    m_pool.reset();
    paSetMainThreadId(0);
  }

  // A blob set holding "version.bin" with `text` (none when null).
  std::unique_ptr<paBlobManager> Packs(const char* text) {
    paBlobSetWriter writer(m_folder.Path(), true);
    const uint8_t other[1] = {0};
    EXPECT_TRUE(writer.Add("scripts/other.bin", {other, 1, paBlobPartEncoding::Raw}));
    if (text) {
      EXPECT_TRUE(writer.Add("version.bin", {text, static_cast<uint32_t>(strlen(text)), paBlobPartEncoding::Raw}));
    }
    EXPECT_TRUE(writer.WriteBlobSet("data-0.blobset.pc"));
    auto blobs = std::make_unique<paBlobManager>(&m_files, true, m_pool.get());
    EXPECT_TRUE(blobs->AddBlobset("data-0.blobset.pc"));
    return blobs;
  }

  paTestFolder m_folder;
  paLocalFileSystem m_files;
  std::unique_ptr<paJobPool> m_pool;
};

TEST_F(VersionPacksTest, ReadsTheFileFromThePacks) {
  auto blobs = Packs("1.4.2 build 9");
  CVersion version(blobs.get());
  version.WaitForRead();
  EXPECT_STREQ(version.GetText(), "1.4.2 build 9");
  EXPECT_STREQ(version.GetPublicVersion().GetText(), "1.4.2");
}

TEST_F(VersionPacksTest, AFileLongerThan127BytesIsCut) {
  const std::string longText(500, 'v');
  auto blobs = Packs(longText.c_str());
  CVersion version(blobs.get());
  version.WaitForRead();
  EXPECT_EQ(std::string(version.GetText()), std::string(127, 'v'));
}

TEST_F(VersionPacksTest, AMissingFileLeavesTheVersionEmptyWithoutStopping) {
  auto blobs = Packs(nullptr);
  CVersion version(blobs.get());
  EXPECT_TRUE(version.Poll()) << "no read was asked for";
  EXPECT_STREQ(version.GetText(), "");
  EXPECT_STREQ(version.GetPublicVersion().GetText(), "");
}

class VersionLuaTest : public LuaTest {
 protected:
  void RegisterBinders() override { RunAllBinders(); }
};

TEST_F(VersionLuaTest, ScriptsReadThePublicVersionAndTheIntegerConstants) {
  CVersion version(nullptr);
  version.SetText("1.4.2 build 9", 13);
  SetGlobalObject("version", *paLuaClassOf<CVersion>::Record(), &version);
  EXPECT_TRUE(Returns("return version:getPublicVersion(), CVersion.AppVersionNumber, CVersion.AppVersionNumber2, "
                      "CVersion.PublicVersionNumber, CVersion.PublicVersionNumber2",
                      {"1.4.2", 0, 0, 1, 0}));
  EXPECT_TRUE(Runs("assert(version == version)"));
  EXPECT_TRUE(Fails("CVersion()", ""));
}

}  // namespace
