#include "engine/core/runtime/thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Records what happens on each thread, in order.
class RecordingObserver : public paThreadObserver {
 public:
  void OnThreadBegin() override { Record("begin"); }
  void OnThreadEnd() override { Record("end"); }
  void Record(const std::string& event) {
    std::lock_guard guard(m_lock);
    m_events.push_back(event);
  }
  std::vector<std::string> Events() {
    std::lock_guard guard(m_lock);
    return m_events;
  }

 private:
  std::mutex m_lock;
  std::vector<std::string> m_events;
};

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { paThreadObserver::Install(&m_observer); }
  void TearDown() override { paThreadObserver::Install(nullptr); }
  RecordingObserver m_observer;
};

struct RunRecord {
  RecordingObserver* observer;
  char name[32];
  uint32_t id;
};

void RecordRun(void* argument) {
  auto* run = static_cast<RunRecord*>(argument);
  platform::GetCurrentThreadName(run->name, sizeof(run->name));
  run->id = platform::GetCurrentThreadId();
  run->observer->Record("routine");
}

TEST_F(ThreadTest, StartsNamedRunsBetweenTheObserverCallsAndJoins) {
  RunRecord run{&m_observer, {}, 0};
  auto* thread = new paThread(RecordRun, "InitThread", 512 * 1024, &run);
  EXPECT_EQ(thread->GetState(), paThreadState::Created);
  EXPECT_FALSE(thread->HasHandle());

  EXPECT_EQ(thread->Start(), 1);
  EXPECT_TRUE(thread->HasHandle());
  const uint32_t id = thread->GetThreadId();
  EXPECT_NE(id, 0u);
  thread->Join();

  EXPECT_EQ(thread->GetState(), paThreadState::Finished);
  EXPECT_FALSE(thread->HasHandle());
  EXPECT_EQ(thread->GetThreadId(), 0u);
  EXPECT_EQ(run.id, id);
  EXPECT_STREQ(run.name, "InitThread");
  EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"begin", "routine", "end"}));
  paThread::Delete(thread);
}

void ReturnAtOnce(void*) {}

TEST_F(ThreadTest, ARoutineThatReturnsAtOnceStillCallsBothObserverOperations) {
  paThread thread(ReturnAtOnce, "quick", 0);
  thread.Start();
  thread.Join();
  EXPECT_EQ(m_observer.Events(), (std::vector<std::string>{"begin", "end"}));
}

TEST_F(ThreadTest, JoiningANeverStartedOrAlreadyJoinedThreadReturnsAtOnce) {
  paThread never(ReturnAtOnce, "never", 0);
  never.Join();
  EXPECT_EQ(never.GetState(), paThreadState::Created);

  paThread twice(ReturnAtOnce, "twice", 0);
  twice.Start();
  twice.Join();
  twice.Join();
  EXPECT_EQ(twice.GetState(), paThreadState::Finished);
}

TEST_F(ThreadTest, ADescriptorIsReusedAfterAJoin) {
  RunRecord run{&m_observer, {}, 0};
  paThread thread(RecordRun, "again", 64 * 1024, &run);
  for (int i = 0; i < 2; ++i) {
    thread.Start();
    thread.Join();
  }
  EXPECT_EQ(m_observer.Events().size(), 6u);
}

TEST(ThreadWithoutObserver, RunsWithNoObserverInstalled) {
  paThreadObserver::Install(nullptr);
  paThread thread(ReturnAtOnce, "alone", 0);
  thread.Start();
  thread.Join();
  EXPECT_EQ(thread.GetState(), paThreadState::Finished);
}

}  // namespace
