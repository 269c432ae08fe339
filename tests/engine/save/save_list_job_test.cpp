#include "engine/save/save_list_job.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/save/save_jobs.h"
#include "engine/save/save_list_results.h"
#include "engine/save/save_metadata.h"
#include "save_tree_fixture.h"

namespace {

class SaveListJobTest : public SaveTreeTest {
 protected:
  static constexpr uint32_t kVersion = 7;

  SaveListJobTest() {
    descriptor.m_mountName = paString::FromCString("Career");
    descriptor.m_fileName = paString::FromCString("slot");
    descriptor.m_version = kVersion;
    descriptor.m_title = paString::FromCString("default title");
    descriptor.m_subTitle = paString::FromCString("default subTitle");
    descriptor.m_utc = paUtcTime{1000};
  }

  // A save file of `size` bytes (a listing reads only its size) and, unless
  // asked not to, a metadata file of `version` in the folder.
  void WriteSave(const std::string& folder, const std::string& file, size_t size = 100, bool metadata = true,
                 uint32_t version = kVersion) {
    WriteFile("Decider/" + folder + "/" + file, std::string(size, 'x'));
    if (!metadata) return;
    const paSaveMetadata record{paUtcTime{2000},
                                paString::FromCString("private"),
                                paString::FromCString(("title of " + folder).c_str()),
                                paString::FromCString("subTitle"),
                                paString::FromCString("description"),
                                version};
    const std::string path = m_folder / ("Decider/" + folder + "/Metadata.SAV");
    paErrorInfo error;
    ASSERT_TRUE(paSaveWriteMetadataFile(setup.disk, path.c_str(), record, error)) << error.ToString().GetText();
  }

  // Runs a listing job to its end into `results`.
  void List(uint32_t sizeLimit = 1000) {
    std::unique_ptr<paSaveJob> job(paMakeSaveListJob(setup.setup, descriptor, sizeLimit, results));
    EXPECT_FALSE(job->OutlivesTask());
    ASSERT_TRUE(paTestRunSaveJob(*job));
    EXPECT_EQ(job->GetStatus(), ETaskStatus::Success);
    EXPECT_EQ(job->GetLastError(), paErrorInfo{});
  }

  // "mountName/subFileName" of every item.
  std::multiset<std::string> Listed() const {
    std::multiset<std::string> listed;
    for (const CSaveListItemDescriptor& item : results.m_items) {
      listed.insert(std::string(item.m_mountName.GetText()) + "/" + item.m_subFileName.GetText());
    }
    return listed;
  }
  const CSaveListItemDescriptor* Item(const std::string& mountName) const {
    for (const CSaveListItemDescriptor& item : results.m_items) {
      if (mountName == item.m_mountName.GetText()) return &item;
    }
    return nullptr;
  }

  CSaveDescriptor descriptor;
  CSaveListResults results;
};

using Names = std::multiset<std::string>;

TEST_F(SaveListJobTest, FolderNamesBelongByMountNameExtensionAndThreeDigits) {
  for (const char* folder : {"Career", "Career001", "Career123", "career002", "Career1", "CareerABC", "Career1234",
                             "Career_pro", "Career_pro007", "Career_pro07", "Career_bak", "Other001", ".Career"}) {
    WriteSave(folder, "slot.SAV");
  }
  List();
  EXPECT_EQ(Listed(), (Names{"Career/slot", "Career001/slot", "Career123/slot", "career002/slot"}));

  // Further extensions are told by length alone (the search matched only the
  // mount name), so "Career1234" is as long as "Career_pro" and belongs too;
  // folder extensions are compared as text.
  ASSERT_TRUE(descriptor.AddAcceptableExtension(paString::FromCString("_pro")));
  ASSERT_TRUE(descriptor.AddAcceptableFolderExtension(paString::FromCString("_bak")));
  results.m_items.Clear();
  List();
  EXPECT_EQ(Listed(), (Names{"Career/slot", "Career001/slot", "Career123/slot", "career002/slot", "Career_pro/slot",
                             "Career_pro007/slot", "Career1234/slot", "Career_bak/slot"}));
}

TEST_F(SaveListJobTest, FilesStartingWithTheFileNameAndEndingInSaveWithoutCaseAreItems) {
  for (const char* file : {"slot.SAV", "slot2.sav", "slot.SAV.SAV", "slotSAV", "other.SAV", "slot.SAV.TEMP"}) {
    WriteSave("Career", file);
  }
  MakeFolder("Decider/Career/slotFolder.SAV");
  Link("Outside/keep.SAV", "Decider/Career/slotLink.SAV");
  List();
  EXPECT_EQ(Listed(), (Names{"Career/slot", "Career/slot2.sav", "Career/slot"}));
}

TEST_F(SaveListJobTest, AnItemCarriesTheMetadataOrTheDescriptorsOwnTexts) {
  WriteSave("Career000", "slot.SAV");
  WriteSave("Career001", "slot.SAV", 100, false);
  WriteSave("Career002", "slot.SAV", 100, true, 9);
  WriteFile("Decider/Career003/Metadata.SAV", "ab");  // cut short: unreadable
  WriteSave("Career003", "slot.SAV", 100, false);
  List();
  ASSERT_EQ(results.GetCount(), 4);

  const CSaveListItemDescriptor* read = Item("Career000");
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->m_title.GetText(), "title of Career000");
  EXPECT_STREQ(read->m_privateData.GetText(), "private");
  EXPECT_EQ(read->m_utc, paUtcTime{2000});
  EXPECT_EQ(read->m_version, 7);
  EXPECT_TRUE(read->m_valid);
  EXPECT_FALSE(read->m_incorrectVersion);

  for (const char* unread : {"Career001", "Career003"}) {
    const CSaveListItemDescriptor* item = Item(unread);
    ASSERT_NE(item, nullptr) << unread;
    EXPECT_STREQ(item->m_title.GetText(), "default title") << unread;
    EXPECT_STREQ(item->m_subTitle.GetText(), "default subTitle") << unread;
    EXPECT_EQ(item->m_utc, paUtcTime{1000}) << unread;
    EXPECT_FALSE(item->m_valid) << unread;
    EXPECT_FALSE(item->m_incorrectVersion) << unread;
  }

  // A refused version is flagged; the version read is shown, the texts are
  // the descriptor's.
  const CSaveListItemDescriptor* refused = Item("Career002");
  ASSERT_NE(refused, nullptr);
  EXPECT_TRUE(refused->m_incorrectVersion);
  EXPECT_FALSE(refused->m_valid);
  EXPECT_EQ(refused->m_version, 9);
  EXPECT_STREQ(refused->m_title.GetText(), "default title");

  // An acceptable version reads as the descriptor's own.
  ASSERT_TRUE(descriptor.AddAcceptableVersion(9));
  results.m_items.Clear();
  List();
  ASSERT_NE(Item("Career002"), nullptr);
  EXPECT_FALSE(Item("Career002")->m_incorrectVersion);
  EXPECT_TRUE(Item("Career002")->m_valid);
  EXPECT_STREQ(Item("Career002")->m_title.GetText(), "title of Career002");
}

TEST_F(SaveListJobTest, ASaveIsValidWhenItsSizeLess38FitsTheLimit) {
  const struct {
    uint64_t size;
    uint32_t limit;
    bool valid;
  } cases[] = {
      {38 + 100, 100, true}, {39 + 100, 100, false}, {38, 0, true},          {37, 0, false},
      {37, UINT32_MAX, false}, {0, UINT32_MAX, false}, {38 + 5, UINT32_MAX, true},
  };
  for (const auto& c : cases) {
    WriteSave("Career", "slot.SAV", c.size);
    results.m_items.Clear();
    List(c.limit);
    ASSERT_EQ(results.GetCount(), 1);
    EXPECT_EQ(results.GetItem(0)->m_valid, c.valid) << c.size << " bytes, limit " << c.limit;
  }
  // Beyond 4 GiB the low 32 bits alone would fit.
  EXPECT_FALSE(paSaveListFits((uint64_t{1} << 32) + 40, 100));
}

TEST_F(SaveListJobTest, FiguresGiveTheFirstUnusedIndexAndTheSpace) {
  WriteSave("Career000", "slot.SAV");
  WriteSave("Career001", "slot.SAV");
  WriteFile("Decider/Career002/notes.txt", "x");  // no save: not used
  WriteSave("career003", "slot.SAV");             // another case: not the name a new save takes
  descriptor.m_maxSaveSize = 5000;
  results.m_filesIgnoredDueToOwnership = 5;
  List();
  EXPECT_STREQ(results.m_firstUnusedIndex.GetText(), "002");
  EXPECT_EQ(results.m_requiredSpaceKB, 4);
  EXPECT_GT(results.m_freeSpaceKB, 0);
  EXPECT_LT(results.m_freeSpaceKB, INT64_MAX);
  EXPECT_EQ(results.m_filesIgnoredDueToOwnership, 5);

  WriteSave("Career002", "slot.SAV");
  descriptor.m_maxSaveSize = -1;  // taken as unsigned 32-bit
  List();
  EXPECT_STREQ(results.m_firstUnusedIndex.GetText(), "003");
  EXPECT_EQ(results.m_requiredSpaceKB, int64_t{UINT32_MAX >> 10});

  // The free space of a folder that cannot be asked is unknown: the largest
  // figure.
  EXPECT_EQ(paSaveFreeSpaceKB((m_folder / "missing").c_str()), INT64_MAX);
  EXPECT_EQ(paSaveFreeSpaceKB(nullptr), INT64_MAX);
}

TEST_F(SaveListJobTest, ListingTwiceAppendsTwice) {
  WriteSave("Career", "slot.SAV");
  WriteSave("Career001", "slot.SAV");
  List();
  List();
  EXPECT_EQ(Listed(), (Names{"Career/slot", "Career/slot", "Career001/slot", "Career001/slot"}));
}

TEST_F(SaveListJobTest, NamesThatWouldWidenTheSearchListNothing) {
  WriteSave("Career", "slot.SAV");
  WriteSave("000", "slot.SAV");
  Link("Outside", "Decider/Career009");  // a link is never searched
  const struct {
    const char* mountName;
    const char* fileName;
  } cases[] = {
      {"", "slot"}, {"*", "slot"}, {"..", "slot"}, {"..\\Outside", ""}, {"Car?er", "slot"},
      {"Career", "*"}, {"Career", "..\\..\\Outside\\keep"}, {"Career", "s/lot"},
  };
  for (const auto& c : cases) {
    descriptor.m_mountName = paString::FromCString(c.mountName);
    descriptor.m_fileName = paString::FromCString(c.fileName);
    results.m_items.Clear();
    List();
    EXPECT_EQ(results.GetCount(), 0) << c.mountName << " " << c.fileName;
    EXPECT_STREQ(results.m_firstUnusedIndex.GetText(), "000") << c.mountName << " " << c.fileName;
  }
  // An empty file name takes every save file of the folder.
  descriptor.m_mountName = paString::FromCString("Career");
  descriptor.m_fileName = paString::FromCString("");
  results.m_items.Clear();
  List();
  EXPECT_EQ(Listed(), (Names{"Career/Metadata", "Career/slot"}));
}

}  // namespace
