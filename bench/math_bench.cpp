// Speed of the mathematics kernels against their usual peers: the four-lane
// sine/cosine and arctangents against glibc's sinf, cosf and atan2f, and the
// matrix product, matrix inverse and quaternion slerp against glm (in its
// default configuration).
//
// An "op" is four values for the four-lane kernels (one engine call, four of
// each glibc call) and one product, inverse or slerp otherwise. Before the run
// the largest error of each kernel and of glibc is measured against double
// precision; after it a table sets engine and peer side by side.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math/math_constants.h"
#include "engine/core/math/matrix.h"
#include "engine/core/math/quat.h"
#include "engine/core/math/vec_kernels.h"
#include "support/comparison_report.h"

namespace {

constexpr int kBatch = 1024;

void SetOps(benchmark::State& state, int opsPerIteration) {
  state.SetItemsProcessed(state.iterations() * opsPerIteration);
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(opsPerIteration),
                                                benchmark::Counter::kIsIterationInvariantRate |
                                                    benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// Inputs, made once.

struct alignas(16) Lanes {
  float v[4];
};

std::vector<Lanes> MakeLanes(float from, float to, int count, float phase) {
  std::vector<Lanes> lanes(count);
  const int total = count * 4;
  // A stride through the range, so neighbouring lanes are far apart.
  for (int i = 0; i < total; ++i) lanes[i / 4].v[i % 4] = from + (to - from) * float(i * 37 % total) / float(total) + phase;
  return lanes;
}

const std::vector<Lanes>& Angles() {
  static const std::vector<Lanes> angles = MakeLanes(-20.0f, 20.0f, kBatch, 0.0f);
  return angles;
}
const std::vector<Lanes>& Ys() {
  static const std::vector<Lanes> ys = MakeLanes(-50.0f, 50.0f, kBatch, 0.25f);
  return ys;
}
const std::vector<Lanes>& Xs() {
  static const std::vector<Lanes> xs = MakeLanes(-30.0f, 30.0f, kBatch, -0.125f);
  return xs;
}

paQuat QuatAt(int i) {
  const float a = 0.01f * float(i * 13 % 311);
  const float s = std::sin(a);
  return {0.36f * s, 0.48f * s, 0.8f * s, std::cos(a)};
}

paMatrix MatrixAt(int i) {
  paMatrix m;
  paMatrixFromQuatTranslation(m, QuatAt(i), paVec3{float(i % 7), 2.0f, -float(i % 5)});
  m.m_rows[0] = m.m_rows[0] * (1.0f + 0.01f * float(i % 9));
  return m;
}

glm::mat4 ToGlm(const paMatrix& m) {
  glm::mat4 g;
  for (int i = 0; i < 4; ++i) g[i] = glm::vec4(m.m_rows[i].x, m.m_rows[i].y, m.m_rows[i].z, m.m_rows[i].w);
  return g;
}

glm::quat ToGlm(const paQuat& q) { return glm::quat(q.w, q.x, q.y, q.z); }

const std::vector<paMatrix>& Matrices() {
  static const std::vector<paMatrix> matrices = [] {
    std::vector<paMatrix> m(kBatch);
    for (int i = 0; i < kBatch; ++i) m[i] = MatrixAt(i);
    return m;
  }();
  return matrices;
}

const std::vector<glm::mat4>& GlmMatrices() {
  static const std::vector<glm::mat4> matrices = [] {
    std::vector<glm::mat4> m(kBatch);
    for (int i = 0; i < kBatch; ++i) m[i] = ToGlm(MatrixAt(i));
    return m;
  }();
  return matrices;
}

// ---------------------------------------------------------------------------
// Benchmarks

void EngineSinCos(benchmark::State& state) {
  const std::vector<Lanes>& angles = Angles();
  for (auto _ : state) {
    for (const Lanes& a : angles) {
      __m128 s, c;
      paVecSinCos(s, c, _mm_load_ps(a.v));
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  SetOps(state, kBatch);
}

void GlibcSinCos(benchmark::State& state) {
  const std::vector<Lanes>& angles = Angles();
  for (auto _ : state) {
    for (const Lanes& a : angles) {
      Lanes s, c;
      for (int j = 0; j < 4; ++j) {
        s.v[j] = sinf(a.v[j]);
        c.v[j] = cosf(a.v[j]);
      }
      benchmark::DoNotOptimize(s);
      benchmark::DoNotOptimize(c);
    }
  }
  SetOps(state, kBatch);
}

void EngineAtan2(benchmark::State& state) {
  const std::vector<Lanes>& ys = Ys();
  const std::vector<Lanes>& xs = Xs();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(paVecAtan2(_mm_load_ps(ys[i].v), _mm_load_ps(xs[i].v)));
  }
  SetOps(state, kBatch);
}

void GlibcAtan2(benchmark::State& state) {
  const std::vector<Lanes>& ys = Ys();
  const std::vector<Lanes>& xs = Xs();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      Lanes r;
      for (int j = 0; j < 4; ++j) r.v[j] = atan2f(ys[i].v[j], xs[i].v[j]);
      benchmark::DoNotOptimize(r);
    }
  }
  SetOps(state, kBatch);
}

void EngineMultiply(benchmark::State& state) {
  const std::vector<paMatrix>& m = Matrices();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      paMatrix out;
      m[(i + 1) % kBatch].Multiply(out, m[i]);
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

void GlmMultiply(benchmark::State& state) {
  const std::vector<glm::mat4>& m = GlmMatrices();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      glm::mat4 out = m[(i + 1) % kBatch] * m[i];
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

void EngineInverse(benchmark::State& state) {
  const std::vector<paMatrix>& m = Matrices();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      paMatrix out;
      paMatrix::Inverse(out, m[i]);
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

void GlmInverse(benchmark::State& state) {
  const std::vector<glm::mat4>& m = GlmMatrices();
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      glm::mat4 out = glm::inverse(m[i]);
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

void EngineSlerp(benchmark::State& state) {
  std::vector<paQuat> q(kBatch);
  for (int i = 0; i < kBatch; ++i) q[i] = QuatAt(i);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      paQuat out;
      paQuatSlerp(out, 0.001f * float(i), q[i], q[(i + 1) % kBatch], kSlerpLinearThreshold);
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

void GlmSlerp(benchmark::State& state) {
  std::vector<glm::quat> q(kBatch);
  for (int i = 0; i < kBatch; ++i) q[i] = ToGlm(QuatAt(i));
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) {
      glm::quat out = glm::slerp(q[i], q[(i + 1) % kBatch], 0.001f * float(i));
      benchmark::DoNotOptimize(out);
    }
  }
  SetOps(state, kBatch);
}

// ---------------------------------------------------------------------------
// Largest errors against double precision, measured once before the run.

struct Errors {
  double engine = 0.0;
  double peer = 0.0;
};

Errors SinCosErrors() {
  Errors e;
  for (int i = 0; i <= 400000; i += 4) {
    alignas(16) float a[4];
    for (int j = 0; j < 4; ++j) a[j] = -20.0f + 40.0f * float(i + j) / 400000.0f;
    __m128 s, c;
    paVecSinCos(s, c, _mm_load_ps(a));
    alignas(16) float es[4], ec[4];
    _mm_store_ps(es, s);
    _mm_store_ps(ec, c);
    for (int j = 0; j < 4; ++j) {
      const double rs = std::sin(double(a[j]));
      const double rc = std::cos(double(a[j]));
      e.engine = std::max({e.engine, std::fabs(es[j] - rs), std::fabs(ec[j] - rc)});
      e.peer = std::max({e.peer, std::fabs(sinf(a[j]) - rs), std::fabs(cosf(a[j]) - rc)});
    }
  }
  return e;
}

Errors Atan2Errors() {
  Errors e;
  for (int i = 0; i < 400000; i += 4) {
    alignas(16) float y[4], x[4], r[4];
    for (int j = 0; j < 4; ++j) {
      const double angle = -3.14159 + 6.28318 * double(i + j) / 400000.0;
      const float radius = 0.01f + float((i + j) % 101);
      y[j] = radius * float(std::sin(angle));
      x[j] = radius * float(std::cos(angle));
    }
    _mm_store_ps(r, paVecAtan2(_mm_load_ps(y), _mm_load_ps(x)));
    for (int j = 0; j < 4; ++j) {
      const double reference = std::atan2(double(y[j]), double(x[j]));
      e.engine = std::max(e.engine, std::fabs(r[j] - reference));
      e.peer = std::max(e.peer, std::fabs(atan2f(y[j], x[j]) - reference));
    }
  }
  return e;
}

// ---------------------------------------------------------------------------
// Reporting

struct Family {
  const char* name;
  const char* peer;
  void (*engine)(benchmark::State&);
  void (*other)(benchmark::State&);
};

const Family kFamilies[] = {
    {"sincos_x4", "glibc", EngineSinCos, GlibcSinCos},   {"atan2_x4", "glibc", EngineAtan2, GlibcAtan2},
    {"mat4_multiply", "glm", EngineMultiply, GlmMultiply}, {"mat4_inverse", "glm", EngineInverse, GlmInverse},
    {"quat_slerp", "glm", EngineSlerp, GlmSlerp},
};

void PrintSummary(const bench::CollectingReporter& reporter, const Errors& sinCos, const Errors& atan2) {
  std::printf("\n%-14s %6s %10s %10s %10s %14s %14s\n", "ns per op", "peer", "engine", "peer", "ratio",
              "max err engine", "max err peer");
  for (const Family& family : kFamilies) {
    const double engine = reporter.Get(std::string(family.name) + "/engine");
    const double peer = reporter.Get(std::string(family.name) + "/" + family.peer);
    std::printf("%-14s %6s", family.name, family.peer);
    bench::PrintCell(engine, 10);
    bench::PrintCell(peer, 10);
    bench::PrintCell(bench::Ratio(engine, peer), 10);
    const Errors* errors = family.engine == EngineSinCos ? &sinCos : family.engine == EngineAtan2 ? &atan2 : nullptr;
    if (errors) std::printf(" %14.2e %14.2e", errors->engine, errors->peer);
    std::printf("\n");
  }
  std::printf("(sin/cos errors over [-20, 20]; atan2 errors all round the circle, radii 0.01 to 100)\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const Errors sinCos = SinCosErrors();
  const Errors atan2 = Atan2Errors();
  Angles();
  Ys();
  Xs();
  Matrices();
  GlmMatrices();

  for (const Family& family : kFamilies) {
    benchmark::RegisterBenchmark((std::string(family.name) + "/engine").c_str(), family.engine)->MinTime(0.2);
    benchmark::RegisterBenchmark((std::string(family.name) + "/" + family.peer).c_str(), family.other)->MinTime(0.2);
  }

  bench::CollectingReporter reporter("per_op", 1e9);
  bench::RunBenchmarks(reporter);
  PrintSummary(reporter, sinCos, atan2);
  return 0;
}
