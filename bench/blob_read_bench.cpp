// Reading and decompressing one 64 MiB blob through the engine's blob manager
// against one thread decompressing the same pieces with zstd's streaming API.
//
// The blob is written once by the project's blob-set writer into a temporary
// folder (hashed layout, part 1 as a piece stream of zstd frames at level 3,
// 256 KiB of output per piece). Its data mix game-like records (joint tracks
// with slowly moving values, short names from a small vocabulary), text lines
// and stretches of noise, so some pieces compress well and a few are stored.
//
// Runs, all reading the stored file from the page cache:
//   - engine_into/workers:N: paBlobManager::RequestReadInto one 64 MiB
//     buffer reused by every read, polled until delivered, with a job pool of
//     1, 2 and all workers (the processors less one: the "Blob Read" thread
//     needs a processor too). The main thread only polls; it runs no jobs.
//   - engine_alloc/workers:N: the same through RequestRead, whose reader
//     allocates a fresh zero-filled buffer for every read, as assets do; the
//     difference is the cost of that buffer (zero fill and page faults).
//   - zstd_stream/1_thread: the same stored file read whole with fread, then
//     its piece stream walked on one thread: each frame decompressed with
//     ZSTD_decompressStream straight into the output, stored pieces copied.
//     These are the very frames the engine decodes, so both sides do the same
//     decoding work.
// Each run reports bytes of output per second; the table afterwards gives
// MB/s and each run's speed over the single thread's.

#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/blobs/blob_manager.h"
#include "engine/assets/blobs/blob_name_hash.h"
#include "engine/core/fatal_error.h"
#include "engine/core/io/local_file_system.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"
#include "support/comparison_report.h"
#include "tools/blobset/blob_set_writer.h"

namespace {

constexpr uint32_t kBlobBytes = 64u << 20;
constexpr const char* kBlobName = "bench/large_blob.bin";
constexpr const char* kBlobSetName = "data-0.blobset.pc";

std::string g_folder;
uint32_t g_storedBytes = 0;

// ---------------------------------------------------------------------------
// Data

void AppendRecords(std::vector<uint8_t>& out, size_t bytes, std::mt19937& random, uint32_t& frame) {
  static const char* const kNames[] = {"pelvis", "spine_01", "spine_02", "neck", "head", "clavicle_l",
                                       "upperarm_l", "lowerarm_l", "hand_l", "thigh_r", "calf_r", "foot_r"};
  struct Record {
    uint32_t frame;
    uint16_t joint;
    uint16_t flags;
    float position[3];
    int16_t rotation[4];
    char name[12];
  };
  static_assert(sizeof(Record) == 40);
  const size_t end = out.size() + bytes;
  while (out.size() + sizeof(Record) <= end) {
    Record record{};
    record.frame = frame / 12;
    record.joint = static_cast<uint16_t>(frame % 12);
    record.flags = (random() % 16 == 0) ? 3 : 1;
    for (int axis = 0; axis < 3; ++axis) {
      // Slow motion, quantised to millimetres, as exported tracks are.
      const float value = 0.5f * static_cast<float>(record.joint) + 0.001f * static_cast<float>((record.frame * (axis + 1)) % 200);
      record.position[axis] = value;
    }
    for (int i = 0; i < 4; ++i) record.rotation[i] = static_cast<int16_t>((record.frame * 37 + i * 1000 + random() % 8) & 0x7FFF);
    strncpy(record.name, kNames[record.joint], sizeof(record.name) - 1);
    const uint8_t* bytesOf = reinterpret_cast<const uint8_t*>(&record);
    out.insert(out.end(), bytesOf, bytesOf + sizeof(record));
    ++frame;
  }
  out.resize(end, 0);
}

void AppendText(std::vector<uint8_t>& out, size_t bytes, std::mt19937& random) {
  static const char* const kWords[] = {"serve", "volley", "baseline", "net", "court", "racket", "spin",
                                       "lob", "smash", "rally", "umpire", "crowd", "score", "deuce"};
  const size_t end = out.size() + bytes;
  while (out.size() < end) {
    char line[96];
    const int length = snprintf(line, sizeof(line), "%s %s %u %s;\n", kWords[random() % 14], kWords[random() % 14],
                                static_cast<unsigned>(random() % 1000), kWords[random() % 14]);
    out.insert(out.end(), line, line + length);
  }
  out.resize(end);
}

void AppendNoise(std::vector<uint8_t>& out, size_t bytes, std::mt19937& random) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(random()));
}

// 64 MiB in stretches of 16 to 512 KiB: about 70% records, 20% text, 10%
// noise (compressed textures, sounds).
std::vector<uint8_t> MakeBlobData() {
  std::mt19937 random(2026);
  std::vector<uint8_t> data;
  data.reserve(kBlobBytes + (512u << 10));
  uint32_t frame = 0;
  while (data.size() < kBlobBytes) {
    const size_t stretch = std::min<size_t>((16u << 10) * (1 + random() % 32), kBlobBytes - data.size());
    const uint32_t kind = random() % 10;
    if (kind < 7) {
      AppendRecords(data, stretch, random, frame);
    } else if (kind < 9) {
      AppendText(data, stretch, random);
    } else {
      AppendNoise(data, stretch, random);
    }
  }
  data.resize(kBlobBytes);
  return data;
}

bool WriteBlob() {
  char pattern[] = "/tmp/decider-blob-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = pattern;
  const std::vector<uint8_t> data = MakeBlobData();
  paBlobSetWriter writer(g_folder, true);
  if (!writer.Add(kBlobName, {data.data(), kBlobBytes, paBlobPartEncoding::CompressedPieces, 3}) ||
      !writer.WriteBlobSet(kBlobSetName)) {
    fprintf(stderr, "blob_read_bench: %s\n", writer.GetLastError().c_str());
    return false;
  }
  g_storedBytes = writer.GetLocations()[0].storedSize1;
  return true;
}

std::string StoredFilePath() {
  return g_folder + "/" + paBlobStoredFileName(paBlobNameHash(kBlobName)).GetText();
}

// ---------------------------------------------------------------------------
// Engine

int32_t AllWorkers() {
  const long processors = sysconf(_SC_NPROCESSORS_ONLN);
  return static_cast<int32_t>(std::clamp<long>(processors - 1, 1, paJobManager::kMaxWorkers));
}

// The main thread polls as a game's frame loop would, without running jobs:
// a short sleep leaves the processors to the reader and the workers.
int32_t PollUntilDone(paBlobReadRequest& request) {
  int32_t status = 0;
  while ((status = request.Poll()) == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
  return status;
}

// `into`: RequestReadInto one output buffer reused by every iteration, as
// the single-thread run reuses its own; otherwise RequestRead, where the
// reader allocates a fresh zero-filled 64 MiB buffer for each read.
void EngineRead(benchmark::State& state, int32_t workers, bool into) {
  paJobPool pool(workers);
  paLocalFileSystem files;
  files.SetRoot(g_folder.c_str());
  std::vector<uint8_t> output(into ? kBlobBytes : 0);
  {
    paBlobManager manager(&files, true, &pool);
    if (!manager.AddBlobset(kBlobSetName)) {
      state.SkipWithError("the blob set did not load");
      return;
    }
    for (auto _ : state) {
      paBlobReadRequest request;
      if (into) {
        manager.RequestReadInto(request, kBlobName, output.data(), kBlobBytes, nullptr, 0, false, 0, 0);
      } else {
        manager.RequestRead(request, kBlobName, 0, false);
      }
      const int32_t status = PollUntilDone(request);
      if (status != 1 || request.HasFailed() || (!into && request.GetPart1().GetSize() != kBlobBytes)) {
        state.SkipWithError("the blob was not delivered whole");
        break;
      }
      benchmark::DoNotOptimize(into ? output.data() : request.GetPart1().GetData());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobBytes);
}

// ---------------------------------------------------------------------------
// zstd on one thread

void ZstdStreamRead(benchmark::State& state) {
  const std::string path = StoredFilePath();
  std::vector<uint8_t> stored(g_storedBytes);
  std::vector<uint8_t> output(kBlobBytes);
  ZSTD_DStream* stream = ZSTD_createDStream();
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "rb");
    const size_t got = file ? fread(stored.data(), 1, stored.size(), file) : 0;
    if (file) fclose(file);
    if (got != stored.size()) {
      state.SkipWithError("the stored file could not be read");
      break;
    }
    size_t at = 0;
    size_t produced = 0;
    bool ok = true;
    while (ok && at + 4 <= stored.size()) {
      uint32_t length = 0;
      memcpy(&length, stored.data() + at, 4);
      const size_t piece = std::min<size_t>(kBlobBytes - produced, kBlobPieceOutputBytes);
      const size_t payload = length - 4;
      if (payload < piece) {
        ZSTD_initDStream(stream);
        ZSTD_inBuffer in{stored.data() + at + 4, payload, 0};
        ZSTD_outBuffer out{output.data() + produced, piece, 0};
        while (in.pos < in.size) {
          const size_t result = ZSTD_decompressStream(stream, &out, &in);
          if (ZSTD_isError(result)) {
            ok = false;
            break;
          }
          if (result == 0) break;
        }
        ok = ok && out.pos == piece;
      } else {
        memcpy(output.data() + produced, stored.data() + at + 4, piece);
      }
      produced += piece;
      at += length;
    }
    if (!ok || produced != kBlobBytes) {
      state.SkipWithError("the piece stream did not decode");
      break;
    }
    benchmark::DoNotOptimize(output.data());
  }
  ZSTD_freeDStream(stream);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobBytes);
}

// ---------------------------------------------------------------------------
// Registration and the summary table

struct Run {
  std::string name;
  std::string label;
};

std::vector<Run>& Runs() {
  static std::vector<Run> runs;
  return runs;
}

void PrintSummary(const bench::CollectingReporter& reporter) {
  const double single = reporter.Get("zstd_stream/1_thread");
  std::printf("\n64 MiB blob, %u bytes stored (%.2f:1); output MB/s (10^6 bytes), ratio to zstd on one thread\n",
              g_storedBytes, static_cast<double>(kBlobBytes) / g_storedBytes);
  std::printf("%-36s %10s %10s\n", "run", "MB/s", "ratio");
  for (const Run& run : Runs()) {
    const double rate = reporter.Get(run.name);
    std::printf("%-36s", run.label.c_str());
    bench::PrintCell(rate, 10, "%.0f");
    bench::PrintCell(bench::Ratio(rate, single), 10);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  paJobRegistry::Build();
  paSetMainThreadId(platform::GetCurrentThreadId());
  if (!WriteBlob()) return 1;

  const int32_t all = AllWorkers();
  std::vector<int32_t> workerCounts = {1, 2};
  if (all > 2) workerCounts.push_back(all);
  Runs().push_back({"zstd_stream/1_thread", "zstd stream, 1 thread"});
  benchmark::RegisterBenchmark("zstd_stream/1_thread", ZstdStreamRead)->UseRealTime()->Unit(benchmark::kMillisecond);
  for (const bool into : {true, false}) {
    for (int32_t workers : workerCounts) {
      const std::string name = std::string(into ? "engine_into" : "engine_alloc") + "/workers:" + std::to_string(workers);
      const std::string label = std::string(into ? "engine, reused buffer, " : "engine, new buffer, ") +
                                std::to_string(workers) + (workers > 1 ? " workers" : " worker");
      Runs().push_back({name, label});
      benchmark::RegisterBenchmark(name.c_str(), EngineRead, workers, into)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }

  bench::CollectingReporter reporter("bytes_per_second", 1e-6);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  std::filesystem::remove_all(g_folder);
  return 0;
}
