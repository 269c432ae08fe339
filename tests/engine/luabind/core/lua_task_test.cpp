#include <gtest/gtest.h>

#include "core_objects_fixture.h"
#include "engine/core/runtime/task.h"

namespace {

using TaskTest = CoreObjectsTest;

// An engine task whose destruction the test can see.
class CountedTask : public CDummyTask {
 public:
  explicit CountedTask(int* destroyed) : CDummyTask(ETaskStatus::Busy, 0), m_destroyed(destroyed) {}
  ~CountedTask() override { ++*m_destroyed; }

 private:
  int* m_destroyed;
};

TEST_F(TaskTest, DummyTasksReportStatusAndError) {
  ExpectTexts({
      {"return ETaskStatus.Count .. tostring(ETaskStatus.DefaultValue)", "5idle"},
      {"local t = CDummyTask(ETaskStatus.error, 7) return tostring(t:getLastError())", "API_CALL_FAILURE 0x00000000"},
      {"local t = CDummyTask(ETaskStatus.success, 0) t:setLastError(CErrorInfo.FromErrorCode(0x20003)) "
       "return tostring(t:getLastError())",
       "SUCCESS 0x00000000"},
      {"local t = CDummyTask(ETaskStatus.busy, 0) t:setLastError(CErrorInfo.FromErrorCode(0x20003)) "
       "return t:getLastError().errorString",
       "NETWORK_UNAVAILABLE"},
      {"local t = CDummyTask(ETaskStatus.busy, 0) "
       "return tostring(t:cancel()) .. tostring(t:getStatus()) .. tostring(t:getLastError())",
       "truecancelledCANCELLED 0x00000000"},
      {"local t = CDummyTask(ETaskStatus.idle, 0) return t:getStatus() == ETaskStatus.idle", "true"},
      {"local t = CDummyTask(ETaskStatus.busy, 0) t:dispose() return tostring(t:getStatus())", "busy"},
      {"local t = CDummyTask(ETaskStatus.busy, 0) return t == t", "true"},
  });
  // isComplete and update follow the status only.
  const char* statuses[] = {"idle", "busy", "error", "success", "cancelled"};
  const char* finished[] = {"false", "false", "true", "true", "true"};
  for (int i = 0; i < 5; ++i) {
    const std::string chunk = std::string("local t = CDummyTask(ETaskStatus.busy, 0) t:update(1) t:setStatus(ETaskStatus.") +
                              statuses[i] + ") return tostring(t:isComplete()) .. tostring(t:update(Time.FromSeconds(2)))";
    EXPECT_EQ(Eval(chunk), std::string(finished[i]) + finished[i]) << chunk;
  }
}

TEST_F(TaskTest, EngineTasksLiveUntilDisposed) {
  int destroyed = 0;
  auto* task = new CountedTask(&destroyed);
  SetGlobalObject("t", *paLua::GetTaskRecord(), task);
  EXPECT_EQ(Eval("return tostring(t:getStatus()) .. tostring(t:isComplete())"), "busyfalse");
  EXPECT_TRUE(Runs("local alias = t alias = nil"));
  FullGc();
  EXPECT_EQ(destroyed, 0);
  EXPECT_TRUE(Runs("t:dispose() t:dispose()"));
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(Fails("t:update(0)", "CTask"));
  Run("t = nil");
  FullGc();
  EXPECT_EQ(destroyed, 1);

  // Collection alone never destroys a handed-over task.
  CountedTask kept(&destroyed);
  SetGlobalObject("k", *paLua::GetTaskRecord(), &kept);
  Run("k = nil");
  FullGc();
  EXPECT_EQ(destroyed, 1);
}

TEST_F(TaskTest, BadArgumentsRaise) {
  ExpectErrors({
      {"CDummyTask(3, 0)", "ETaskStatus"},
      {"CDummyTask(ETaskStatus.busy)", "number expected"},
      {"CDummyTask(ETaskStatus.busy, 1e12)", "expected an integer"},
      {"CDummyTask(ETaskStatus.busy, 0):setStatus(2)", "ETaskStatus"},
      {"CDummyTask(ETaskStatus.busy, 0):setLastError(CUuidGenerator.invalidID())", "CErrorInfo"},
      {"CDummyTask(ETaskStatus.busy, 0):update('soon')", "Time"},
      {"CTask()", "attempt to call"},
      {"CDummyTask.setStatus(CDataBuffer(1), ETaskStatus.busy)", "CDummyTask"},
  });
}

}  // namespace
