#include "engine/core/runtime/task.h"

bool CTask::Update(paTime /*now*/) { return IsComplete(); }

CErrorInfo CDummyTask::GetLastError() const {
  if (m_status == ETaskStatus::Success) return CErrorInfo{};
  if (m_status == ETaskStatus::Cancelled) return CErrorInfo::FromErrorCode(EErrorCode::CANCELLED);
  return m_lastError;
}

bool CDummyTask::Cancel() {
  m_status = ETaskStatus::Cancelled;
  m_code = 0;
  return true;
}
