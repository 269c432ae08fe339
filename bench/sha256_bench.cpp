// SHA-256 throughput of the engine's hasher beside OpenSSL's, one whole
// message per iteration (create, update, finalise), at three message sizes.
// After the run a table gives MB/s for both and the engine's share of
// OpenSSL's speed.

#define OPENSSL_SUPPRESS_DEPRECATED 1  // the plain SHA256_* calls, not EVP
#include <openssl/sha.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/core/bytes/sha256.h"
#include "support/comparison_report.h"

namespace {

constexpr const char* kEngine = "engine";
constexpr const char* kOpenSsl = "openssl";

struct Size {
  const char* label;
  size_t bytes;
};
constexpr Size kSizes[] = {{"64B", 64}, {"1KiB", 1024}, {"1MiB", 1024 * 1024}};

const std::vector<uint8_t>& Message() {
  static const std::vector<uint8_t> message = [] {
    std::vector<uint8_t> bytes(1024 * 1024);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131 + 17);
    return bytes;
  }();
  return message;
}

void EngineSha256(benchmark::State& state, size_t bytes) {
  const uint8_t* message = Message().data();
  for (auto _ : state) {
    paSha256 hasher;
    hasher.Update(message, bytes);
    paSha256Digest digest;
    hasher.Finalise(&digest);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void OpenSslSha256(benchmark::State& state, size_t bytes) {
  const uint8_t* message = Message().data();
  for (auto _ : state) {
    SHA256_CTX context;
    SHA256_Init(&context);
    SHA256_Update(&context, message, bytes);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256_Final(digest, &context);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Prints as usual and keeps each run's bytes per second.
void PrintSummary(const bench::CollectingReporter& reporter) {
  std::printf("\n%-8s %14s %14s %16s\n", "message", "engine MB/s", "OpenSSL MB/s", "engine/OpenSSL");
  for (const Size& size : kSizes) {
    // Bytes per second, shown as MB/s (10^6 bytes).
    const double engine = reporter.Get(std::string("sha256/") + kEngine + "/" + size.label) / 1e6;
    const double openssl = reporter.Get(std::string("sha256/") + kOpenSsl + "/" + size.label) / 1e6;
    if (engine < 0 && openssl < 0) continue;
    std::printf("%-8s", size.label);
    bench::PrintCell(engine, 14, "%.1f");
    bench::PrintCell(openssl, 14, "%.1f");
    bench::PrintCell(bench::Ratio(engine, openssl), 16);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Message();  // built before the first timed run
  for (const Size& size : kSizes) {
    const size_t bytes = size.bytes;
    benchmark::RegisterBenchmark((std::string("sha256/") + kEngine + "/" + size.label).c_str(),
                                 [bytes](benchmark::State& state) { EngineSha256(state, bytes); })
        ->MinTime(0.2);
    benchmark::RegisterBenchmark((std::string("sha256/") + kOpenSsl + "/" + size.label).c_str(),
                                 [bytes](benchmark::State& state) { OpenSslSha256(state, bytes); })
        ->MinTime(0.2);
  }

  bench::CollectingReporter reporter("bytes_per_second", 1.0);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  return 0;
}
