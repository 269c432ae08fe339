#pragma once

#include <cstdint>

// The main thread's system id, recorded by the application shell at the
// start of its initialisation. Waits for jobs compare against it: only the
// main thread runs queued jobs while it waits. 0 (no thread) until recorded.
void paSetMainThreadId(uint32_t threadId);
uint32_t paGetMainThreadId();
// Whether the calling thread is the recorded main thread.
bool paIsMainThread();
