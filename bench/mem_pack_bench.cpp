// Reading 2,000 small files whole: members of one memory pack through the
// memory file system, against the same files loose on disk through the
// local file system.
//
// The files are 200 B to 4 KiB of text-like lines (names, numbers, a small
// vocabulary), 4.2 MB in all. The pack is written by the project's own
// memory-pack writer (32 KiB chunks, zstd level 3) and stored as a blob by
// the blob-set writer; it is loaded once, before the runs, as the game loads
// its packs at start-up. The loose files sit in a temporary folder (in the
// page cache after the first pass).
//
// Runs, each one iteration opening, reading whole and closing all 2,000
// files, on the main thread with one job worker:
//   - mem_pack/in_order: in the order the pack stores them, as a game reads
//     a folder of scripts: every chunk is decompressed once, the next one
//     prefetched while the current one is copied;
//   - mem_pack/shuffled: in a random order: nearly every file decompresses
//     its chunk again (the worst case of two chunk buffers);
//   - loose/in_order and loose/shuffled: paLocalFileSystem's Open, Read and
//     Close on the loose files.
// The table afterwards gives files per second, microseconds per file, and
// each run's speed over the loose files read in the same order.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/files/mem_file_system.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"
#include "support/comparison_report.h"
#include "tools/blobset/blob_set_writer.h"
#include "tools/mempack/mem_pack_writer.h"

namespace {

constexpr int32_t kFileCount = 2000;
constexpr const char* kPackName = "mempacks/bench.mempack";
constexpr const char* kBlobSetName = "data-0.blobset.pc";

std::string g_folder;
std::vector<std::string> g_names;
std::vector<std::string> g_shuffled;
size_t g_totalBytes = 0;
size_t g_imageBytes = 0;

std::string MakeText(size_t bytes, std::mt19937& random) {
  static const char* const kWords[] = {"player", "serve", "volley", "court", "racket", "score", "set",
                                       "match",  "ball",  "net",    "line",  "speed",  "spin", "return"};
  std::string out;
  while (out.size() < bytes) {
    char line[96];
    const int length = snprintf(line, sizeof(line), "%s.%s = %u -- %s\n", kWords[random() % 14], kWords[random() % 14],
                                static_cast<unsigned>(random() % 10000), kWords[random() % 14]);
    out.append(line, static_cast<size_t>(length));
  }
  out.resize(bytes);
  return out;
}

bool WriteData() {
  char pattern[] = "/tmp/decider-mempack-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
  std::mt19937 random(2026);
  paMemPackWriter pack;
  for (int32_t i = 0; i < kFileCount; ++i) {
    char name[64];
    snprintf(name, sizeof(name), "data/folder%02d/file%04d.lua", i / 100, i);
    const std::string text = MakeText(200 + random() % (4096 - 200 + 1), random);
    const std::filesystem::path loose = std::filesystem::path(g_folder) / "loose" / name;
    std::filesystem::create_directories(loose.parent_path());
    FILE* file = fopen(loose.c_str(), "wb");
    if (!file || fwrite(text.data(), 1, text.size(), file) != text.size() || fclose(file) != 0) return false;
    pack.Add(name, text.data(), text.size());
    g_names.push_back(name);
    g_totalBytes += text.size();
  }
  std::vector<uint8_t> image;
  if (!pack.Build(image)) return false;
  g_imageBytes = image.size();
  paBlobSetWriter blobs(g_folder + "/blobs", true);
  if (!blobs.Add(kPackName, {image.data(), static_cast<uint32_t>(image.size()), paBlobPartEncoding::Raw}) ||
      !blobs.WriteBlobSet(kBlobSetName)) {
    fprintf(stderr, "mem_pack_bench: %s\n", blobs.GetLastError().c_str());
    return false;
  }
  g_shuffled = g_names;
  std::shuffle(g_shuffled.begin(), g_shuffled.end(), random);
  return true;
}

// Opens, reads whole and closes every file; false when one is missing or
// short.
bool ReadEvery(CFileSystem& files, const std::vector<std::string>& names, std::vector<char>& buffer) {
  for (const std::string& name : names) {
    CFile* file = files.Open(name.c_str(), false, kFileModeRead);
    if (!file) return false;
    const auto size = static_cast<int32_t>(files.GetSize(file));
    const int32_t read = files.Read(file, buffer.data(), size);
    benchmark::DoNotOptimize(buffer.data());
    if (!files.Close(file) || read != size) return false;
  }
  return true;
}

void MemPackRead(benchmark::State& state, bool shuffled) {
  paJobPool pool(1);
  paLocalFileSystem blobFiles;
  blobFiles.SetRoot((g_folder + "/blobs").c_str());
  paLocalFileSystem base;
  base.SetRoot((g_folder + "/loose").c_str());
  std::vector<char> buffer(8192);
  {
    paBlobManager blobs(&blobFiles, true, &pool);
    if (!blobs.AddBlobset(kBlobSetName)) {
      state.SkipWithError("the blob set did not load");
      return;
    }
    paMemFileSystem files(&blobs, &base, &pool, nullptr);
    CMemPack* pack = files.LoadPack(kPackName);
    while (!pack->IsFinishedLoading()) std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (!pack->IsLoaded()) {
      state.SkipWithError("the pack did not load");
      return;
    }
    for (auto _ : state) {
      if (!ReadEvery(files, shuffled ? g_shuffled : g_names, buffer)) {
        state.SkipWithError("a member did not read whole");
        break;
      }
    }
    files.ReleasePack(pack);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFileCount);
}

void LooseRead(benchmark::State& state, bool shuffled) {
  paLocalFileSystem files;
  files.SetRoot((g_folder + "/loose").c_str());
  std::vector<char> buffer(8192);
  for (auto _ : state) {
    if (!ReadEvery(files, shuffled ? g_shuffled : g_names, buffer)) {
      state.SkipWithError("a loose file did not read whole");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFileCount);
}

void PrintSummary(const bench::CollectingReporter& reporter) {
  std::printf("\n%d files, %zu bytes; pack image %zu bytes (%.2f:1)\n", kFileCount, g_totalBytes, g_imageBytes,
              static_cast<double>(g_totalBytes) / static_cast<double>(g_imageBytes));
  std::printf("%-34s %12s %10s %16s\n", "run", "files/s", "us/file", "ratio to loose");
  const struct {
    const char* name;
    const char* label;
    const char* loose;
  } rows[] = {{"mem_pack/in_order", "memory pack, in pack order", "loose/in_order"},
              {"loose/in_order", "loose files, in pack order", "loose/in_order"},
              {"mem_pack/shuffled", "memory pack, shuffled", "loose/shuffled"},
              {"loose/shuffled", "loose files, shuffled", "loose/shuffled"}};
  for (const auto& row : rows) {
    const double rate = reporter.Get(row.name);
    std::printf("%-34s", row.label);
    bench::PrintCell(rate, 12, "%.0f");
    bench::PrintCell(rate > 0 ? 1e6 / rate : -1, 10, "%.2f");
    bench::PrintCell(bench::Ratio(rate, reporter.Get(row.loose)), 16);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  paJobRegistry::Build();
  paSetMainThreadId(platform::GetCurrentThreadId());
  if (!WriteData()) {
    fprintf(stderr, "mem_pack_bench: could not write the data\n");
    return 1;
  }
  for (const bool shuffled : {false, true}) {
    const char* order = shuffled ? "shuffled" : "in_order";
    benchmark::RegisterBenchmark((std::string("mem_pack/") + order).c_str(), MemPackRead, shuffled)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("loose/") + order).c_str(), LooseRead, shuffled)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }

  bench::CollectingReporter reporter("items_per_second", 1.0);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  std::filesystem::remove_all(g_folder);
  return 0;
}
