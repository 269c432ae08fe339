// The windows-store back end: its requests as jobs in the platform UI queue,
// answered by the platform stand-in that the tests script.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/assets/dialogs/platform_ui_job_queue.h"
#include "engine/assets/dialogs/platform_ui_jobs.h"
#include "engine/assets/dialogs/system_dialog_service_windows_store.h"
#include "engine/assets/platform/test_game_constants.h"
#include "engine/zedazi/user_manager.h"
#include "platform/gdk/async_call.h"
#include "platform/gdk/system_ui_control.h"
#include "platform/gdk/user.h"

namespace {

namespace control = platform::gdk::system_ui_control;
using platform::gdk::kAborted;
using platform::gdk::kFailed;

constexpr uint64_t kPlayer = 7;

int32_t Code(EErrorCode code) { return paErrorCodeValue(code); }

class WindowsStoreDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control::Reset();
    control::AddUser(kPlayer);
    m_pad = CInputControllerInfo::MakeEmpty();
    m_pad.type = EDeviceType::Pad;
    m_pad.controllerIndex = 0;
    m_pad.xbsxId = kPlayer;
    m_service = std::make_unique<CSystemDialogServiceWindowsStore>(m_constants, nullptr);
  }
  void TearDown() override {
    m_service.reset();
    EXPECT_EQ(control::OpenUserHandleCount(), 0) << "every duplicated user handle is closed";
    EXPECT_EQ(platform::gdk::async_call::InFlightCount(), 0) << "every platform call completed or was dropped";
  }

  std::unique_ptr<CTask> TextEntry(char* result, uint32_t maxLength, const char* defaultText = "Ana",
                                   bool password = false, bool numeric = false) {
    return std::unique_ptr<CTask>(
        m_service->ShowTextEntry(m_pad, "Name", "Your player's name", defaultText, result, maxLength, password,
                                 numeric));
  }
  // Updates until the task ends (a few frames at most).
  void Settle(const CTask& task) {
    for (int i = 0; i < 5 && !task.IsComplete(); ++i) m_service->Update(paTime{});
  }

  paTestGameConstants m_constants;
  CInputControllerInfo m_pad{};
  CUserManager m_users;
  std::unique_ptr<CSystemDialogServiceWindowsStore> m_service;
};

TEST_F(WindowsStoreDialogsTest, PrivilegeRequestsEndByTheUsersAnswer) {
  const struct {
    const char* name;
    control::PrivilegeAnswer answer;
    uint64_t user;
    ETaskStatus status;
    paErrorInfo error;
  } cases[] = {
      {"granted", control::PrivilegeAnswer::Granted, kPlayer, ETaskStatus::Success, {}},
      {"refused", control::PrivilegeAnswer::Refused, kPlayer, ETaskStatus::Error,
       paErrorInfo::FromErrorCode(EErrorCode::NO_PRIVILEGE)},
      {"start refused", control::PrivilegeAnswer::StartRefused, kPlayer, ETaskStatus::Error,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), kFailed}},
      {"no platform user", control::PrivilegeAnswer::Granted, 0, ETaskStatus::Error,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), platform::gdk::kInvalidArgument}},
      {"unknown user", control::PrivilegeAnswer::Granted, 99, ETaskStatus::Error,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), platform::gdk::kUserNotFound}},
  };
  for (const auto& c : cases) {
    for (const uint32_t privilege : {247u, 254u}) {
      SCOPED_TRACE(std::string(c.name) + " " + std::to_string(privilege));
      control::ScriptNextPrivilege(c.answer);
      CInputControllerInfo pad = m_pad;
      pad.xbsxId = c.user;
      std::unique_ptr<CTask> task(privilege == 247 ? m_service->ShowUGCRestrictionDialog(pad)
                                                   : m_service->ShowUpgradeAccountDialog(pad, m_users));
      ASSERT_NE(task, nullptr);
      EXPECT_EQ(task->GetStatus(), ETaskStatus::Busy);
      Settle(*task);
      EXPECT_EQ(task->GetStatus(), c.status);
      EXPECT_EQ(task->GetLastError(), c.error);
      if (c.user == kPlayer && c.answer != control::PrivilegeAnswer::StartRefused) {
        EXPECT_EQ(control::LastPrivilegeRequest().privilege, privilege);
        EXPECT_EQ(control::LastPrivilegeRequest().localUserId, kPlayer);
      }
      m_service->Update(paTime{});
      EXPECT_FALSE(m_service->HasAsyncJobInProgress());
    }
  }
}

TEST_F(WindowsStoreDialogsTest, TextEntryEndsByTheUsersAnswer) {
  const struct {
    const char* name;
    control::TextEntryAnswer answer;
    const char* typed;
    ETaskStatus status;
    paErrorInfo error;
    const char* written;
  } cases[] = {
      {"typed", control::TextEntryAnswer::Typed, "Beatriz", ETaskStatus::Success, {}, "Beatriz"},
      {"dismissed", control::TextEntryAnswer::Dismissed, "", ETaskStatus::Cancelled,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), kAborted}, "untouched"},
      {"failed", control::TextEntryAnswer::Failed, "", ETaskStatus::Error,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), kFailed}, "untouched"},
      {"start refused", control::TextEntryAnswer::StartRefused, "", ETaskStatus::Error,
       paErrorInfo{Code(EErrorCode::API_CALL_UNKNOWN_FAILURE), kFailed}, "untouched"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control::ScriptNextTextEntry(c.answer, c.typed);
    char result[17] = "untouched";
    std::unique_ptr<CTask> task = TextEntry(result, 16);
    ASSERT_NE(task, nullptr);
    Settle(*task);
    EXPECT_EQ(task->GetStatus(), c.status);
    EXPECT_EQ(task->GetLastError(), c.error);
    EXPECT_STREQ(result, c.written);
  }
}

TEST_F(WindowsStoreDialogsTest, TextEntryAsksWithTheCallersTextsScopeAndLength) {
  const struct {
    bool password;
    bool numeric;
    uint32_t scope;
  } cases[] = {{true, true, 31}, {false, true, 29}, {false, false, 40}};
  for (const auto& c : cases) {
    char result[9] = {};
    std::unique_ptr<CTask> task = TextEntry(result, 8, "Ana", c.password, c.numeric);
    Settle(*task);
    const control::TextEntryRequest asked = control::LastTextEntryRequest();
    EXPECT_EQ(asked.inputScope, c.scope);
    EXPECT_EQ(asked.title, "Name");
    EXPECT_EQ(asked.description, "Your player's name");
    EXPECT_EQ(asked.defaultText, "Ana");
    EXPECT_EQ(asked.maxTextLength, 8u);
  }
}

// The dialog limits characters, not bytes: a text that does not fit the
// caller's buffer is cut before the character that would overrun it.
TEST_F(WindowsStoreDialogsTest, TypedTextIsCutToTheBufferAtAWholeCharacter) {
  control::ScriptNextTextEntry(control::TextEntryAnswer::Typed, "ab\xC3\xA9\xC3\xA9");  // "abéé", 6 bytes
  char result[8];
  memset(result, 'x', sizeof(result));
  std::unique_ptr<CTask> task = TextEntry(result, 5);
  Settle(*task);
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Success);
  EXPECT_STREQ(result, "ab\xC3\xA9");
  EXPECT_EQ(result[5], 'x') << "nothing is written past the maximum length and its zero";
}

TEST_F(WindowsStoreDialogsTest, TextEntryWithoutABufferGivesNoTask) {
  char result[4] = {};
  EXPECT_EQ(TextEntry(nullptr, 3), nullptr);
  EXPECT_EQ(TextEntry(result, 0), nullptr);
  EXPECT_FALSE(m_service->HasAsyncJobInProgress());
}

TEST_F(WindowsStoreDialogsTest, RequestsRunOneAtATimeInOrder) {
  control::ScriptNextPrivilege(control::PrivilegeAnswer::Granted);
  std::unique_ptr<CTask> first(m_service->ShowUGCRestrictionDialog(m_pad));
  std::unique_ptr<CTask> second(m_service->ShowUpgradeAccountDialog(m_pad, m_users));
  EXPECT_EQ(control::PrivilegeRequestCount(), 0) << "nothing starts before an update";

  m_service->Update(paTime{});  // the first starts
  EXPECT_EQ(control::PrivilegeRequestCount(), 1);
  EXPECT_EQ(control::LastPrivilegeRequest().privilege, 247u);

  control::ScriptNextPrivilege(control::PrivilegeAnswer::Granted);
  m_service->Update(paTime{});  // the first ends and the second starts
  EXPECT_EQ(first->GetStatus(), ETaskStatus::Success);
  EXPECT_EQ(second->GetStatus(), ETaskStatus::Busy);
  EXPECT_EQ(control::PrivilegeRequestCount(), 2);
  EXPECT_EQ(control::LastPrivilegeRequest().privilege, 254u);

  EXPECT_TRUE(m_service->HasAsyncJobInProgress());
  m_service->Update(paTime{});
  EXPECT_EQ(second->GetStatus(), ETaskStatus::Success);
  EXPECT_FALSE(m_service->HasAsyncJobInProgress());
}

TEST_F(WindowsStoreDialogsTest, AStartRefusedAtOnceStaysQueuedUntilTheNextUpdate) {
  control::ScriptNextPrivilege(control::PrivilegeAnswer::StartRefused);
  std::unique_ptr<CTask> task(m_service->ShowUGCRestrictionDialog(m_pad));
  m_service->Update(paTime{});
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Busy) << "the task hears of the end when the queue removes the job";
  EXPECT_TRUE(m_service->HasAsyncJobInProgress());
  m_service->Update(paTime{});
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Error);
  EXPECT_FALSE(m_service->HasAsyncJobInProgress());
}

TEST_F(WindowsStoreDialogsTest, CancellingATextEntryThroughItsTask) {
  control::ScriptNextTextEntry(control::TextEntryAnswer::Typed, "late");
  char result[9] = "before";
  std::unique_ptr<CTask> running = TextEntry(result, 8);
  std::unique_ptr<CTask> waiting = TextEntry(result, 8);
  m_service->Update(paTime{});  // the first one's dialog is up

  EXPECT_TRUE(running->Cancel());
  EXPECT_EQ(running->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(running->GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
  EXPECT_STREQ(paErrorInfo::FromErrorCode(EErrorCode::CANCELLED).ErrorName().c_str(), "CANCELLED");
  EXPECT_TRUE(waiting->Cancel()) << "a job that has not started cancels too";
  EXPECT_EQ(waiting->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_FALSE(m_service->HasAsyncJobInProgress());

  // The dropped dialog's answer never arrives anywhere.
  m_service->Update(paTime{});
  EXPECT_STREQ(result, "before");
  EXPECT_TRUE(running->Cancel()) << "a task whose request is gone answers true";
}

// The running job's completion is on its way when the caller drops the task:
// the job is destroyed with its task queue, and the completion is dropped
// with the queue instead of reaching the freed job (the sanitizer build
// would see it).
TEST_F(WindowsStoreDialogsTest, ACompletionForADestroyedJobTouchesNothing) {
  control::ScriptNextTextEntry(control::TextEntryAnswer::Typed, "Zoe");
  char result[9] = "before";
  std::unique_ptr<CTask> task = TextEntry(result, 8);
  m_service->Update(paTime{});
  ASSERT_EQ(platform::gdk::async_call::InFlightCount(), 1);
  task.reset();
  EXPECT_EQ(platform::gdk::async_call::InFlightCount(), 0);
  EXPECT_FALSE(m_service->HasAsyncJobInProgress());
  m_service->Update(paTime{});
  EXPECT_STREQ(result, "before");
}

TEST_F(WindowsStoreDialogsTest, ANinthOutstandingRequestGetsNoTask) {
  std::unique_ptr<CTask> tasks[paPlatformUIJobQueue::kCapacity];
  for (auto& task : tasks) {
    task.reset(m_service->ShowUGCRestrictionDialog(m_pad));
    ASSERT_NE(task, nullptr);
  }
  EXPECT_EQ(m_service->ShowUGCRestrictionDialog(m_pad), nullptr);
  char result[4] = {};
  EXPECT_EQ(TextEntry(result, 3), nullptr);
  EXPECT_EQ(m_service->GetQueue().GetCount(), paPlatformUIJobQueue::kCapacity);
  tasks[3].reset();
  std::unique_ptr<CTask> again(m_service->ShowUGCRestrictionDialog(m_pad));
  EXPECT_NE(again, nullptr) << "a freed place takes a request again";
}

TEST_F(WindowsStoreDialogsTest, DestroyingTheServiceCancelsAndDetachesItsTasks) {
  std::unique_ptr<CTask> running(m_service->ShowUGCRestrictionDialog(m_pad));
  std::unique_ptr<CTask> waiting(m_service->ShowUpgradeAccountDialog(m_pad, m_users));
  m_service->Update(paTime{});
  m_service.reset();
  for (CTask* task : {running.get(), waiting.get()}) {
    EXPECT_EQ(task->GetStatus(), ETaskStatus::Cancelled);
    EXPECT_EQ(task->GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
    EXPECT_TRUE(task->Cancel());
  }
  // The tasks outlive the service; deleting them reaches nothing.
}

// A job that never agrees to cancel does not hold the queue's destruction
// for ever.
class StubbornJob final : public paPlatformUIJob {
 public:
  explicit StubbornJob(int32_t* refusals) : m_refusals(refusals) {}
  void Start() override { m_status = ETaskStatus::Busy; }
  bool Cancel() override {
    ++*m_refusals;
    return false;
  }

 private:
  void OnCompleted() override {}
  int32_t* m_refusals;
};

TEST_F(WindowsStoreDialogsTest, DrainingGivesUpOnAJobThatNeverAgrees) {
  int32_t refusals = 0;
  std::unique_ptr<CTask> task;
  {
    paPlatformUIJobQueue queue(m_constants, nullptr);
    task.reset(queue.Push(new StubbornJob(&refusals)));
    queue.Update();
    EXPECT_FALSE(task->Cancel()) << "the job refuses, and stays";
    EXPECT_EQ(queue.GetCount(), 1);
  }
  EXPECT_EQ(refusals, 1 + paPlatformUIJobQueue::kDrainRoundLimit);
  EXPECT_FALSE(static_cast<paPlatformUITask*>(task.get())->IsQueued());
  EXPECT_EQ(task->GetStatus(), ETaskStatus::Cancelled);
  EXPECT_EQ(task->GetLastError(), paErrorInfo::FromErrorCode(EErrorCode::CANCELLED));
}

TEST(TextEntryDefaultTextTest, CopiesAtMost2048BytesOfWholeCharacters) {
  const std::string exact(2048, 'a');
  const std::string overlong = std::string(2047, 'a') + "\xC3\xA9";  // 2049 bytes, the last character two long
  const std::string longer = std::string(2046, 'a') + "\xE2\x82\xAC" + "tail";  // a 3-byte character over the edge
  const struct {
    const std::string* text;
    size_t copied;
  } cases[] = {{&exact, 2048}, {&overlong, 2047}, {&longer, 2046}};
  for (const auto& c : cases) {
    char buffer[kTextEntryDefaultTextCapacity];
    memset(buffer, 'x', sizeof(buffer));
    paCopyTextEntryDefaultText(c.text->c_str(), buffer);
    EXPECT_EQ(strlen(buffer), c.copied);
    EXPECT_EQ(memcmp(buffer, c.text->data(), c.copied), 0);
  }
  char buffer[kTextEntryDefaultTextCapacity];
  paCopyTextEntryDefaultText("", buffer);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
