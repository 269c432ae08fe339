// Encode and decode speed of the network's range-coded value stream over a
// mix shaped like a simulation package: booleans, small enums, positions
// below 50001, 32-bit ids, near times below 0xFFFFFE, a few 64-bit values
// and short byte runs. Reports items (values or bytes) per second and the
// encoded size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/panet/wire/range_coder_stream.h"

namespace {

struct Item {
  uint64_t value;
  uint64_t range;  // 0 with `run` set: a run of `run` bytes
  uint32_t run = 0;
};

const std::vector<Item>& Package() {
  static const std::vector<Item> items = [] {
    std::vector<Item> list;
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&seed] {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      return seed;
    };
    for (int32_t request = 0; request < 64; ++request) {
      list.push_back({next() % 2, 2});
      list.push_back({next() % 12, 12});
      list.push_back({next() % 50001, 50001});
      list.push_back({next() % 50001, 50001});
      list.push_back({next() % 0x100000000ull, 0x100000000ull});
      list.push_back({next() % 0xFFFFFE, 0xFFFFFE});
      if (request % 8 == 0) list.push_back({next(), 0});
      if (request % 16 == 0) list.push_back({0, 0, 16});
    }
    return list;
  }();
  return items;
}

void Encode(paRangeCoderStream& writer, std::vector<uint8_t>& buffer) {
  uint8_t run[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  writer.BeginWriting(buffer.data(), static_cast<uint32_t>(buffer.size()));
  for (const Item& item : Package()) {
    if (item.run != 0) {
      writer.SerialiseBytes(run, item.run);
    } else {
      uint64_t value = item.value;
      writer.Serialise(value, item.range);
    }
  }
  writer.FinishWriting();
}

int64_t ItemCount() {
  int64_t count = 0;
  for (const Item& item : Package()) count += item.run != 0 ? item.run : 1;
  return count;
}

void BM_RangeCoderEncode(benchmark::State& state) {
  std::vector<uint8_t> buffer(1 << 16);
  paRangeCoderStream writer;
  for (auto _ : state) {
    Encode(writer, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * ItemCount());
  state.counters["bytes"] = writer.GetByteSize();
}
BENCHMARK(BM_RangeCoderEncode);

void BM_RangeCoderDecode(benchmark::State& state) {
  std::vector<uint8_t> buffer(1 << 16);
  paRangeCoderStream stream;
  Encode(stream, buffer);
  const uint32_t size = stream.GetByteSize();
  uint8_t run[16];
  for (auto _ : state) {
    stream.BeginReading(buffer.data(), size);
    uint64_t sum = 0;
    for (const Item& item : Package()) {
      if (item.run != 0) {
        stream.SerialiseBytes(run, item.run);
        sum += run[0];
      } else {
        uint64_t value = 0;
        stream.Serialise(value, item.range);
        sum += value;
      }
    }
    benchmark::DoNotOptimize(sum);
    if (!stream.IsGood()) state.SkipWithError("the package did not decode");
  }
  state.SetItemsProcessed(state.iterations() * ItemCount());
}
BENCHMARK(BM_RangeCoderDecode);

}  // namespace

BENCHMARK_MAIN();
