// Speed of the interned strings and the engine's hash maps against the
// standard library's and Abseil's hash containers.
//
// Three groups, each at about a thousand and at 64k entries:
// - interning: a hit (the text is in the table) and a miss (a new record,
//   then its release), against looking the text up in, or adding it to and
//   taking it out of, a hash set of std::string;
// - integer keys: paDict (the engine's general heap map) against
//   std::unordered_map and absl::flat_hash_map;
// - name keys: paNameHashMap with interned keys against the two with
//   std::string keys.
// An "op" is one interning, insertion, lookup, erasure or visited entry.
// Insertion builds the map from empty (with its growth) and destroys it.
// Both sizes are powers of two, so a doubling engine map ends exactly at its
// entry limit, loaded to three-quarters: the longest probe runs it can have.
// Workloads are made once with fixed seeds, so every container sees the same
// keys in the same order. After the run a table sets them side by side.

#include <absl/container/flat_hash_map.h>
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/containers/dict.h"
#include "engine/core/containers/name_hash_map.h"
#include "engine/core/containers/typed_map.h"
#include "engine/core/text/string.h"
#include "support/comparison_report.h"

namespace {

// ---------------------------------------------------------------------------
// Workloads

constexpr int32_t kEmptyIntKey = INT32_MIN;

struct Workload {
  size_t size = 0;
  std::vector<int32_t> intKeys;  // distinct, never the empty key
  std::vector<int32_t> intHits;  // the same keys, shuffled
  std::vector<int32_t> intMisses;
  std::vector<std::string> names;  // distinct
  std::vector<std::string> nameHits;
  std::vector<std::string> nameMisses;
  std::vector<std::string> freshTexts;  // never interned outside the miss runs
  std::vector<paString> interned;       // the names, interned (held here)
  std::vector<paString> internedHits;
  std::vector<paString> internedMisses;
};

// Names shaped like the engine's: a subsystem word, a random stem and a
// number, 10 to 40 bytes.
std::string MakeName(std::mt19937& random, size_t index, const char* tag) {
  static const char* const kWords[] = {"player", "ball", "court", "anim", "shader", "crowd", "camera", "umpire"};
  std::uniform_int_distribution<size_t> word(0, 7);
  std::uniform_int_distribution<int> stemLength(2, 22);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string name = kWords[word(random)];
  name += '_';
  for (int i = stemLength(random); i > 0; --i) name += static_cast<char>(letter(random));
  name += tag;
  name += std::to_string(index);
  return name;
}

template <typename T>
std::vector<T> Shuffled(std::vector<T> values, std::mt19937& random) {
  std::shuffle(values.begin(), values.end(), random);
  return values;
}

Workload MakeWorkload(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  Workload w;
  w.size = size;
  std::unordered_set<int32_t> used;
  auto drawKey = [&] {
    for (;;) {
      const auto key = static_cast<int32_t>(random());
      if (key != kEmptyIntKey && used.insert(key).second) return key;
    }
  };
  for (size_t i = 0; i < size; ++i) w.intKeys.push_back(drawKey());
  for (size_t i = 0; i < size; ++i) w.intMisses.push_back(drawKey());
  w.intHits = Shuffled(w.intKeys, random);

  for (size_t i = 0; i < size; ++i) w.names.push_back(MakeName(random, i, "_"));
  for (size_t i = 0; i < size; ++i) w.nameMisses.push_back(MakeName(random, i, "_m"));
  for (size_t i = 0; i < size; ++i) w.freshTexts.push_back(MakeName(random, i, "_f"));
  w.nameHits = Shuffled(w.names, random);
  for (const std::string& name : w.names) w.interned.push_back(paString::FromText(name.data(), name.size()));
  for (const std::string& name : w.nameHits) w.internedHits.push_back(paString::FromText(name.data(), name.size()));
  for (const std::string& name : w.nameMisses) {
    w.internedMisses.push_back(paString::FromText(name.data(), name.size()));
  }
  return w;
}

// Time per op on the console, and read back for the table.
void SetOps(benchmark::State& state, size_t opsPerIteration) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * opsPerIteration));
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(opsPerIteration),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// Interning

void EngineInternHit(benchmark::State& state, const Workload* w) {
  for (auto _ : state) {
    for (const std::string& text : w->nameHits) {
      const paString string = paString::FromText(text.data(), text.size());
      benchmark::DoNotOptimize(string.GetRecord());
    }
  }
  SetOps(state, w->size);
}

void EngineInternMiss(benchmark::State& state, const Workload* w) {
  for (auto _ : state) {
    for (const std::string& text : w->freshTexts) {
      const paString string = paString::FromText(text.data(), text.size());
      benchmark::DoNotOptimize(string.GetRecord());
    }
  }
  SetOps(state, w->size);
}

template <typename Set>
void SetHit(benchmark::State& state, const Workload* w) {
  Set set(w->names.begin(), w->names.end());
  size_t found = 0;
  for (auto _ : state) {
    for (const std::string& text : w->nameHits) found += set.find(text) != set.end();
  }
  benchmark::DoNotOptimize(found);
  SetOps(state, w->size);
}

template <typename Set>
void SetMiss(benchmark::State& state, const Workload* w) {
  Set set(w->names.begin(), w->names.end());
  for (auto _ : state) {
    for (const std::string& text : w->freshTexts) {
      auto inserted = set.emplace(text.data(), text.size());
      set.erase(inserted.first);
    }
  }
  SetOps(state, w->size);
}

// ---------------------------------------------------------------------------
// Integer keys

struct IntSlot {
  int32_t key;
  int32_t value;
};

struct EngineIntMap {
  paTypedMap<paDict, IntSlot> map{kEmptyIntKey, paDict::kDouble};

  void Insert(int32_t key, int32_t value) { map.FindOrAdd(key)->value = value; }
  const int32_t* Find(int32_t key) {
    const IntSlot* slot = map.Find(key);
    return slot ? &slot->value : nullptr;
  }
  void Erase(int32_t key) { map.Remove(key); }
  int64_t Sum() const {
    int64_t sum = 0;
    map.ForEach([&sum](const IntSlot& slot) { sum += slot.value; });
    return sum;
  }
};

template <typename Map>
struct PeerIntMap {
  Map map;

  void Insert(int32_t key, int32_t value) { map.try_emplace(key, value); }
  const int32_t* Find(int32_t key) const {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
  }
  void Erase(int32_t key) { map.erase(key); }
  int64_t Sum() const {
    int64_t sum = 0;
    for (const auto& entry : map) sum += entry.second;
    return sum;
  }
};

using StdIntMap = PeerIntMap<std::unordered_map<int32_t, int32_t>>;
using AbslIntMap = PeerIntMap<absl::flat_hash_map<int32_t, int32_t>>;

template <typename M>
void FillInts(M& m, const Workload* w) {
  for (size_t i = 0; i < w->size; ++i) m.Insert(w->intKeys[i], static_cast<int32_t>(i));
}

template <typename M>
void IntInsert(benchmark::State& state, const Workload* w) {
  for (auto _ : state) {
    M m;
    FillInts(m, w);
    benchmark::DoNotOptimize(m.Find(w->intKeys[0]));
  }
  SetOps(state, w->size);
}

template <typename M>
void IntHit(benchmark::State& state, const Workload* w) {
  M m;
  FillInts(m, w);
  int64_t sum = 0;
  for (auto _ : state) {
    for (int32_t key : w->intHits) sum += *m.Find(key);
  }
  benchmark::DoNotOptimize(sum);
  SetOps(state, w->size);
}

template <typename M>
void IntMiss(benchmark::State& state, const Workload* w) {
  M m;
  FillInts(m, w);
  size_t found = 0;
  for (auto _ : state) {
    for (int32_t key : w->intMisses) found += m.Find(key) != nullptr;
  }
  benchmark::DoNotOptimize(found);
  SetOps(state, w->size);
}

// The map is refilled outside the timed part; the erasures empty it.
template <typename M>
void IntErase(benchmark::State& state, const Workload* w) {
  M m;
  for (auto _ : state) {
    state.PauseTiming();
    FillInts(m, w);
    state.ResumeTiming();
    for (int32_t key : w->intHits) m.Erase(key);
  }
  SetOps(state, w->size);
}

template <typename M>
void IntIterate(benchmark::State& state, const Workload* w) {
  M m;
  FillInts(m, w);
  int64_t sum = 0;
  for (auto _ : state) sum += m.Sum();
  benchmark::DoNotOptimize(sum);
  SetOps(state, w->size);
}

// ---------------------------------------------------------------------------
// Name keys

struct NameSlot {
  paString key;
  int32_t value;
};

// Keys are interned strings; a lookup by key is the stored hash and pointer
// identity, a lookup by text hashes it and compares texts on the probe path.
struct EngineNameMap {
  paTypedMap<paNameHashMap, NameSlot> map;

  void Fill(const Workload* w) {
    for (size_t i = 0; i < w->size; ++i) map.FindOrAdd(w->interned[i])->value = static_cast<int32_t>(i);
  }
  int64_t SumHits(const Workload* w) {
    int64_t sum = 0;
    for (const paString& key : w->internedHits) sum += map.Find(key)->value;
    return sum;
  }
  int64_t SumHitsByText(const Workload* w) {
    int64_t sum = 0;
    for (const std::string& text : w->nameHits) sum += map.FindByView(paStringView(text.c_str()))->value;
    return sum;
  }
  size_t CountMisses(const Workload* w) const {
    size_t found = 0;
    for (const paString& key : w->internedMisses) found += map.Find(key) != nullptr;
    return found;
  }
  void EraseAll(const Workload* w) {
    for (const paString& key : w->internedHits) map.Remove(key);
  }
  int64_t Sum() const {
    int64_t sum = 0;
    map.ForEach([&sum](const NameSlot& slot) { sum += slot.value; });
    return sum;
  }
};

template <typename Map>
struct PeerNameMap {
  Map map;

  void Fill(const Workload* w) {
    for (size_t i = 0; i < w->size; ++i) map.try_emplace(w->names[i], static_cast<int32_t>(i));
  }
  int64_t SumHits(const Workload* w) const {
    int64_t sum = 0;
    for (const std::string& text : w->nameHits) sum += map.find(text)->second;
    return sum;
  }
  int64_t SumHitsByText(const Workload* w) const { return SumHits(w); }
  size_t CountMisses(const Workload* w) const {
    size_t found = 0;
    for (const std::string& text : w->nameMisses) found += map.find(text) != map.end();
    return found;
  }
  void EraseAll(const Workload* w) {
    for (const std::string& text : w->nameHits) map.erase(text);
  }
  int64_t Sum() const {
    int64_t sum = 0;
    for (const auto& entry : map) sum += entry.second;
    return sum;
  }
};

using StdNameMap = PeerNameMap<std::unordered_map<std::string, int32_t>>;
using AbslNameMap = PeerNameMap<absl::flat_hash_map<std::string, int32_t>>;

template <typename M>
void NameInsert(benchmark::State& state, const Workload* w) {
  for (auto _ : state) {
    M m;
    m.Fill(w);
    benchmark::DoNotOptimize(m.Sum());
  }
  SetOps(state, w->size);
}

template <typename M>
void NameHit(benchmark::State& state, const Workload* w) {
  M m;
  m.Fill(w);
  int64_t sum = 0;
  for (auto _ : state) sum += m.SumHits(w);
  benchmark::DoNotOptimize(sum);
  SetOps(state, w->size);
}

template <typename M>
void NameHitByText(benchmark::State& state, const Workload* w) {
  M m;
  m.Fill(w);
  int64_t sum = 0;
  for (auto _ : state) sum += m.SumHitsByText(w);
  benchmark::DoNotOptimize(sum);
  SetOps(state, w->size);
}

template <typename M>
void NameMiss(benchmark::State& state, const Workload* w) {
  M m;
  m.Fill(w);
  size_t found = 0;
  for (auto _ : state) found += m.CountMisses(w);
  benchmark::DoNotOptimize(found);
  SetOps(state, w->size);
}

template <typename M>
void NameErase(benchmark::State& state, const Workload* w) {
  M m;
  for (auto _ : state) {
    state.PauseTiming();
    m.Fill(w);
    state.ResumeTiming();
    m.EraseAll(w);
  }
  SetOps(state, w->size);
}

template <typename M>
void NameIterate(benchmark::State& state, const Workload* w) {
  M m;
  m.Fill(w);
  int64_t sum = 0;
  for (auto _ : state) sum += m.Sum();
  benchmark::DoNotOptimize(sum);
  SetOps(state, w->size);
}

// ---------------------------------------------------------------------------
// Registration, reporting and the summary table

using BenchmarkFunction = void (*)(benchmark::State&, const Workload*);

constexpr const char* kEngine = "engine";
constexpr const char* kStd = "std";
constexpr const char* kAbsl = "absl";

std::vector<std::string>& Families() {
  static std::vector<std::string> families;
  return families;
}

// The peers' runs of one workload, one after another; a null peer is left
// out.
void RegisterFamily(const std::string& family, const Workload* w, BenchmarkFunction engine,
                    BenchmarkFunction standard, BenchmarkFunction abseil) {
  Families().push_back(family);
  const std::pair<const char*, BenchmarkFunction> runs[] = {{kEngine, engine}, {kStd, standard}, {kAbsl, abseil}};
  for (const auto& [peer, function] : runs) {
    if (!function) continue;
    const std::string name = family + "/" + peer;
    benchmark::RegisterBenchmark(name.c_str(), function, w)->MinTime(0.2);
  }
}

void RegisterAll(const Workload* w, const char* size) {
  auto family = [size](const char* what) { return std::string(what) + "/" + size; };
  using StdSet = std::unordered_set<std::string>;
  using AbslSet = absl::flat_hash_set<std::string>;
  RegisterFamily(family("intern_hit"), w, EngineInternHit, SetHit<StdSet>, SetHit<AbslSet>);
  RegisterFamily(family("intern_miss"), w, EngineInternMiss, SetMiss<StdSet>, SetMiss<AbslSet>);

  RegisterFamily(family("int_insert"), w, IntInsert<EngineIntMap>, IntInsert<StdIntMap>, IntInsert<AbslIntMap>);
  RegisterFamily(family("int_hit"), w, IntHit<EngineIntMap>, IntHit<StdIntMap>, IntHit<AbslIntMap>);
  RegisterFamily(family("int_miss"), w, IntMiss<EngineIntMap>, IntMiss<StdIntMap>, IntMiss<AbslIntMap>);
  RegisterFamily(family("int_erase"), w, IntErase<EngineIntMap>, IntErase<StdIntMap>, IntErase<AbslIntMap>);
  RegisterFamily(family("int_iterate"), w, IntIterate<EngineIntMap>, IntIterate<StdIntMap>, IntIterate<AbslIntMap>);

  RegisterFamily(family("name_insert"), w, NameInsert<EngineNameMap>, NameInsert<StdNameMap>,
                 NameInsert<AbslNameMap>);
  RegisterFamily(family("name_hit"), w, NameHit<EngineNameMap>, NameHit<StdNameMap>, NameHit<AbslNameMap>);
  RegisterFamily(family("name_hit_text"), w, NameHitByText<EngineNameMap>, NameHitByText<StdNameMap>,
                 NameHitByText<AbslNameMap>);
  RegisterFamily(family("name_miss"), w, NameMiss<EngineNameMap>, NameMiss<StdNameMap>, NameMiss<AbslNameMap>);
  RegisterFamily(family("name_erase"), w, NameErase<EngineNameMap>, NameErase<StdNameMap>, NameErase<AbslNameMap>);
  RegisterFamily(family("name_iterate"), w, NameIterate<EngineNameMap>, NameIterate<StdNameMap>,
                 NameIterate<AbslNameMap>);
}

// Prints as usual and keeps each run's nanoseconds per op.
void PrintSummary(const bench::CollectingReporter& reporter) {
  std::printf("\n%-22s %9s %9s %9s %12s %12s\n", "ns per op", kEngine, kStd, kAbsl, "engine/std", "engine/absl");
  for (const std::string& family : Families()) {
    const double engine = reporter.Get(family + "/" + kEngine);
    const double standard = reporter.Get(family + "/" + kStd);
    const double abseil = reporter.Get(family + "/" + kAbsl);
    if (engine < 0 && standard < 0 && abseil < 0) continue;
    std::printf("%-22s", family.c_str());
    bench::PrintCell(engine, 9);
    bench::PrintCell(standard, 9);
    bench::PrintCell(abseil, 9);
    bench::PrintCell(bench::Ratio(engine, standard), 12);
    bench::PrintCell(bench::Ratio(engine, abseil), 12);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Made before any timed run, and kept to the end: the workloads hold their
  // interned names.
  static const Workload small = MakeWorkload(1024, 0x5EED0101);
  static const Workload large = MakeWorkload(65536, 0x5EED0102);
  RegisterAll(&small, "1k");
  RegisterAll(&large, "64k");

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter);
  return 0;
}
