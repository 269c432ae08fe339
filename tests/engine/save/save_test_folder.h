#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/local_file_system.h"
#include "engine/save/save_file.h"
#include "engine/save/save_paths.h"
#include "support/test_folder.h"

// A saved-games root of its own under a temporary data folder, with the
// paths of one save ("Career001", "slot") and a scratch buffer standing in
// for the service's compression buffer.
class SaveFolderTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kVersion = 7;
  static constexpr size_t kScratchBytes = 1 << 20;

  void SetUp() override {
    ASSERT_TRUE(m_folder.IsValid());
    paErrorInfo error;
    ASSERT_TRUE(paSaveRootFolder("Decider", nullptr, root, error));
    ASSERT_TRUE(paSaveLocate(root.GetText(), "Career001", "slot", where, error));
    ASSERT_TRUE(paSaveCreateMountFolder(where));
  }

  // The save file's path relative to the temporary folder, for the folder's
  // own file helpers.
  static std::string SaveName() { return "Decider/Career001/slot.SAV"; }
  static std::string MetadataName() { return "Decider/Career001/Metadata.SAV"; }

  static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  std::vector<uint8_t> FileBytes(const std::string& name) const { return Bytes(m_folder.ReadFile(name)); }
  void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    m_folder.WriteFile(name, std::string(bytes.begin(), bytes.end()));
  }

  bool Save(CFileSystem& files, const std::vector<uint8_t>& data, paErrorInfo& error, uint32_t version = kVersion,
            uint64_t key = kSaveDefaultKey) {
    return paSaveWriteFile(files, where.saveFile.GetText(), data, version, scratch, error, key);
  }
  void Save(const std::vector<uint8_t>& data, uint32_t version = kVersion, uint64_t key = kSaveDefaultKey) {
    paErrorInfo error;
    ASSERT_TRUE(Save(disk, data, error, version, key)) << error.ToString().GetText();
  }

  // Loads into a working buffer of `capacity` bytes; the data read, or the
  // failure's error.
  struct Loaded {
    bool ok = false;
    std::vector<uint8_t> data;
    paErrorInfo error;
  };
  Loaded Load(size_t capacity, const paSaveVersions& versions = paSaveVersions{kVersion, {}},
              uint64_t key = kSaveDefaultKey) {
    Loaded loaded;
    loaded.data.assign(capacity, 0);
    uint32_t size = 0;
    loaded.ok = paSaveReadFile(disk, where.saveFile.GetText(), versions, scratch, loaded.data, size, loaded.error,
                               key);
    loaded.data.resize(loaded.ok ? size : 0);
    return loaded;
  }

  paTestFolder m_folder;
  paScopedDataHome m_dataHome{m_folder.Path()};
  paLocalFileSystem disk;
  paFixedString root;
  paSaveLocation where;
  std::vector<uint8_t> scratch = std::vector<uint8_t>(kScratchBytes);
};

inline paErrorInfo SaveError(EErrorCode code) { return paErrorInfo::FromErrorCode(code); }
