#pragma once

#include "engine/core/io/mem_pack_reader.h"
#include "engine/core/jobs/job_pool.h"
#include "engine/core/jobs/job_registry.h"
#include "engine/core/runtime/main_thread.h"
#include "platform/windows/thread.h"

// The paged reader of memory packs with its two page buffers over a job pool
// of one worker, made once per fuzz run and kept to its end (the fuzzer
// never tears it down). This thread is the main thread, which helps the
// decompression jobs while it waits.
struct paMemPackFuzzReader {
  paMemPackFuzzReader() {
    paSetMainThreadId(platform::GetCurrentThreadId());
    paJobRegistry::Build();
    pool = new paJobPool(1);
    first = new paMemPackPage(pool);
    second = new paMemPackPage(pool);
    reader = new paMemPackReader(first, second);
  }
  paJobPool* pool;
  paMemPackPage* first;
  paMemPackPage* second;
  paMemPackReader* reader;
};
