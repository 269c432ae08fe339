#include "engine/core/io/blob_decompression_job.h"

#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

#include <atomic>
#include <cstring>

#include "engine/core/fatal_error.h"
#include "engine/core/runtime/scope.h"

void paBlobDecompression_job_(paScope* scope, paJob*, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                              uint32_t outputCount) {
  if (inputCount < 1 || outputCount < 1) paFatalStop();

  // The decoder's state lives in the job's scope too, so decoding takes
  // nothing from the C heap.
  const size_t contextBytes = ZSTD_estimateDCtxSize();
  ZSTD_DCtx* context = ZSTD_initStaticDCtx(scope->Alloc(contextBytes), contextBytes);
  auto* block = static_cast<uint8_t*>(scope->Alloc(kBlobDecodeBlockBytes));

  size_t decoded = 0;
  bool failed = true;
  if (context) {
    const size_t result =
        ZSTD_decompressDCtx(context, block, kBlobDecodeBlockBytes, inputs[0].pointer, inputs[0].size);
    if (!ZSTD_isError(result)) {
      decoded = result;
      failed = false;
    }
  }

  // Only decoded bytes are copied; the rest of the destination is zeroed
  // rather than filled from scratch memory (or from past the block's end).
  auto* destination = static_cast<uint8_t*>(outputs[0].pointer);
  const size_t wanted = outputs[0].size;
  const size_t copied = decoded < wanted ? decoded : wanted;
  if (copied != 0) memcpy(destination, block, copied);
  if (wanted > copied) memset(destination + copied, 0, wanted - copied);
  if (decoded != wanted) failed = true;

  if (failed && inputCount > 2 && inputs[2].pointer) {
    static_cast<std::atomic<int32_t>*>(inputs[2].pointer)->store(1, std::memory_order_release);
  }
  if (inputCount > 1 && inputs[1].pointer) {
    static_cast<std::atomic<int32_t>*>(inputs[1].pointer)->fetch_sub(static_cast<int32_t>(wanted),
                                                                      std::memory_order_acq_rel);
  }
}

void paBlobMemcpy_job_(paScope*, paJob*, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                       uint32_t outputCount) {
  if (inputCount < 1 || outputCount < 1) paFatalStop();
  auto* destination = static_cast<uint8_t*>(outputs[0].pointer);
  const uint32_t wanted = outputs[0].size;
  const uint32_t copied = inputs[0].size < wanted ? inputs[0].size : wanted;
  if (copied != 0) memcpy(destination, inputs[0].pointer, copied);
  if (wanted > copied) memset(destination + copied, 0, wanted - copied);
}

constinit const paJobDescriptor g_paBlobDecompressionJobDescriptor{&paBlobDecompression_job_,
                                                                   "paBlobDecompression_job_"};
[[maybe_unused]] static const paJobRegistration g_paBlobDecompressionJobRegistration{
    g_paBlobDecompressionJobDescriptor};

constinit const paJobDescriptor g_paBlobMemcpyJobDescriptor{&paBlobMemcpy_job_, "paBlobMemcpy_job_"};
[[maybe_unused]] static const paJobRegistration g_paBlobMemcpyJobRegistration{g_paBlobMemcpyJobDescriptor};
