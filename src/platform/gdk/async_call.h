#pragma once

#include <string>

#include "platform/gdk/async.h"

// The runtime's side of an asynchronous call, shared by its services. The
// stand-in decides a call's outcome when it starts (from what the tests
// scripted), so a call is its outcome and, for dialogs that answer with a
// text, that text, delivered when the caller dispatches its queue.
namespace platform::gdk::async_call {

enum class Kind : uint8_t { Privilege = 0, TextEntry = 1 };

// Starts a call on the block's queue that completes with `outcome` (and
// `text`). kInvalidArgument for a null block or a block without a queue;
// the queue's own refusal otherwise.
Result Begin(AsyncBlock* block, Kind kind, Result outcome, std::string text);

// The outcome and text of the block's call while its completion routine
// runs. False for a block whose call is not completing now, or of another
// kind.
bool ReadCompleting(const AsyncBlock* block, Kind kind, Result* outcome, std::string* text);

// Calls started whose completion has not run or been dropped yet.
int32_t InFlightCount();

}  // namespace platform::gdk::async_call
