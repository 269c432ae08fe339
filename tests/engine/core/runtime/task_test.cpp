#include <gtest/gtest.h>

#include "engine/core/runtime/task.h"

TEST(Task, FinishedExactlyForErrorSuccessAndCancelled) {
  const struct {
    ETaskStatus status;
    bool finished;
  } cases[] = {{ETaskStatus::Idle, false},
               {ETaskStatus::Busy, false},
               {ETaskStatus::Error, true},
               {ETaskStatus::Success, true},
               {ETaskStatus::Cancelled, true}};
  for (const auto& c : cases) {
    CDummyTask task(c.status, 7);
    EXPECT_EQ(task.IsComplete(), c.finished) << static_cast<int>(c.status);
    EXPECT_EQ(task.Update(paTime::Zero()), c.finished) << "the default update only looks";
    EXPECT_EQ(task.GetStatus(), c.status);
  }
}

TEST(Task, DummyReportsItsStoredErrorOnlyWhileNeitherSucceededNorCancelled) {
  CDummyTask task(ETaskStatus::Error, 7);
  EXPECT_EQ(task.GetLastError(), CErrorInfo::FromErrorCode(EErrorCode::API_CALL_FAILURE));

  const CErrorInfo stored = CErrorInfo::FromErrorCode(EErrorCode::SAVE_NO_FILE, 2);
  task.SetLastError(stored);
  EXPECT_EQ(task.GetLastError(), stored);
  task.SetStatus(ETaskStatus::Success);
  EXPECT_EQ(task.GetLastError(), CErrorInfo{});
  task.SetStatus(ETaskStatus::Busy);
  EXPECT_EQ(task.GetLastError(), stored);

  EXPECT_TRUE(task.Cancel());
  EXPECT_EQ(task.GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(task.GetCode(), 0);
  EXPECT_EQ(task.GetLastError(), CErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
  EXPECT_TRUE(task.IsComplete());
}
