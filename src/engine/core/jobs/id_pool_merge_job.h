#pragma once

#include <cstdint>

#include "engine/core/jobs/job.h"

class paScope;

// "paIdPoolMerge_job_": merges identifier pools (paIdMap blocks).
//   input 0   the base pool        output 0   the destination pool
//   inputs 1 .. 8   sources merged in order (later ones ignored)
// The destination takes a copy of the base (when they are different blocks),
// then every source record: a later source wins over an earlier one and over
// the base for the same identifier.
//
// A block is taken when its header is consistent and its slot covers it, or
// when its slot is exactly the 144-byte header: that is how an alias input
// ("addIdPoolAliasInput") names a whole pool. Anything else (a block that is
// not a pool, sources of another element size, a base of another layout than
// the destination, more identifiers than the destination's capacity) refuses
// the whole merge before a byte is written, so the destination stays as it was.
inline constexpr int32_t kIdPoolMergeMaxSources = 8;

void paIdPoolMerge_job_(paScope* scope, paJob* job, paJobSlot* inputs, uint32_t inputCount, paJobSlot* outputs,
                        uint32_t outputCount);

// The registered descriptor of the job.
const paJobDescriptor& paGetIdPoolMergeJobDescriptor();
