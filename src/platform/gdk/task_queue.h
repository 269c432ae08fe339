#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdk/result.h"

// Task queues as the game development kit's runtime offers them: two ports,
// one for work and one for completions, each dispatched on the thread pool,
// by hand, or at once on submission. The platform services (installation
// monitors, system dialogs) post their callbacks to a queue the caller owns;
// the caller's thread runs the completions when it dispatches them.
//
//   TaskQueueHandle queue = nullptr;
//   CreateTaskQueue(TaskQueueMode::ThreadPool, TaskQueueMode::Manual, &queue);
//   SubmitTaskQueueWork(queue, context, &Work, &Completion);   // an asynchronous call
//   while (DispatchTaskQueue(queue, TaskQueuePort::Completion, 0)) {}  // once a frame
//   CloseTaskQueue(queue);
//
// This stand-in starts no threads, so everything is deterministic: work of a
// thread-pool port runs when the queue's owner (or a test) dispatches the
// completion port, as if the pool had finished it by then, and posts its
// completion in the same order. A test may also run the pool's work itself
// with DispatchTaskQueue(queue, TaskQueuePort::Work, 0). A callback may
// submit further callbacks to the queue it runs on.
namespace platform::gdk {

struct TaskQueue;
using TaskQueueHandle = TaskQueue*;

enum class TaskQueuePort : uint8_t { Work = 0, Completion = 1 };

enum class TaskQueueMode : uint8_t {
  // Callbacks wait for a dispatch of their port.
  Manual = 0,
  // Callbacks run on the thread pool (here: at the next dispatch, see above).
  ThreadPool = 1,
  // Callbacks run inside the submission.
  Immediate = 2,
};

// A callback of a port. `cancelled` is set when the queue closed before the
// callback could run: it must then only release what its context holds.
using TaskQueueCallback = void (*)(void* context, bool cancelled);

// A new queue with one reference. kInvalidArgument for a null out pointer or
// a mode out of range.
Result CreateTaskQueue(TaskQueueMode workMode, TaskQueueMode completionMode, TaskQueueHandle* queue);

// A further reference to the queue, for a service that posts to it while the
// owner may close its own reference first. Close every reference once.
TaskQueueHandle DuplicateTaskQueueHandle(TaskQueueHandle queue);

// Drops one reference. With the last one, every callback still waiting runs
// with `cancelled` set (work first, then completions), and the queue is
// freed. Null is ignored.
void CloseTaskQueue(TaskQueueHandle queue);

// Posts one callback to a port. kInvalidArgument for a null queue or
// callback.
Result SubmitTaskQueueCallback(TaskQueueHandle queue, TaskQueuePort port, void* context, TaskQueueCallback callback);

// An asynchronous call: `work` runs on the work port, then `completion` is
// posted to the completion port (with the work's `cancelled` flag when the
// queue closed first, in which case `work` runs cancelled too). Either
// callback may be null.
Result SubmitTaskQueueWork(TaskQueueHandle queue, void* context, TaskQueueCallback work, TaskQueueCallback completion);

// Runs the first callback waiting on the port and answers true, or answers
// false when none waits. Dispatching the completion port first runs the
// waiting work of a thread-pool work port. Never blocks: the time-out is
// accepted for the runtime's signature and ignored, since no other thread
// can add a callback meanwhile.
bool DispatchTaskQueue(TaskQueueHandle queue, TaskQueuePort port, uint32_t timeoutMilliseconds);

// How many callbacks wait on the port (0 for a null queue).
size_t PendingTaskQueueCallbacks(TaskQueueHandle queue, TaskQueuePort port);

}  // namespace platform::gdk
