#pragma once

#include <cstdint>

#include "platform/gdk/result.h"
#include "platform/gdk/task_queue.h"

// Asynchronous calls of the runtime's services (privileges, the text-entry
// dialog): the caller fills a block with its task queue, a context and a
// completion routine, and hands it to a service's ...Async call. The call's
// work runs on the queue's work port; the completion routine runs when the
// caller dispatches the queue's completion port, on the caller's thread.
//
//   AsyncBlock block;
//   block.queue = queue;                       // work: thread pool, completions: manual
//   block.context = this;
//   block.callback = &OnDone;                  // reads the result through the service
//   ShowTextEntryAsync(&block, ...);
//   ... DispatchTaskQueue(queue, TaskQueuePort::Completion, 0) once a frame ...
//
//   void OnDone(AsyncBlock* block) {
//     if (GetAsyncStatus(block, false) == kOk) ...   // then the service's ...Result
//   }
//
// The block must live until its completion has run or its queue is closed:
// closing the queue drops a completion that has not run, and the routine is
// then never called, so an owner that closes its queue before it goes is
// never reached afterwards. A service's result can be read only inside the
// completion routine.
namespace platform::gdk {

struct AsyncBlock;
using AsyncCompletionRoutine = void (*)(AsyncBlock* block);

struct AsyncBlock {
  TaskQueueHandle queue = nullptr;
  void* context = nullptr;
  AsyncCompletionRoutine callback = nullptr;
  // The runtime's own: the call's status and which call this is.
  Result status = kOk;
  uint64_t callId = 0;
};

// The call's status without waiting: kPending until its completion runs,
// then its result (kAborted when it was cancelled). A wait is not offered:
// the stand-in has no other thread that could finish the call meanwhile, so
// `wait` is ignored. kInvalidArgument for a null block.
Result GetAsyncStatus(const AsyncBlock* block, bool wait);

// Asks the call to end: its completion still runs at the next dispatch,
// with status kAborted and no result. kInvalidArgument for a null block;
// a call that is not in flight is left alone (kOk).
Result CancelAsync(AsyncBlock* block);

}  // namespace platform::gdk
