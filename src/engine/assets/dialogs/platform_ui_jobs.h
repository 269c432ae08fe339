#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/runtime/error_info.h"
#include "engine/core/runtime/task.h"
#include "engine/core/text/string.h"
#include "engine/input/controller_info.h"
#include "platform/gdk/async.h"
#include "platform/gdk/task_queue.h"
#include "platform/gdk/user.h"

// One pending request for the platform's user interface, as the windows-store
// dialog service queues it (platform_ui_job_queue.h). A job is idle while it
// waits, busy from Start, and ends in error, success or cancelled. Its
// platform call completes on the job's own task queue: work on the
// platform's thread pool, completions only when Poll dispatches them, so
// the job changes state on the main thread only.
//
// Destroying a job closes its task queue first: a completion that has not
// run is dropped there and never reaches the job.
class paPlatformUIJob {
 public:
  // Completions dispatched by one Poll at most.
  static constexpr int32_t kDispatchesPerPoll = 8;

  paPlatformUIJob();
  paPlatformUIJob(const paPlatformUIJob&) = delete;
  paPlatformUIJob& operator=(const paPlatformUIJob&) = delete;

  virtual ~paPlatformUIJob();
  virtual void Start() = 0;
  // Runs the completions that have arrived, stopping at the first dispatch
  // that finds none.
  virtual void Poll();
  virtual ETaskStatus GetStatus() const { return m_status; }
  virtual paErrorInfo GetLastError() const { return m_lastError; }
  // Ends the job as cancelled with {CANCELLED, 0}; answers whether it ended
  // (always).
  virtual bool Cancel();

 protected:
  // The platform call's completion, on the main thread inside Poll, while
  // the job is busy.
  virtual void OnCompleted() = 0;
  // Ends the job in error with the engine error of the platform's result.
  void FailWith(platform::gdk::Result result);

  ETaskStatus m_status = ETaskStatus::Idle;
  paErrorInfo m_lastError{};
  platform::gdk::TaskQueueHandle m_queue = nullptr;
  platform::gdk::AsyncBlock m_async;

 private:
  static void Completion(platform::gdk::AsyncBlock* block);
};

// Resolves one of the player's privileges with the platform's prompt: the
// user-generated-content privilege (247) or the multiplayer one (254).
class paResolvePrivilegeJob final : public paPlatformUIJob {
 public:
  paResolvePrivilegeJob(const CInputControllerInfo& controller, uint32_t privilege)
      : m_controller(controller), m_privilege(privilege) {}
  ~paResolvePrivilegeJob() override;

  // Fails at once when the player's platform user has no handle or the
  // platform refuses the request.
  void Start() override;
  uint32_t GetPrivilege() const { return m_privilege; }

 private:
  // Success when the player has the privilege now, else error NO_PRIVILEGE.
  void OnCompleted() override;

  CInputControllerInfo m_controller;
  uint32_t m_privilege;
  platform::gdk::UserHandle m_user = nullptr;
};

// The default text's buffer: 2048 bytes of text and a zero.
inline constexpr size_t kTextEntryDefaultTextCapacity = 2049;

// Copies at most 2048 bytes of the text into the buffer without splitting a
// UTF-8 character (a longer text ends before the character holding its
// 2049th byte) and zero-terminates it.
void paCopyTextEntryDefaultText(paStringView text, char (&buffer)[kTextEntryDefaultTextCapacity]);

// The byte length of the longest prefix of `text` (`length` bytes) that has
// at most `limit` bytes and splits no UTF-8 character.
size_t paUtf8WholeCharacterPrefix(const char* text, size_t length, size_t limit);

// Shows the platform's text-entry dialog and writes the typed text into the
// caller's buffer.
class paTextEntryJob final : public paPlatformUIJob {
 public:
  // The input scopes of the dialog.
  static constexpr uint32_t kScopePassword = 31;
  static constexpr uint32_t kScopeNumber = 29;
  static constexpr uint32_t kScopeAlphanumeric = 40;

  // `result` must hold `maxLength` bytes and a zero.
  paTextEntryJob(const CInputControllerInfo& controller, paStringView title, paStringView description,
                 paStringView defaultText, char* result, uint32_t maxLength, bool password, bool numeric);
  ~paTextEntryJob() override = default;

  void Start() override;
  // Asks the platform to close the dialog and forgets the result buffer,
  // then ends as every job does.
  bool Cancel() override;

  uint32_t GetInputScope() const;
  const char* GetDefaultText() const { return m_defaultText; }

 private:
  // Success writes the text into the result buffer; a dismissed dialog
  // (an aborted call) ends cancelled; any other failure ends in error.
  void OnCompleted() override;

  CInputControllerInfo m_controller;
  paString m_title;
  paString m_description;
  char m_defaultText[kTextEntryDefaultTextCapacity];
  char* m_result;
  uint32_t m_maxLength;
  bool m_password;
  bool m_numeric;
};
