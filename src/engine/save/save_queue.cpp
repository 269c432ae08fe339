#include "engine/save/save_queue.h"

#include "engine/save/save_task.h"

paSaveQueue::~paSaveQueue() { Clear(); }

paSaveQueueSlot* paSaveQueue::Append() {
  if (IsFull()) return nullptr;
  paSaveQueueSlot& slot = m_slots[m_count++];
  slot = paSaveQueueSlot{};
  return &slot;
}

int32_t paSaveQueue::FindTask(const CTask* task) const {
  if (!task) return -1;
  for (int32_t i = 0; i < m_count; ++i) {
    if (static_cast<const CTask*>(m_slots[i].task) == task) return i;
  }
  return -1;
}

int32_t paSaveQueue::FindJob(const paSaveJob* job) const {
  if (!job) return -1;
  for (int32_t i = 0; i < m_count; ++i) {
    if (m_slots[i].job == job) return i;
  }
  return -1;
}

void paSaveQueue::ReportToTask(int32_t index) {
  const paSaveQueueSlot& slot = m_slots[index];
  if (slot.task && slot.job) slot.task->SetResult(slot.job->GetStatus(), slot.job->GetLastError());
}

void paSaveQueue::SettleWithoutJob(int32_t index) {
  const paSaveQueueSlot& slot = m_slots[index];
  if (slot.task) slot.task->SetResult(ETaskStatus::Success, paErrorInfo{});
}

void paSaveQueue::DetachTask(int32_t index) {
  paSaveQueueSlot& slot = m_slots[index];
  if (slot.task) slot.task->m_queue = nullptr;
  slot.task = nullptr;
}

void paSaveQueue::RemoveAt(int32_t index) {
  if (index < 0 || index >= m_count) return;
  DetachTask(index);
  for (int32_t i = index + 1; i < m_count; ++i) m_slots[i - 1] = m_slots[i];
  --m_count;
  m_slots[m_count] = paSaveQueueSlot{};
}

void paSaveQueue::DestroyJobAt(int32_t index) {
  if (index < 0 || index >= m_count) return;
  paSaveJob* job = m_slots[index].job;
  RemoveAt(index);
  if (job == m_current) m_current = nullptr;
  delete job;
}

void paSaveQueue::Clear() {
  while (m_count > 0) DestroyJobAt(m_count - 1);
  m_current = nullptr;
}
