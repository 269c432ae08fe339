#include "engine/core/bytes/compression.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "engine/core/fatal_error.h"
#include "engine/core/jobs/job_manager.h"
#include "engine/core/jobs/job_pool.h"

namespace {

constexpr int kLevel = 9;
// zlib wants a readable address even for no bytes.
const Bytef kNoBytes[1] = {0};

const Bytef* SourceBytes(const paDataBuffer& source) {
  return source.GetData() ? source.GetData() : kNoBytes;
}

// Each worker computes into a buffer of its own, so that a source and a
// target that are the same buffer never overlap while zlib runs.
bool Finish(bool ok, paDataBuffer& result, paDataBuffer& out) {
  if (ok) {
    out.MoveAssign(result);
  } else {
    out.Clear();
  }
  return ok;
}

// Takes a block of n bytes the heap may not be able to serve; answers false
// and notes it when it cannot.
bool TryAllocate(paDataBuffer& buffer, uint32_t n, bool* outOfMemory) {
  if (buffer.TryAllocate(n)) return true;
  if (outOfMemory) *outOfMemory = true;
  return false;
}

}  // namespace

namespace CMinizHelper {

bool Compress(const paDataBuffer& source, paDataBuffer& out, bool* outOfMemory) {
  paDataBuffer result;
  const uLong bound = compressBound(source.GetSize());
  if (bound > std::numeric_limits<uint32_t>::max()) return Finish(false, result, out);
  if (!TryAllocate(result, static_cast<uint32_t>(bound), outOfMemory)) return Finish(false, result, out);
  uLongf length = bound;
  const bool ok = compress2(result.GetData(), &length, SourceBytes(source), source.GetSize(), kLevel) == Z_OK;
  if (ok) result.Assign(result.GetData(), static_cast<uint32_t>(length));
  return Finish(ok, result, out);
}

bool Uncompress(const paDataBuffer& source, uint32_t size, paDataBuffer& out, bool* outOfMemory) {
  paDataBuffer result;
  if (!TryAllocate(result, size, outOfMemory)) return Finish(false, result, out);
  Bytef spare = 0;
  Bytef* target = size != 0 ? result.GetData() : &spare;
  uLongf length = size;
  const bool ok = uncompress(target, &length, SourceBytes(source), source.GetSize()) == Z_OK;
  if (ok) result.Assign(result.GetData(), static_cast<uint32_t>(length));
  return Finish(ok, result, out);
}

bool UncompressUnsized(const paDataBuffer& source, paDataBuffer& out, bool* outOfMemory) {
  paDataBuffer result;
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  if (inflateInit(&stream) != Z_OK) return Finish(false, result, out);

  constexpr uint32_t kMaxBytes = std::numeric_limits<uint32_t>::max();
  uint64_t capacity = static_cast<uint64_t>(source.GetSize()) * 4;
  if (capacity < 1024) capacity = 1024;
  if (capacity > kMaxBytes) capacity = kMaxBytes;
  if (!TryAllocate(result, static_cast<uint32_t>(capacity), outOfMemory)) {
    inflateEnd(&stream);
    return Finish(false, result, out);
  }

  stream.next_in = const_cast<Bytef*>(SourceBytes(source));
  stream.avail_in = source.GetSize();
  uint32_t produced = 0;
  bool ok = false;
  for (;;) {
    stream.next_out = result.GetData() + produced;
    stream.avail_out = result.GetSize() - produced;
    const int status = inflate(&stream, Z_NO_FLUSH);
    produced = result.GetSize() - stream.avail_out;
    if (status == Z_STREAM_END) {
      ok = true;
      break;
    }
    // More room helps only when zlib stopped for lack of it.
    if ((status != Z_OK && status != Z_BUF_ERROR) || stream.avail_out != 0) break;
    if (result.GetSize() == kMaxBytes) break;
    const uint64_t grown = static_cast<uint64_t>(result.GetSize()) * 2;
    // A stream that claims more than the heap holds (a decompression bomb)
    // ends here as a failure.
    paDataBuffer larger;
    if (!TryAllocate(larger, static_cast<uint32_t>(grown > kMaxBytes ? kMaxBytes : grown), outOfMemory)) break;
    memcpy(larger.GetData(), result.GetData(), produced);
    result.MoveAssign(larger);
  }
  inflateEnd(&stream);
  if (ok) result.Assign(result.GetData(), produced);
  return Finish(ok, result, out);
}

}  // namespace CMinizHelper

void MinizHelper_job_(paScope*, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                      uint32_t outputCount) {
  if (inputCount < 1 || outputCount < 1) paFatalStop();
  const auto* source = static_cast<const paDataBuffer*>(inputs[0].pointer);
  auto* target = static_cast<paDataBuffer*>(outputs[0].pointer);

  bool ok;
  bool outOfMemory = false;
  if (job->params[0] != 0) {
    const auto size = static_cast<int64_t>(job->params[1]);
    if (size < 0) {
      ok = CMinizHelper::UncompressUnsized(*source, *target, &outOfMemory);
    } else if (size > std::numeric_limits<uint32_t>::max()) {
      target->Clear();
      ok = false;
    } else {
      ok = CMinizHelper::Uncompress(*source, static_cast<uint32_t>(size), *target, &outOfMemory);
    }
  } else {
    ok = CMinizHelper::Compress(*source, *target, &outOfMemory);
  }
  if (outputCount > 1 && outputs[1].pointer && outputs[1].size >= sizeof(int32_t)) {
    *static_cast<int32_t*>(outputs[1].pointer) = ok ? 1 : (outOfMemory ? CMinizCompressionTask::kOutOfMemory : 0);
  }
}

namespace {

// Input 0 and output 0 are buffers; output 1, when there, an int32 flag.
constexpr paJobSlotRule kMinizInputs[] = {{paJobSlotKind::DataBuffer, sizeof(paDataBuffer), false}};
constexpr paJobSlotRule kMinizOutputs[] = {{paJobSlotKind::DataBuffer, sizeof(paDataBuffer), false},
                                           {paJobSlotKind::Bytes, sizeof(int32_t), true}};
constexpr paJobLayout kMinizLayout{kMinizInputs, 1, kMinizOutputs, 2};

}  // namespace

constinit const paJobDescriptor g_paMinizHelperJobDescriptor{&MinizHelper_job_, "MinizHelper_job_", &kMinizLayout};
[[maybe_unused]] static const paJobRegistration g_paMinizHelperJobRegistration{g_paMinizHelperJobDescriptor};

CMinizCompressionTask::CMinizCompressionTask(paJobPool& pool, paDataBuffer& source, EMinizOperation operation,
                                             int64_t size)
    : m_queue(pool.GetQueue()), m_pool(&pool), m_job(pool.AllocJob("CMinizCompressionTask")) {
  m_input.TakeOwnership(source);
  m_job->BindDescriptor(g_paMinizHelperJobDescriptor);
  m_job->AddParam(static_cast<uint64_t>(static_cast<int32_t>(operation)));
  m_job->AddParam(static_cast<uint64_t>(size < 0 ? kNoSize : size));
  m_job->AddInput(&m_input, sizeof(paDataBuffer));
  m_job->AddOutput(&m_output, sizeof(paDataBuffer));
  m_job->AddOutput(&m_result, sizeof(m_result));
}

CMinizCompressionTask::~CMinizCompressionTask() { WaitForTask(); }

void CMinizCompressionTask::Execute() {
  paJobManager* manager = m_pool->GetManager();
  if (!m_job || !m_queue || !manager) return;
  m_result = -1;
  manager->PushJob(*m_queue, m_job, 0);
}

bool CMinizCompressionTask::IsComplete() const { return !m_job || m_job->GetCompletion() != paJob::kQueued; }

void CMinizCompressionTask::WaitForTask() {
  if (!m_job) return;
  m_pool->WaitForJob(m_job);
  m_pool->WaitAndFreeJob(m_job);
  m_job = nullptr;
}
