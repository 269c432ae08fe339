// Feeds arbitrary bytes to the data packs' readers: as a blob-set file given
// to AddBlobset and then looked up, and as the stored bytes of a part read
// through the "Blob Read" thread and the piece jobs. Packs come from files:
// whatever the bytes, a set is loaded or refused, and a read is delivered
// or fails, never reading or writing out of bounds and never hanging.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "blob_set_fuzz_input.h"
#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"

namespace {

constexpr const char* kBlobName = "fuzz/part.bin";

struct Fixture {
  Fixture() {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    char pattern[] = "/tmp/decider-blobfuzz-XXXXXX";
    if (!mkdtemp(pattern)) __builtin_trap();
    root = pattern;
    files.SetRoot(root.c_str());
    pool = new paJobPool(1);
    manager = new paBlobManager(&files, true, pool);
    storedPath = root + "/" + paBlobStoredFileName(paBlobNameHash(kBlobName)).GetText();
    mkdir(storedPath.substr(0, storedPath.rfind('/')).c_str(), 0755);
  }
  std::string root;
  std::string storedPath;
  paLocalFileSystem files;
  paJobPool* pool;
  paBlobManager* manager;
};

void WriteFile(const std::string& path, const uint8_t* bytes, size_t size) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) __builtin_trap();
  if (size && fwrite(bytes, 1, size, file) != size) __builtin_trap();
  fclose(file);
}

int32_t PollWithLimit(paBlobReadRequest& request) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const int32_t answer = request.Poll();
    if (answer != 0) return answer;
    if (std::chrono::steady_clock::now() > until) __builtin_trap();  // a read that never ends
    std::this_thread::yield();
  }
}

void FuzzBlobSet(Fixture& fixture, const uint8_t* data, size_t size) {
  WriteFile(fixture.root + "/set.pc", data, size);
  paBlobIndex& index = fixture.manager->GetIndex();
  const int32_t before = index.GetCount();
  const bool added = fixture.manager->AddBlobset("set.pc");
  if (!added && index.GetCount() != before) __builtin_trap();
  // Every hash the file lists is found when the set was taken.
  if (added && size >= 8) {
    uint32_t count;
    memcpy(&count, data + 4, 4);
    for (uint32_t i = 0; i < count && i < 64 && 8 + 8 * (i + 1) <= size; ++i) {
      uint64_t hash;
      memcpy(&hash, data + 8 + 8 * i, 8);
      paBlobLocation location;
      if (!index.Lookup(hash, &location)) __builtin_trap();
    }
  }
  static_cast<void>(index.Contains("models/court.mdl"));
}

void FuzzPart(Fixture& fixture, const uint8_t* data, size_t size) {
  if (size < 4) return;
  uint32_t outputSize;
  memcpy(&outputSize, data, 4);
  outputSize %= kBlobSetFuzzMaxOutput + 1;
  const uint8_t* stored = data + 4;
  const uint32_t storedSize = static_cast<uint32_t>(size - 4);
  WriteFile(fixture.storedPath, stored, storedSize);
  const uint64_t hash = paBlobNameHash(kBlobName);
  const paBlobLocation location{storedSize, outputSize, 0, 0};
  if (!fixture.manager->GetIndex().AddEntries(&hash, &location, 1)) __builtin_trap();

  paBlobReadRequest owned;
  fixture.manager->RequestRead(owned, kBlobName, 0, false);
  const int32_t answer = PollWithLimit(owned);
  if (answer == 1 ? owned.GetPart1().GetSize() != outputSize : answer != 2 || !owned.HasFailed()) __builtin_trap();

  // Into a buffer of exactly the output size, where the sanitizer sees a
  // write one byte past its end.
  uint8_t* exact = static_cast<uint8_t*>(malloc(outputSize ? outputSize : 1));
  paBlobReadRequest into;
  fixture.manager->RequestReadInto(into, kBlobName, exact, outputSize, nullptr, 0, true, 0, 0);
  const int32_t intoAnswer = PollWithLimit(into);
  if (intoAnswer != answer) __builtin_trap();
  free(exact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  if (size < 1) return 0;
  if (data[0] % 2 == 0) {
    FuzzBlobSet(fixture, data + 1, size - 1);
  } else {
    FuzzPart(fixture, data + 1, size - 1);
  }
  return 0;
}
