#include "platform/gdk/task_queue.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform::gdk;

namespace {

// Appends what ran, in order, to one log: "<name>" or "<name>!" when
// cancelled.
struct Step {
  std::string* log;
  const char* name;
};

void Record(void* context, bool cancelled) {
  const Step* step = static_cast<const Step*>(context);
  *step->log += step->name;
  if (cancelled) *step->log += "!";
  *step->log += " ";
}

struct QueueOwner {
  TaskQueueHandle queue = nullptr;
  QueueOwner(TaskQueueMode work, TaskQueueMode completion) { EXPECT_EQ(CreateTaskQueue(work, completion, &queue), kOk); }
  ~QueueOwner() { CloseTaskQueue(queue); }
};

}  // namespace

TEST(GdkTaskQueue, PoolWorkRunsOnTheCompletionDispatchAndPostsItsCompletionsInOrder) {
  QueueOwner owner(TaskQueueMode::ThreadPool, TaskQueueMode::Manual);
  std::string log;
  Step work1{&log, "w1"}, done1{&log, "c1"}, work2{&log, "w2"}, notice{&log, "n"};
  // A call's work and completion share one context.
  struct Call {
    Step work, completion;
  };
  auto callWork = [](void* c, bool x) { Record(&static_cast<Call*>(c)->work, x); };
  auto callDone = [](void* c, bool x) { Record(&static_cast<Call*>(c)->completion, x); };
  Call first{work1, done1}, second{work2, {&log, "c2"}};

  ASSERT_EQ(SubmitTaskQueueWork(owner.queue, &first, callWork, callDone), kOk);
  ASSERT_EQ(SubmitTaskQueueCallback(owner.queue, TaskQueuePort::Completion, &notice, &Record), kOk);
  ASSERT_EQ(SubmitTaskQueueWork(owner.queue, &second, callWork, callDone), kOk);
  EXPECT_EQ(log, "") << "nothing runs before a dispatch";
  EXPECT_EQ(PendingTaskQueueCallbacks(owner.queue, TaskQueuePort::Work), 2u);

  int dispatched = 0;
  while (DispatchTaskQueue(owner.queue, TaskQueuePort::Completion, 0)) ++dispatched;
  EXPECT_EQ(dispatched, 3);
  EXPECT_EQ(log, "w1 w2 n c1 c2 ");
  EXPECT_FALSE(DispatchTaskQueue(owner.queue, TaskQueuePort::Completion, 0));
}

TEST(GdkTaskQueue, ManualWorkWaitsForItsOwnPortAndImmediateRunsInTheSubmission) {
  std::string log;
  Step a{&log, "a"}, b{&log, "b"};
  {
    QueueOwner manual(TaskQueueMode::Manual, TaskQueueMode::Manual);
    ASSERT_EQ(SubmitTaskQueueCallback(manual.queue, TaskQueuePort::Work, &a, &Record), kOk);
    EXPECT_FALSE(DispatchTaskQueue(manual.queue, TaskQueuePort::Completion, 0));
    EXPECT_TRUE(DispatchTaskQueue(manual.queue, TaskQueuePort::Work, 0));
    EXPECT_EQ(log, "a ");
  }
  QueueOwner immediate(TaskQueueMode::Immediate, TaskQueueMode::Immediate);
  ASSERT_EQ(SubmitTaskQueueCallback(immediate.queue, TaskQueuePort::Completion, &b, &Record), kOk);
  EXPECT_EQ(log, "a b ");
}

TEST(GdkTaskQueue, ClosingTheLastReferenceCancelsWhatWaitsAndRefusesNewWork) {
  std::string log;
  Step work{&log, "w"}, done{&log, "c"}, late{&log, "late"};
  TaskQueueHandle queue = nullptr;
  ASSERT_EQ(CreateTaskQueue(TaskQueueMode::ThreadPool, TaskQueueMode::Manual, &queue), kOk);
  ASSERT_EQ(SubmitTaskQueueCallback(queue, TaskQueuePort::Work, &work, &Record), kOk);
  ASSERT_EQ(SubmitTaskQueueCallback(queue, TaskQueuePort::Completion, &done, &Record), kOk);

  TaskQueueHandle service = DuplicateTaskQueueHandle(queue);
  CloseTaskQueue(queue);
  EXPECT_EQ(log, "") << "a second reference keeps the queue";
  EXPECT_EQ(SubmitTaskQueueCallback(service, TaskQueuePort::Completion, &late, &Record), kOk);
  CloseTaskQueue(service);
  EXPECT_EQ(log, "w! c! late! ");
}

namespace {

struct Chain {
  TaskQueueHandle queue = nullptr;
  std::string log;
};

void ChainLast(void* context, bool cancelled) { static_cast<Chain*>(context)->log += cancelled ? "last! " : "last "; }

// Submits the next callback, then lets go of the owner's reference while
// its own dispatch still runs.
void ChainFirst(void* context, bool) {
  Chain* chain = static_cast<Chain*>(context);
  chain->log += "first ";
  EXPECT_EQ(SubmitTaskQueueCallback(chain->queue, TaskQueuePort::Completion, chain, &ChainLast), kOk);
  CloseTaskQueue(chain->queue);
}

}  // namespace

TEST(GdkTaskQueue, ACallbackMaySubmitAndMayCloseTheOwnersReference) {
  Chain chain;
  ASSERT_EQ(CreateTaskQueue(TaskQueueMode::ThreadPool, TaskQueueMode::Manual, &chain.queue), kOk);
  ASSERT_EQ(SubmitTaskQueueCallback(chain.queue, TaskQueuePort::Completion, &chain, &ChainFirst), kOk);
  EXPECT_TRUE(DispatchTaskQueue(chain.queue, TaskQueuePort::Completion, 0));
  // The dispatch held the queue until it was done; the callback still
  // waiting was then cancelled with the last reference.
  EXPECT_EQ(chain.log, "first last! ");
}

TEST(GdkTaskQueue, RefusesBadArguments) {
  TaskQueueHandle queue = reinterpret_cast<TaskQueueHandle>(1);
  EXPECT_EQ(CreateTaskQueue(static_cast<TaskQueueMode>(7), TaskQueueMode::Manual, &queue), kInvalidArgument);
  EXPECT_EQ(queue, nullptr);
  EXPECT_EQ(CreateTaskQueue(TaskQueueMode::Manual, TaskQueueMode::Manual, nullptr), kInvalidArgument);
  EXPECT_EQ(SubmitTaskQueueCallback(nullptr, TaskQueuePort::Work, nullptr, &Record), kInvalidArgument);
  EXPECT_FALSE(DispatchTaskQueue(nullptr, TaskQueuePort::Completion, 0));
}
