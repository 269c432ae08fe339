#include "engine/save/save_job.h"

#include <gtest/gtest.h>

#include <atomic>

#include "save_job_test_support.h"

namespace {

// A thread job whose body waits for the test's word and then leaves the
// error it was given.
class GatedJob final : public paSaveThreadJob {
 public:
  GatedJob(const paSaveJobSetup& setup, bool recordsCancel, paErrorInfo result = {})
      : paSaveThreadJob(setup, "GatedJob", ETaskStatus::Idle, recordsCancel), m_result(result) {}
  ~GatedJob() override { JoinThread(); }

  bool OutlivesTask() const override { return false; }

  void Open() { m_gate.store(true); }
  int32_t Runs() const { return m_runs.load(); }
  int32_t Successes() const { return m_successes; }

 private:
  void Run() override {
    ++m_runs;
    while (!m_gate.load()) platform::Sleep(1);
    m_lastError = m_result;
  }
  void OnSucceeded() override { ++m_successes; }

  paErrorInfo m_result;
  std::atomic<bool> m_gate{false};
  std::atomic<int32_t> m_runs{0};
  int32_t m_successes = 0;
};

bool UpdateUntilFinal(paSaveJob& job) {
  for (int32_t i = 0; i < 10000; ++i) {
    if (job.Update(paTime{})) return true;
    platform::Sleep(1);
  }
  return false;
}

TEST(SaveThreadJobTest, TheThreadComesOnTheFirstUpdateAfterStartAndItsErrorSettlesTheStatus) {
  struct Case {
    paErrorInfo result;
    ETaskStatus status;
  };
  const Case cases[] = {
      {{}, ETaskStatus::Success},
      {paErrorInfo::FromErrorCode(EErrorCode::CANCELLED), ETaskStatus::Cancelled},
      {paErrorInfo::FromErrorCode(EErrorCode::SAVE_DISK_FULL, 112), ETaskStatus::Error},
  };
  for (const Case& c : cases) {
    paTestSaveJobSetup setup;
    GatedJob job(setup.setup, false, c.result);
    EXPECT_FALSE(job.Update(paTime{}));  // not started: nothing happens
    EXPECT_FALSE(job.HasThread());
    job.Start();
    EXPECT_EQ(job.GetStatus(), ETaskStatus::Busy);
    EXPECT_FALSE(job.Update(paTime{}));
    EXPECT_TRUE(job.HasThread());
    job.Open();
    ASSERT_TRUE(UpdateUntilFinal(job));
    EXPECT_EQ(job.GetStatus(), c.status);
    EXPECT_EQ(job.GetLastError(), c.result);
    EXPECT_EQ(job.Successes(), c.status == ETaskStatus::Success ? 1 : 0);
    // A finished job keeps its end.
    EXPECT_TRUE(job.Cancel());
    EXPECT_EQ(job.GetStatus(), c.status);
  }
}

TEST(SaveThreadJobTest, ACancelBeforeTheThreadEndsTheJobAndItNeverRuns) {
  paTestSaveJobSetup setup;
  GatedJob job(setup.setup, true);
  job.Start();
  EXPECT_TRUE(job.Cancel());
  EXPECT_EQ(job.GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(job.GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
  EXPECT_TRUE(job.Update(paTime{}));
  EXPECT_FALSE(job.HasThread());
  EXPECT_EQ(job.Runs(), 0);
}

TEST(SaveThreadJobTest, ACancelWhileTheThreadRunsLetsTheWorkFinish) {
  for (const bool recordsCancel : {true, false}) {
    paTestSaveJobSetup setup;
    GatedJob job(setup.setup, recordsCancel);
    job.Start();
    EXPECT_FALSE(job.Update(paTime{}));
    EXPECT_FALSE(job.Cancel());
    job.Open();
    ASSERT_TRUE(UpdateUntilFinal(job));
    EXPECT_EQ(job.Runs(), 1);
    // Save and load jobs turn the success into cancelled; the others ignore
    // the request.
    EXPECT_EQ(job.GetStatus(), recordsCancel ? ETaskStatus::Cancelled : ETaskStatus::Success);
    EXPECT_EQ(job.Successes(), recordsCancel ? 0 : 1);
  }
}

TEST(SaveThreadJobTest, DestroyingAJobWaitsForItsThread) {
  paTestSaveJobSetup setup;
  auto* job = new GatedJob(setup.setup, false);
  job->Start();
  EXPECT_FALSE(job->Update(paTime{}));
  job->Open();
  delete job;  // joins; the sanitizers catch a thread left touching the job
}

}  // namespace
