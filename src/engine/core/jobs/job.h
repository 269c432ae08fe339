#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/core/jobs/job_registration.h"

// One input or output of a job: a byte count and the address of the data.
struct paJobSlot {
  uint32_t size;
  void* pointer;
};

// A job record. The records of the pool and of a batch lie one after another.
struct paJob {
  static constexpr int32_t kMaxParams = 4;
  static constexpr int32_t kMaxInputs = 96;
  static constexpr int32_t kMaxOutputs = 12;

  // The completion word: allocated and not queued, queued or running, done.
  static constexpr int32_t kAllocated = 2;
  static constexpr int32_t kQueued = 0;
  static constexpr int32_t kDone = 0x30;
  // A record back in the pool; not a state scripts or jobs ever see, it lets
  // the pool refuse a record freed twice.
  static constexpr int32_t kFree = 0x46524545;

  paJobFunction entry;
  const char* name;
  uint64_t params[kMaxParams];
  paJobSlot inputs[kMaxInputs];
  paJobSlot outputs[kMaxOutputs];
  uint8_t paramCount;
  uint8_t inputCount;
  uint8_t outputCount;
  std::atomic<int32_t> completion;

  // Looks `name` up among the registered jobs and copies its function and
  // name into the record, with no parameters. A name that is not registered
  // leaves the record unbound (a pushed unbound record runs nothing) and
  // answers false.
  [[nodiscard]] bool Bind(const char* name);
  void BindDescriptor(const paJobDescriptor& descriptor);
  // The slot layout that the bound job's registered descriptor states; null
  // for an unbound record or a job that states none.
  const paJobLayout* GetLayout() const;

  // The appenders answer the new slot's index. Going past a record's slots,
  // or naming a slot outside them, stops the program.
  int32_t AddInput(const void* pointer, uint32_t size);
  int32_t AddOutput(void* pointer, uint32_t size);
  int32_t ReserveInput(uint32_t size) { return AddInput(nullptr, size); }
  int32_t ReserveOutput(uint32_t size) { return AddOutput(nullptr, size); }
  // Replaces the pointer of an input; its size stays.
  void SetInput(int32_t index, const void* pointer);
  int32_t AddParam(uint64_t value);
  int32_t AddParamPointer(const void* pointer) { return AddParam(reinterpret_cast<uintptr_t>(pointer)); }
  void SetParam(int32_t index, uint64_t value);

  int32_t GetCompletion() const { return completion.load(std::memory_order_acquire); }
  bool IsDone() const { return GetCompletion() == kDone; }
};

static_assert(sizeof(paJobSlot) == 16, "a slot is a size and a pointer");
static_assert(offsetof(paJob, params) == 16, "function and name come first");
static_assert(offsetof(paJob, completion) % 4 == 0, "the completion word is atomic");

// A batch: a header followed directly by its records, in one 16-aligned block.
struct paJobBatch {
  int32_t count;
  // What the pool's in-flight count gets back when the batch is freed.
  int32_t inFlight;

  paJob* GetRecords() { return reinterpret_cast<paJob*>(this + 1); }
  // Record `index` (from 0); an index outside the batch stops the program.
  paJob* GetJob(int32_t index);
};

static_assert(sizeof(paJobBatch) % alignof(paJob) == 0, "the records follow the header directly");
