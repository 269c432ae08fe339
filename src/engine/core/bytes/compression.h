#pragma once

#include <cstdint>

#include "engine/core/bytes/data_buffer.h"
#include "engine/core/jobs/job.h"

class paJobPool;
class paScope;
struct paJobQueue;

// zlib-format compression of data buffers (level 9, 15-bit window), at once on
// the calling thread (CMinizHelper) or as a job (CMinizCompressionTask).

enum class EMinizOperation : int32_t {
  Compress = 0,
  Decompress = 1,
  Count = 2,
  DefaultValue = Compress,
};

// One-shot compression on the calling thread. Each answers false on failure
// and leaves `out` empty (no data, sizes 0, not owned); on success `out` owns
// a new block holding the result, with size and capacity the result length.
//
// The sizes of these blocks come from scripts and from the data itself (a
// small stream may claim gigabytes), so they are try allocations: a block
// the heap cannot serve is a failure, reported through `outOfMemory` when
// given, never the out-of-memory stop.
namespace CMinizHelper {

// The block is sized by zlib's bound for the input, so even a tiny or
// incompressible input always fits.
[[nodiscard]] bool Compress(const paDataBuffer& source, paDataBuffer& out, bool* outOfMemory = nullptr);
// Decompresses into a block of `size` bytes. A stream that needs more room
// than `size`, or is not a valid zlib stream, fails; a stream that ends
// early gives the shorter length.
[[nodiscard]] bool Uncompress(const paDataBuffer& source, uint32_t size, paDataBuffer& out, bool* outOfMemory = nullptr);
// Decompresses a stream of unknown length, growing the block as needed.
[[nodiscard]] bool UncompressUnsized(const paDataBuffer& source, paDataBuffer& out, bool* outOfMemory = nullptr);

}  // namespace CMinizHelper

// The job that compresses or decompresses input 0's buffer into output 0's.
// Params: 0 the operation, 1 the decompressed size (-1: none given). An
// optional output 1 points at an int32 that receives 1 on success, 0 on
// failure and 2 when the result did not fit in the heap. Its descriptor
// states that layout, so a script binding the job by name is checked against
// it.
void MinizHelper_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                      uint32_t outputCount);
extern const paJobDescriptor g_paMinizHelperJobDescriptor;

// A compression or decompression run as one job of a job pool. The task
// takes over the source buffer's block at construction; the job is pushed by
// Execute, and the result is read once the task is complete.
class CMinizCompressionTask {
 public:
  static constexpr int64_t kNoSize = -1;

  // Takes over `source`'s block (the source is left empty) and lays out the
  // job; the job is not pushed. A decompression made without a size grows
  // its output to whatever the stream holds.
  CMinizCompressionTask(paJobPool& pool, paDataBuffer& source, EMinizOperation operation, int64_t size = kNoSize);
  // Waits for and frees the job when the task still holds one; the buffers
  // free their own blocks.
  ~CMinizCompressionTask();
  CMinizCompressionTask(const CMinizCompressionTask&) = delete;
  CMinizCompressionTask& operator=(const CMinizCompressionTask&) = delete;

  // Pushes the job to the queue under tag 0. Nothing when the task no longer
  // holds a job.
  void Execute();
  // True unless the job is queued or running.
  bool IsComplete() const;
  // Waits for the job and gives its record back; the task then holds none.
  void WaitForTask();
  void Dispose() { WaitForTask(); }

  // The output, by reference: empty until the job has run.
  paDataBuffer& GetBuffer() { return m_output; }
  // A new buffer holding a copy of the output's bytes.
  paDataBuffer CopyBuffer() const { return m_output; }
  // Whether the job ran and succeeded. Read only once the task is complete.
  bool Succeeded() const { return m_result == 1; }
  // Whether the job failed because the heap could not serve its result.
  bool RanOutOfMemory() const { return m_result == kOutOfMemory; }

  static constexpr int32_t kOutOfMemory = 2;

  paJob* GetJob() const { return m_job; }
  const paDataBuffer& GetInput() const { return m_input; }

 private:
  paJobQueue* m_queue;
  paJobPool* m_pool;
  paJob* m_job;
  paDataBuffer m_input;
  paDataBuffer m_output;
  // Written by the job before its completion word; -1 until it has run.
  int32_t m_result = -1;
};
