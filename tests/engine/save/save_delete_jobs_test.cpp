#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/save/save_delete_all_job.h"
#include "engine/save/save_delete_job.h"
#include "engine/save/save_jobs.h"
#include "platform/windows/files.h"
#include "save_tree_fixture.h"

namespace {

class SaveDeleteJobTest : public SaveTreeTest {
 protected:
  // Runs a delete job of the mount name to its end.
  ETaskStatus Delete(const char* mountName, paErrorInfo* error = nullptr) {
    CSaveDescriptor descriptor;
    descriptor.m_mountName = paString::FromCString(mountName);
    std::unique_ptr<paSaveJob> job(paMakeSaveDeleteJob(setup.setup, descriptor));
    EXPECT_TRUE(job->OutlivesTask());
    EXPECT_TRUE(paTestRunSaveJob(*job));
    if (error) *error = job->GetLastError();
    return job->GetStatus();
  }
  ETaskStatus DeleteAll(paErrorInfo* error = nullptr) {
    std::unique_ptr<paSaveJob> job(paMakeSaveDeleteAllJob(setup.setup));
    EXPECT_TRUE(job->OutlivesTask());
    EXPECT_TRUE(paTestRunSaveJob(*job));
    if (error) *error = job->GetLastError();
    return job->GetStatus();
  }
};

// Holds a file open for reading: the platform refuses to delete a file this
// process has open, for anyone, as the system does.
class ScopedOpenFile {
 public:
  explicit ScopedOpenFile(const std::string& path) {
    const std::u16string wide(path.begin(), path.end());
    m_file = platform::CreateFile(wide.c_str(), platform::kFileReadData, 0, platform::kOpenExisting, 0);
    EXPECT_NE(m_file, nullptr) << path;
  }
  ~ScopedOpenFile() { platform::CloseFile(m_file); }

 private:
  platform::FileHandle m_file = nullptr;
};

const paErrorInfo kSharingViolation =
    paErrorInfo::FromNativeErrorCode(static_cast<int32_t>(platform::kErrorSharingViolation));

TEST_F(SaveDeleteJobTest, RemovesTheMountFolderWithEverythingInItAndNothingElse) {
  for (const char* file : {"slot.SAV", "Metadata.SAV", "slot.SAV.TEMP", ".hidden", "x*y?", "a:b", "[1]",
                           "sub/deeper/file", "sub/.dot/file", "sub/empty/"}) {
    const std::string path = std::string("Decider/Career001/") + file;
    if (path.back() == '/') {
      MakeFolder(path.substr(0, path.size() - 1));
    } else {
      WriteFile(path, "x");
    }
  }
  WriteFile("Decider/Career002/slot.SAV", "x");
  WriteFile("Decider/Career0011/slot.SAV", "x");

  paErrorInfo error;
  EXPECT_EQ(Delete("Career001", &error), ETaskStatus::Success);
  EXPECT_EQ(error, paErrorInfo{});
  EXPECT_FALSE(Exists("Decider/Career001"));
  EXPECT_TRUE(Exists("Decider"));
  EXPECT_TRUE(Exists("Decider/Career002/slot.SAV"));
  EXPECT_TRUE(Exists("Decider/Career0011/slot.SAV"));

  // A save that is not there is deleted already.
  EXPECT_EQ(Delete("Career001", &error), ETaskStatus::Success);
  EXPECT_EQ(error, paErrorInfo{});
}

TEST_F(SaveDeleteJobTest, RefusesEveryNameThatIsNotOneFolderUnderTheRoot) {
  WriteFile("Decider/Career/slot.SAV", "x");
  WriteFile("Decider/a/b/slot.SAV", "x");
  WriteFile("Decider/x/slot.SAV", "x");
  for (const char* name : {"", ".", "..", "a\\b", "a/b", "*", "Car*", "C:x", "..\\x", "..\\Outside", "../Outside"}) {
    paErrorInfo error;
    EXPECT_EQ(Delete(name, &error), ETaskStatus::Error) << name;
    EXPECT_EQ(error, kSaveRefusedName) << name;
  }
  EXPECT_TRUE(Exists("Decider/Career/slot.SAV"));
  EXPECT_TRUE(Exists("Decider/a/b/slot.SAV"));
  EXPECT_TRUE(Exists("Decider/x/slot.SAV"));
  EXPECT_TRUE(OutsideIntact());
}

TEST_F(SaveDeleteJobTest, LinksAreRemovedAsLinksAndWhatTheyPointAtStays) {
  WriteFile("Decider/Career/slot.SAV", "x");
  Link("Outside", "Decider/Career/folder");
  Link("Outside/keep.SAV", "Decider/Career/file.SAV");
  MakeFolder("Decider/Career/sub");
  Link("Outside", "Decider/Career/sub/deeper");
  // A mount folder that is itself a link goes as a link.
  Link("Outside", "Decider/Linked");

  EXPECT_EQ(Delete("Career"), ETaskStatus::Success);
  EXPECT_EQ(Delete("Linked"), ETaskStatus::Success);
  EXPECT_FALSE(Exists("Decider/Career"));
  EXPECT_FALSE(Exists("Decider/Linked"));
  EXPECT_TRUE(OutsideIntact());
}

TEST_F(SaveDeleteJobTest, AFailedRemovalIsReportedAfterEverythingElseWent) {
  WriteFile("Decider/Career/a.SAV", "x");
  WriteFile("Decider/Career/sub/stuck", "x");
  WriteFile("Decider/Career/z.SAV", "x");
  paErrorInfo error;
  {
    ScopedOpenFile stuck(m_folder / "Decider/Career/sub/stuck");
    EXPECT_EQ(Delete("Career", &error), ETaskStatus::Error);
  }
  EXPECT_EQ(error, kSharingViolation);
  EXPECT_FALSE(Exists("Decider/Career/a.SAV"));
  EXPECT_FALSE(Exists("Decider/Career/z.SAV"));
  EXPECT_TRUE(Exists("Decider/Career/sub/stuck"));

  // A name holding the engine's separator cannot be put in a path: it stays,
  // and so does its folder.
  WriteFile("Decider/Other/a\\b", "x");
  WriteFile("Decider/Other/c.SAV", "x");
  EXPECT_EQ(Delete("Other", &error), ETaskStatus::Error);
  EXPECT_EQ(error, kSaveRefusedName);
  EXPECT_TRUE(Exists("Decider/Other/a\\b"));
  EXPECT_FALSE(Exists("Decider/Other/c.SAV"));
}

TEST_F(SaveDeleteJobTest, DeleteAllRemovesTheFoldersHoldingSaveFilesOnly) {
  WriteFile("Decider/Career/x.SAV", "x");
  WriteFile("Decider/Career/sub/y", "x");
  WriteFile("Decider/Bare/.SAV", "x");
  WriteFile("Decider/Lower/x.sav", "x");
  WriteFile("Decider/.Hidden/x.SAV", "x");
  WriteFile("Decider/Deep/sub/x.SAV", "x");
  MakeFolder("Decider/Named/x.SAV");  // a folder, not a save file
  MakeFolder("Decider/Linking");
  Link("Outside/keep.SAV", "Decider/Linking/x.SAV");
  Link("Outside", "Decider/Linked");
  WriteFile("Decider/top.SAV", "x");

  paErrorInfo error;
  EXPECT_EQ(DeleteAll(&error), ETaskStatus::Success);
  EXPECT_EQ(error, paErrorInfo{});
  EXPECT_FALSE(Exists("Decider/Career"));
  EXPECT_FALSE(Exists("Decider/Bare"));
  for (const char* kept : {"Decider/Lower/x.sav", "Decider/.Hidden/x.SAV", "Decider/Deep/sub/x.SAV",
                           "Decider/Named/x.SAV", "Decider/Linking/x.SAV", "Decider/Linked", "Decider/top.SAV"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
  EXPECT_TRUE(OutsideIntact());
}

TEST_F(SaveDeleteJobTest, DeleteAllReportsAFailureAndRemovesTheOtherSaves) {
  WriteFile("Decider/A/x.SAV", "x");
  WriteFile("Decider/B/x.SAV", "x");
  WriteFile("Decider/B/sub/stuck", "x");
  WriteFile("Decider/C/x.SAV", "x");
  paErrorInfo error;
  {
    ScopedOpenFile stuck(m_folder / "Decider/B/sub/stuck");
    EXPECT_EQ(DeleteAll(&error), ETaskStatus::Error);
  }
  EXPECT_EQ(error, kSharingViolation);
  EXPECT_FALSE(Exists("Decider/A"));
  EXPECT_FALSE(Exists("Decider/C"));
  EXPECT_FALSE(Exists("Decider/B/x.SAV"));
  EXPECT_TRUE(Exists("Decider/B/sub/stuck"));
}

}  // namespace
