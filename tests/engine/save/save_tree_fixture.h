#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/core/text/fixed_string.h"
#include "engine/save/save_paths.h"
#include "save_job_test_support.h"
#include "support/test_folder.h"

// A temporary data folder whose saved-games root "Decider" the jobs of the
// test's setup work on, with helpers that lay out folders, files and links
// by paths relative to the data folder ("Decider/Career001/slot.SAV"), and a
// folder "Outside" beside the root that no job may touch.
class SaveTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    paErrorInfo error;
    ASSERT_TRUE(paSaveRootFolder("Decider", nullptr, root, error));
    MakeFolder("Outside");
    WriteFile("Outside/keep.SAV", "keep");
  }

  void MakeFolder(const std::string& path) const {
    std::string partial;
    for (size_t at = 0; at != std::string::npos;) {
      const size_t slash = path.find('/', at);
      partial = path.substr(0, slash);
      mkdir((m_folder / partial).c_str(), 0777);
      at = slash == std::string::npos ? slash : slash + 1;
    }
  }
  // Writes the file, making its folders first.
  void WriteFile(const std::string& path, const std::string& content) const {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) MakeFolder(path.substr(0, slash));
    m_folder.WriteFile(path, content);
  }
  void Link(const std::string& target, const std::string& path) const {
    ASSERT_EQ(symlink((m_folder / target).c_str(), (m_folder / path).c_str()), 0) << path;
  }
  bool Exists(const std::string& path) const {
    struct stat status;
    return lstat((m_folder / path).c_str(), &status) == 0;
  }
  // Whether the folder "Outside" and its file are as SetUp made them.
  bool OutsideIntact() const { return m_folder.ReadFile("Outside/keep.SAV") == "keep"; }

  paTestFolder m_folder;
  paScopedDataHome m_dataHome{m_folder.Path()};
  paFixedString root;
  paTestSaveJobSetup setup;
};
