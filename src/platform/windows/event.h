#pragma once

#include <cstdint>

// Event objects as the engine expects them: auto-reset events release one
// waiter per signal and reset themselves as it leaves; manual-reset events stay
// signalled, releasing every waiter, until reset. A thread may wait for one
// event or for the first of several, with a time-out in milliseconds.
namespace platform {

struct Event;
using EventHandle = Event*;

// Wait results: the index of the event that ended the wait (from
// kWaitObject0), the time-out, or a failure (bad arguments).
inline constexpr uint32_t kWaitObject0 = 0;
inline constexpr uint32_t kWaitTimeout = 0x102;
inline constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;
// A time-out that never ends.
inline constexpr uint32_t kInfinite = 0xFFFFFFFFu;
// The most events one wait may name.
inline constexpr uint32_t kMaxWaitEvents = 64;

// A new event, signalled from the start when `initialState` is set. Never
// null: running out of memory stops the program before this returns.
EventHandle CreateEvent(bool manualReset, bool initialState);

// Destroys the event. No thread may be waiting on it or signal it any more.
// Null is ignored.
void CloseEvent(EventHandle event);

// Signals the event: an auto-reset event wakes one waiter (which resets it),
// or stays signalled until the next wait when no one waits; a manual-reset
// event wakes every waiter and stays signalled. Returns false for null.
bool SetEvent(EventHandle event);

// Clears the signal. Returns false for null.
bool ResetEvent(EventHandle event);

// Waits until the event is signalled or `timeoutMilliseconds` have passed
// (0 tests and returns at once; kInfinite waits for ever). Returns
// kWaitObject0, kWaitTimeout, or kWaitFailed for null.
uint32_t WaitForEvent(EventHandle event, uint32_t timeoutMilliseconds);

// Waits until any of `count` events (1 to kMaxWaitEvents) is signalled and
// returns kWaitObject0 + the index of the one that ended the wait; when
// several are signalled, the lowest index wins and only that one is reset.
// Returns kWaitTimeout after the time-out, or kWaitFailed for a count out of
// range or a null event.
uint32_t WaitForAnyEvent(const EventHandle* events, uint32_t count, uint32_t timeoutMilliseconds);

}  // namespace platform
