#include "engine/core/runtime/thread.h"

paThread::paThread(paThreadEntry entry, const char* name, int32_t stackReservation, void* argument)
    : m_start(new paThreadStartRecord),
      m_name(name),
      m_observer(paThreadObserver::GetInstalled()),
      m_stackReservation(stackReservation) {
  m_start->entry = entry;
  m_start->argument = argument;
  m_start->name = name;
}

paThread::~paThread() {
  Join();
  delete m_start;
}

int32_t paThread::Start() {
  m_start->state.store(static_cast<int32_t>(paThreadState::Started), std::memory_order_relaxed);
  const size_t stack = m_stackReservation > 0 ? static_cast<size_t>(m_stackReservation) : 0;
  m_handle = platform::CreateSuspendedThread(StartRoutine, this, stack, &m_threadId);
  return platform::ResumeThread(m_handle);
}

void paThread::Join() {
  if (m_handle == platform::kNoThread) return;
  platform::WaitForThreadAndClose(m_handle);
  m_handle = platform::kNoThread;
  m_threadId = 0;
}

void paThread::Delete(paThread* thread) { delete thread; }

uint32_t paThread::StartRoutine(void* descriptor) {
  auto* self = static_cast<paThread*>(descriptor);
  paThreadStartRecord* start = self->m_start;
  if (start->name) platform::SetCurrentThreadName(start->name);
  if (self->m_observer) self->m_observer->OnThreadBegin();
  start->entry(start->argument);
  start->state.exchange(static_cast<int32_t>(paThreadState::Finished), std::memory_order_acq_rel);
  if (self->m_observer) self->m_observer->OnThreadEnd();
  return 0;
}
