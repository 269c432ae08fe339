#include "engine/app/blob_packs_start_up.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <string>

#include "engine/app/engine_file_systems.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "engine/core/runtime/switch_lookup.h"
#include "engine/core/runtime/test_switches.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

TEST(BlobPacksStartUpTest, SwitchesChooseTheRootAndTheNames) {
  struct Case {
    std::map<std::string, std::string> switches;
    const char* root;
    bool hashed;
  };
  const Case cases[] = {
      {{}, "data", true},
      {{{"usepak", ""}}, "data", true},
      {{{"mode", "dev"}, {"usepak", ""}}, "final/ps5/pkg_demo/release/data", true},
      {{{"mode", ""}}, "data/blobs", false},
  };
  for (const Case& c : cases) {
    TestSwitches switches;
    switches.values = c.switches;
    const paBlobPackChoice choice = paChooseBlobPacks(switches);
    EXPECT_STREQ(choice.root, c.root);
    EXPECT_EQ(choice.hashedNames, c.hashed);
  }
}

TEST(BlobPacksStartUpTest, HashedPacksLoadTheBlobSetBelowTheWorkingFolderOrReportFailure) {
  paTestFolder folder;
  ASSERT_TRUE(folder.IsValid());
  paScopedDataHome home{folder / "home"};
  paSetMainThreadId(platform::GetCurrentThreadId());
  paJobRegistry::Build();
  {
    paJobPool pool(1);
    TestSwitches switches;
    switches.values["workingdir"] = folder.Path();
    paEngineFileSystems files;
    files.Start(switches, nullptr, paString::FromCString("Decider"));

    std::unique_ptr<paBlobManager> blobs;
    EXPECT_FALSE(paStartBlobPacks(switches, files, &pool, &blobs)) << "no blob set yet";
    ASSERT_NE(blobs, nullptr);
    blobs.reset();

    mkdir((folder / "data").c_str(), 0755);
    paBlobSetWriter writer(folder / "data", true);
    const uint8_t bytes[3] = {1, 2, 3};
    ASSERT_TRUE(writer.Add("scripts/config.bin", {bytes, 3, paBlobPartEncoding::Raw}));
    ASSERT_TRUE(writer.WriteBlobSet("data-0.blobset.pc"));
    ASSERT_TRUE(paStartBlobPacks(switches, files, &pool, &blobs));
    EXPECT_TRUE(blobs->HasHashedNames());
    EXPECT_TRUE(blobs->GetIndex().Contains("scripts/config.bin"));

    // Plain names need no blob set.
    switches.values["mode"] = "";
    ASSERT_TRUE(paStartBlobPacks(switches, files, &pool, &blobs));
    EXPECT_FALSE(blobs->HasHashedNames());
    blobs.reset();
  }
  paSetMainThreadId(0);
}

}  // namespace
