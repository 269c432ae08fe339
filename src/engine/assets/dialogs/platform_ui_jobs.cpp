#include "engine/assets/dialogs/platform_ui_jobs.h"

#include <cstring>
#include <memory>

#include "engine/core/text/utf8.h"
#include "platform/gdk/text_entry.h"

namespace gdk = platform::gdk;

// ---------------------------------------------------------------------------
// The job base

paPlatformUIJob::paPlatformUIJob() {
  // A queue that cannot be made leaves the job without one: its platform
  // call is then refused at Start, which ends the job in error.
  (void)gdk::CreateTaskQueue(gdk::TaskQueueMode::ThreadPool, gdk::TaskQueueMode::Manual, &m_queue);
  m_async.queue = m_queue;
  m_async.context = this;
  m_async.callback = &Completion;
}

paPlatformUIJob::~paPlatformUIJob() {
  // Drops a completion still on its way: it must not reach this job.
  gdk::CloseTaskQueue(m_queue);
}

void paPlatformUIJob::Poll() {
  for (int32_t i = 0; i < kDispatchesPerPoll; ++i) {
    if (!gdk::DispatchTaskQueue(m_queue, gdk::TaskQueuePort::Completion, 0)) break;
  }
}

bool paPlatformUIJob::Cancel() {
  m_status = ETaskStatus::Cancelled;
  m_lastError = paErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
  return true;
}

void paPlatformUIJob::FailWith(gdk::Result result) {
  m_status = ETaskStatus::Error;
  m_lastError = paErrorInfo::FromNativeErrorCode(result);
}

void paPlatformUIJob::Completion(gdk::AsyncBlock* block) {
  auto* job = static_cast<paPlatformUIJob*>(block->context);
  // A job that was cancelled keeps its end.
  if (job->m_status == ETaskStatus::Busy) job->OnCompleted();
}

// ---------------------------------------------------------------------------
// Privileges

paResolvePrivilegeJob::~paResolvePrivilegeJob() {
  // The queue goes first, so no completion can reach the handle's user.
  gdk::CloseTaskQueue(m_queue);
  m_queue = nullptr;
  gdk::CloseUserHandle(m_user);
}

void paResolvePrivilegeJob::Start() {
  m_status = ETaskStatus::Busy;
  gdk::Result result = gdk::DuplicateUserHandle(m_controller.xbsxId, &m_user);
  if (!gdk::Succeeded(result) || !m_user) {
    FailWith(gdk::Succeeded(result) ? gdk::kUserNotFound : result);
    return;
  }
  result = gdk::ResolvePrivilegeWithUiAsync(m_user, gdk::UserPrivilegeOptions::None, m_privilege, &m_async);
  if (!gdk::Succeeded(result)) FailWith(result);
}

void paResolvePrivilegeJob::OnCompleted() {
  if (gdk::Succeeded(gdk::ResolvePrivilegeWithUiResult(&m_async))) {
    m_status = ETaskStatus::Success;
    return;
  }
  m_status = ETaskStatus::Error;
  m_lastError = paErrorInfo::FromErrorCode(EErrorCode::NO_PRIVILEGE);
}

// ---------------------------------------------------------------------------
// Text entry

size_t paUtf8WholeCharacterPrefix(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  // The character holding the first byte past the limit starts at its lead
  // byte; the prefix ends just before it.
  size_t end = limit;
  while (end > 0 && paUtf8::IsContinuation(text[end])) --end;
  return end;
}

void paCopyTextEntryDefaultText(paStringView text, char (&buffer)[kTextEntryDefaultTextCapacity]) {
  const char* bytes = text.GetText();
  const size_t copied = paUtf8WholeCharacterPrefix(bytes, text.GetLength(), kTextEntryDefaultTextCapacity - 1);
  memcpy(buffer, bytes, copied);
  buffer[copied] = 0;
}

paTextEntryJob::paTextEntryJob(const CInputControllerInfo& controller, paStringView title, paStringView description,
                               paStringView defaultText, char* result, uint32_t maxLength, bool password,
                               bool numeric)
    : m_controller(controller),
      m_title(title.ToString()),
      m_description(description.ToString()),
      m_result(result),
      m_maxLength(maxLength),
      m_password(password),
      m_numeric(numeric) {
  paCopyTextEntryDefaultText(defaultText, m_defaultText);
}

uint32_t paTextEntryJob::GetInputScope() const {
  if (m_password) return kScopePassword;
  return m_numeric ? kScopeNumber : kScopeAlphanumeric;
}

void paTextEntryJob::Start() {
  const gdk::Result result =
      gdk::ShowTextEntryAsync(&m_async, m_title.GetText(), m_description.GetText(), m_defaultText,
                              static_cast<gdk::TextInputScope>(GetInputScope()), m_maxLength);
  if (!gdk::Succeeded(result)) {
    FailWith(result);
    return;
  }
  m_status = ETaskStatus::Busy;
}

bool paTextEntryJob::Cancel() {
  (void)gdk::CancelAsync(&m_async);
  m_result = nullptr;
  return paPlatformUIJob::Cancel();
}

void paTextEntryJob::OnCompleted() {
  gdk::Result result = gdk::GetAsyncStatus(&m_async, false);
  if (!gdk::Succeeded(result)) {
    m_status = result == gdk::kAborted ? ETaskStatus::Cancelled : ETaskStatus::Error;
    m_lastError = paErrorInfo::FromNativeErrorCode(result);
    return;
  }
  uint32_t size = 0;
  result = gdk::ShowTextEntryResultSize(&m_async, &size);
  std::unique_ptr<char[]> text;
  uint32_t used = 0;
  if (gdk::Succeeded(result)) {
    text = std::make_unique<char[]>(size > 0 ? size : 1);
    result = gdk::ShowTextEntryResult(&m_async, size, text.get(), &used);
  }
  if (!gdk::Succeeded(result)) {
    FailWith(result);
    return;
  }
  if (m_result) {
    // The dialog limits characters, not bytes: a text longer than the
    // caller's buffer is cut at a whole character rather than overrun it.
    const size_t length = used > 0 ? strnlen(text.get(), used) : 0;
    const size_t kept = paUtf8WholeCharacterPrefix(text.get(), length, m_maxLength);
    memcpy(m_result, text.get(), kept);
    m_result[kept] = 0;
  }
  m_status = ETaskStatus::Success;
}
