#include "platform/gdk/task_queue.h"

#include <deque>
#include <mutex>

namespace platform::gdk {

namespace {

// One waiting callback. A work item of an asynchronous call also carries the
// completion it posts once it has run.
struct QueuedCallback {
  void* context;
  TaskQueueCallback callback;
  TaskQueueCallback completion;
};

}  // namespace

struct TaskQueue {
  TaskQueueMode modes[2];
  std::mutex mutex;
  std::deque<QueuedCallback> ports[2];
  int32_t references = 1;
  // Set when the last reference goes: submissions fail from then on.
  bool closing = false;
};

namespace {

std::deque<QueuedCallback>& PortOf(TaskQueue& queue, TaskQueuePort port) {
  return queue.ports[static_cast<size_t>(port)];
}

bool ValidMode(TaskQueueMode mode) { return static_cast<uint8_t>(mode) <= static_cast<uint8_t>(TaskQueueMode::Immediate); }

Result Post(TaskQueue& queue, TaskQueuePort port, const QueuedCallback& item);

// Runs one callback of the work port: the work, then its completion's post.
void RunWork(TaskQueue& queue, const QueuedCallback& item) {
  if (item.callback) item.callback(item.context, false);
  if (item.completion) {
    // A queue closed by the work itself cancels the completion.
    if (!Succeeded(Post(queue, TaskQueuePort::Completion, {item.context, item.completion, nullptr}))) {
      item.completion(item.context, true);
    }
  }
}

void Run(TaskQueue& queue, TaskQueuePort port, const QueuedCallback& item) {
  if (port == TaskQueuePort::Work) {
    RunWork(queue, item);
  } else if (item.callback) {
    item.callback(item.context, false);
  }
}

Result Post(TaskQueue& queue, TaskQueuePort port, const QueuedCallback& item) {
  {
    std::lock_guard<std::mutex> lock(queue.mutex);
    if (queue.closing) return kFailed;
    if (queue.modes[static_cast<size_t>(port)] != TaskQueueMode::Immediate) {
      PortOf(queue, port).push_back(item);
      return kOk;
    }
  }
  Run(queue, port, item);
  return kOk;
}

bool PopFront(TaskQueue& queue, TaskQueuePort port, QueuedCallback* item) {
  std::lock_guard<std::mutex> lock(queue.mutex);
  std::deque<QueuedCallback>& waiting = PortOf(queue, port);
  if (waiting.empty()) return false;
  *item = waiting.front();
  waiting.pop_front();
  return true;
}

// Runs what waits on the port with `cancelled` set, until nothing waits.
void CancelPort(TaskQueue& queue, TaskQueuePort port) {
  QueuedCallback item;
  while (PopFront(queue, port, &item)) {
    if (item.callback) item.callback(item.context, true);
    if (item.completion) item.completion(item.context, true);
  }
}

}  // namespace

Result CreateTaskQueue(TaskQueueMode workMode, TaskQueueMode completionMode, TaskQueueHandle* queue) {
  if (!queue) return kInvalidArgument;
  *queue = nullptr;
  if (!ValidMode(workMode) || !ValidMode(completionMode)) return kInvalidArgument;
  TaskQueue* created = new TaskQueue;
  created->modes[static_cast<size_t>(TaskQueuePort::Work)] = workMode;
  created->modes[static_cast<size_t>(TaskQueuePort::Completion)] = completionMode;
  *queue = created;
  return kOk;
}

TaskQueueHandle DuplicateTaskQueueHandle(TaskQueueHandle queue) {
  if (!queue) return nullptr;
  std::lock_guard<std::mutex> lock(queue->mutex);
  ++queue->references;
  return queue;
}

void CloseTaskQueue(TaskQueueHandle queue) {
  if (!queue) return;
  {
    std::lock_guard<std::mutex> lock(queue->mutex);
    if (--queue->references > 0) return;
    queue->closing = true;
  }
  CancelPort(*queue, TaskQueuePort::Work);
  CancelPort(*queue, TaskQueuePort::Completion);
  delete queue;
}

Result SubmitTaskQueueCallback(TaskQueueHandle queue, TaskQueuePort port, void* context, TaskQueueCallback callback) {
  if (!queue || !callback || static_cast<uint8_t>(port) > 1) return kInvalidArgument;
  return Post(*queue, port, {context, callback, nullptr});
}

Result SubmitTaskQueueWork(TaskQueueHandle queue, void* context, TaskQueueCallback work, TaskQueueCallback completion) {
  if (!queue) return kInvalidArgument;
  return Post(*queue, TaskQueuePort::Work, {context, work, completion});
}

bool DispatchTaskQueue(TaskQueueHandle queue, TaskQueuePort port, uint32_t /*timeoutMilliseconds*/) {
  if (!queue || static_cast<uint8_t>(port) > 1) return false;
  // A callback may close the owner's reference; the queue stays until this
  // dispatch is done with it.
  DuplicateTaskQueueHandle(queue);
  if (port == TaskQueuePort::Completion) {
    bool poolWork = false;
    {
      std::lock_guard<std::mutex> lock(queue->mutex);
      poolWork = queue->modes[static_cast<size_t>(TaskQueuePort::Work)] == TaskQueueMode::ThreadPool;
    }
    QueuedCallback work;
    while (poolWork && PopFront(*queue, TaskQueuePort::Work, &work)) RunWork(*queue, work);
  }
  QueuedCallback item;
  const bool found = PopFront(*queue, port, &item);
  if (found) Run(*queue, port, item);
  CloseTaskQueue(queue);
  return found;
}

size_t PendingTaskQueueCallbacks(TaskQueueHandle queue, TaskQueuePort port) {
  if (!queue || static_cast<uint8_t>(port) > 1) return 0;
  std::lock_guard<std::mutex> lock(queue->mutex);
  return PortOf(*queue, port).size();
}

}  // namespace platform::gdk
