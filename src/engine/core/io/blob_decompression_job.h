#pragma once

#include <cstdint>

#include "engine/core/jobs/job.h"

class paScope;

// The job that decodes one Zstandard frame into a destination:
//   input 0  = {frame size, frame};
//   input 1  = {size, address of a 32-bit atomic counter, or null};
//   input 2  = {4, address of a 32-bit atomic failed flag} (optional);
//   output 0 = {output length, destination}.
// The frame is decoded into a 256 KiB block of the job's scope and copied
// out. Exactly the output length is taken off a non-null counter, whatever
// the frame produced, so that a counter shared by several jobs reaches 0
// only once every one of them has written its bytes. A frame that fails or
// produces another length than the output length sets the failed flag
// (before the counter moves); bytes it did not produce are written as zeros,
// never as whatever the scratch block held.
void paBlobDecompression_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                              uint32_t outputCount);
extern const paJobDescriptor g_paBlobDecompressionJobDescriptor;

// Copies the output length from input 0 to output 0. When input 0 holds
// fewer bytes, only those are copied and the rest of the output is zeroed.
void paBlobMemcpy_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                       uint32_t outputCount);
extern const paJobDescriptor g_paBlobMemcpyJobDescriptor;

// The scratch block a frame is decoded into: the most output one piece holds.
inline constexpr uint32_t kBlobDecodeBlockBytes = 0x40000;
