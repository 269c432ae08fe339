#pragma once

// Memory packs on disk for the memory file system's tests: packs written by
// the project's writer and stored as blobs by the blob-set writer, a blob
// manager that reads them, and a listener that records what it hears.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/blobs/blob_test_support.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "tools/mempack/mem_pack_writer.h"

// Keeps the objects the memory file system announces, in order.
struct paTestPackListener final : paAssetListener {
  int32_t OnAssetLoaded(CIAsset* asset) override {
    loaded.push_back(asset);
    return 0;
  }
  void OnAssetReleased(CIAsset* asset) override { released.push_back(asset); }
  std::vector<CIAsset*> loaded;
  std::vector<CIAsset*> released;
};

using paTestMembers = std::vector<std::pair<std::string, std::string>>;

inline std::vector<uint8_t> paTestPackImage(const paTestMembers& members) {
  paMemPackWriter writer;
  for (const auto& [name, bytes] : members) writer.Add(name, bytes.data(), bytes.size());
  std::vector<uint8_t> image;
  EXPECT_TRUE(writer.Build(image)) << writer.GetLastError();
  return image;
}

// The folder is both the data root of the blobs and the base file system.
class paTestMemPackEnv {
 public:
  explicit paTestMemPackEnv(const paString& orderFilter = paString()) {
    files = std::make_unique<paMemFileSystem>(blobs.get(), &disk, packs.pool.get(), &listener, orderFilter);
  }
  // The memory file system reads blobs: it ends before the blob manager.
  ~paTestMemPackEnv() { files.reset(); }

  // Stores the image as the blob `name` in a blob set of its own.
  void StoreImage(const char* name, const std::vector<uint8_t>& image) {
    const std::string set = "set" + std::to_string(m_sets++) + ".pc";
    packs.WriteBlobs(set.c_str(), {{name, {paTestPart(image), {}}}});
  }
  void StorePack(const char* name, const paTestMembers& members) { StoreImage(name, paTestPackImage(members)); }

  // Polls until the pack's load has ended; false after ten seconds.
  static bool Wait(CMemPack* pack) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pack->IsFinishedLoading()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  CMemPack* Load(const char* name) {
    CMemPack* pack = files->LoadPack(name);
    EXPECT_TRUE(Wait(pack)) << name;
    return pack;
  }

  // The file's bytes read whole through the memory file system, or
  // "<missing>".
  std::string ReadAll(const char* path) {
    CFile* file = files->Open(path, false, kFileModeRead);
    if (!file) return "<missing>";
    std::string bytes(static_cast<size_t>(files->GetSize(file)), '\0');
    bytes.resize(static_cast<size_t>(file->Read(bytes.data(), static_cast<int32_t>(bytes.size()))));
    EXPECT_TRUE(file->Close());
    return bytes;
  }

  paTestPackListener listener;
  paTestBlobPacks<> packs{2, true};
  paTestFolder& folder = packs.folder;
  paLocalFileSystem& disk = packs.files;
  std::unique_ptr<paBlobManager>& blobs = packs.blobs;
  std::unique_ptr<paMemFileSystem> files;

 private:
  int32_t m_sets = 0;
};

// Text of `size` bytes that differs along its length.
inline std::string paTestText(size_t size, uint32_t seed = 1) {
  const paTestBytes bytes = paTestCompressible(size + seed * 7);
  return std::string(bytes.begin() + seed * 7, bytes.end());
}
