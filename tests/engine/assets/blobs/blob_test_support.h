#pragma once

// Fixture files for the blob tests: data that compresses (or does not),
// hand-made blob sets and stored files for the damaged cases the writer
// never makes, polling with a time limit, a local disk whose reads can be
// held, and a blob manager over a temporary folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets/blobs/blob_location.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "engine/assets/blobs/blob_read_request.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"
#include "support/test_folder.h"
#include "tools/blobset/blob_set_writer.h"

using paTestBytes = std::vector<uint8_t>;

// Text-like records: compresses well, as game data does.
inline paTestBytes paTestCompressible(size_t size) {
  paTestBytes bytes;
  bytes.reserve(size + 64);
  for (uint32_t record = 0; bytes.size() < size; ++record) {
    char line[64];
    const int length = snprintf(line, sizeof(line), "joint %u: position %u rotation %u;\n", record % 97,
                                record * 7 % 1000, record % 13);
    bytes.insert(bytes.end(), line, line + length);
  }
  bytes.resize(size);
  return bytes;
}

inline paTestBytes paTestNoise(size_t size, uint32_t seed = 7) {
  std::mt19937 random(seed);
  paTestBytes bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

inline void paTestAppend32(paTestBytes& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline bool paTestWriteFile(const std::string& path, const paTestBytes& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return fclose(file) == 0 && ok;
}

// A blob set of the given hashes and locations, as bytes.
inline paTestBytes paTestBlobSet(const std::vector<uint64_t>& hashes, const std::vector<paBlobLocation>& locations,
                                 uint32_t magic = kBlobMagic) {
  paTestBytes out;
  paTestAppend32(out, magic);
  paTestAppend32(out, static_cast<uint32_t>(hashes.size()));
  for (uint64_t hash : hashes) {
    paTestAppend32(out, static_cast<uint32_t>(hash));
    paTestAppend32(out, static_cast<uint32_t>(hash >> 32));
  }
  for (const paBlobLocation& l : locations) {
    for (uint32_t word : {l.storedSize1, l.size1, l.storedSize2, l.size2}) paTestAppend32(out, word);
  }
  return out;
}

// The hashed stored file of `name` below `root`, holding `stored` as it is.
inline bool paTestWriteHashedStoredFile(const std::string& root, const char* name, const paTestBytes& stored) {
  const paBlobStoredName storedName = paBlobStoredFileName(paBlobNameHash(name));
  const std::string path = root + "/" + storedName.GetText();
  mkdir(path.substr(0, path.rfind('/')).c_str(), 0755);
  return paTestWriteFile(path, stored);
}

// Polls until the request is no longer in flight; -1 after ten seconds.
inline int32_t paTestPollUntilDone(paBlobReadRequest& request) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    const int32_t answer = request.Poll();
    if (answer != 0) return answer;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return -1;
}

// The local disk with a gate, for the tests that keep a read in flight: the
// gate holds every thread but the main one (so the "Blob Read" thread) before
// it opens a file, and records the names that thread opened.
class paTestGatedFiles final : public paLocalFileSystem {
 public:
  CFile* OpenRaw(const char* fullPath, bool create, uint8_t mode) override {
    if (!paIsMainThread()) {
      std::unique_lock<std::mutex> lock(m_mutex);
      ++m_waiting;
      m_changed.notify_all();
      m_changed.wait(lock, [this] { return m_open; });
      --m_waiting;
      const std::string path(fullPath);
      m_opened.push_back(path.substr(path.find_last_of("/\\") + 1));
    }
    return paLocalFileSystem::OpenRaw(fullPath, create, mode);
  }
  void Close() { SetGate(false); }
  void Open() { SetGate(true); }
  // Waits until a reader stands at the gate; false after ten seconds.
  bool WaitForReader() {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_waiting > 0; });
  }
  // The names, without their folders, of the files the reader opened.
  std::vector<std::string> Opened() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_opened;
  }

 private:
  void SetGate(bool open) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = open;
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = true;
  int32_t m_waiting = 0;
  std::vector<std::string> m_opened;
};

// The bytes as one part of a blob, stored with `encoding`.
inline paBlobPartSource paTestPart(const paTestBytes& bytes, paBlobPartEncoding encoding = paBlobPartEncoding::Raw) {
  return {bytes.data(), static_cast<uint32_t>(bytes.size()), encoding};
}

// Blobs to write: each name with its two parts.
using paTestBlobList = std::vector<std::pair<std::string, std::pair<paBlobPartSource, paBlobPartSource>>>;

// A blob manager over a temporary folder, read through `Files`: this thread
// is the main thread, the jobs are registered and a pool of `workers`
// threads serves the manager, made at once or later by Make. Whatever reads
// blobs must be gone before this ends; it ends the manager, then the pool.
template <typename Files = paLocalFileSystem>
class paTestBlobPacks {
 public:
  explicit paTestBlobPacks(int32_t workers) {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    files.SetRoot(folder.Path().c_str());
    pool = std::make_unique<paJobPool>(workers);
  }
  paTestBlobPacks(int32_t workers, bool hashed) : paTestBlobPacks(workers) { Make(hashed); }
  ~paTestBlobPacks() {
    blobs.reset();
    pool.reset();
    paSetMainThreadId(0);
  }
  paTestBlobPacks(const paTestBlobPacks&) = delete;
  paTestBlobPacks& operator=(const paTestBlobPacks&) = delete;

  void Make(bool hashed) { blobs = std::make_unique<paBlobManager>(&files, hashed, pool.get()); }

  // Writes the blobs with the project's writer, named as the manager names
  // them; with hashed names also their blob set `set`, which the manager
  // adds (plain names are found without one).
  void WriteBlobs(const char* set, const paTestBlobList& list) {
    paBlobSetWriter writer(folder.Path(), blobs->HasHashedNames());
    for (const auto& [name, parts] : list) ASSERT_TRUE(writer.Add(name.c_str(), parts.first, parts.second));
    if (!blobs->HasHashedNames()) return;
    ASSERT_TRUE(writer.WriteBlobSet(set));
    ASSERT_TRUE(blobs->AddBlobset(set));
  }

  paTestFolder folder;
  Files files;
  std::unique_ptr<paJobPool> pool;
  std::unique_ptr<paBlobManager> blobs;
};
