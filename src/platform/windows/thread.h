#pragma once

#include <cstddef>
#include <cstdint>

// System threads as the engine expects them: created suspended with a chosen
// stack reservation, started by an explicit resume, waited for by handle.
namespace platform {

using ThreadRoutine = uint32_t (*)(void* argument);

// An opaque handle; kNoThread when there is none.
using ThreadHandle = intptr_t;
inline constexpr ThreadHandle kNoThread = -1;

// Linux allows 15 bytes of thread name plus the terminating zero.
inline constexpr size_t kMaxThreadNameBytes = 15;

// Creates a thread that will run `routine(argument)` once resumed, with at
// least `stackReservation` bytes of stack (0: the system default). Stores the
// system's id of the new thread in `threadId`. Returns kNoThread on failure.
ThreadHandle CreateSuspendedThread(ThreadRoutine routine, void* argument,
                                   size_t stackReservation, uint32_t* threadId);

// Lets a suspended thread run. Returns the suspend count it had (1 for a
// thread that was suspended, 0 for one already running), or -1 for a handle
// that is not a thread.
int32_t ResumeThread(ThreadHandle handle);

// Waits without a time limit for the thread to end, then closes the handle.
void WaitForThreadAndClose(ThreadHandle handle);

// Names the calling thread. Longer names keep their first 15 bytes, cut at a
// whole UTF-8 character.
void SetCurrentThreadName(const char* name);

// Copies the calling thread's name into `buffer` (at least 16 bytes).
void GetCurrentThreadName(char* buffer, size_t capacity);

// The system's id of the calling thread.
uint32_t GetCurrentThreadId();

// Suspends the calling thread for at least `milliseconds`; 0 gives up the
// rest of its time slice.
void Sleep(uint32_t milliseconds);

}  // namespace platform
