#include "engine/save/save_task.h"

#include "engine/save/save_queue.h"

paSaveTask::~paSaveTask() {
  if (!m_queue) return;
  paSaveQueue& queue = *m_queue;
  const int32_t index = queue.FindTask(this);
  if (index < 0) return;
  paSaveJob* job = queue.At(index).job;
  if (!job) {
    queue.RemoveAt(index);
  } else if (job->OutlivesTask()) {
    // A job that has not started is cancelled now and removed unrun when it
    // reaches the front; one whose thread runs completes its file work.
    (void)job->Cancel();
    queue.DetachTask(index);
  } else {
    // The job uses the caller's memory: it must not run on without its task.
    (void)job->Cancel();
    queue.DestroyJobAt(index);
  }
}

bool paSaveTask::Cancel() {
  if (!m_queue) return true;
  paSaveQueue& queue = *m_queue;
  const int32_t index = queue.FindTask(this);
  if (index < 0) return true;
  const paSaveQueueSlot& slot = queue.At(index);
  if (!slot.job || slot.uncancellable) return true;
  const bool ended = slot.job->Cancel();
  queue.ReportToTask(index);
  if (ended) queue.DestroyJobAt(index);
  return ended;
}
