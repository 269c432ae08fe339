#include "engine/zedazi/sign_in_monitor.h"

#include "engine/zedazi/sign_in_service.h"

CSignInMonitor* CSignInMonitor::Create(CSignInService& service) { return new CSignInMonitor(service); }

void CSignInMonitor::Destroy(CSignInMonitor* monitor) { delete monitor; }

CSignInMonitor::~CSignInMonitor() { EndWatching(); }

void CSignInMonitor::Init() { m_ready = true; }

void CSignInMonitor::Deinit() {
  EndWatching();
  m_pending.Release();
  m_next = 0;
  m_ready = false;
}

void CSignInMonitor::BeginWatching() {
  if (!m_ready || !m_service || m_watching) return;
  m_service->AddWatching(this);
  m_watching = true;
}

void CSignInMonitor::EndWatching() {
  if (!m_watching) return;
  m_service->RemoveWatching(this);
  m_watching = false;
}

bool CSignInMonitor::GetNextChange(CSignInChange& change, SignInState& newState) {
  if (m_next >= m_pending.GetCount()) return false;
  change = m_pending[m_next++];
  newState = change.newState;
  // Every change taken: the storage starts over instead of growing.
  if (m_next == m_pending.GetCount()) {
    m_pending.Clear();
    m_next = 0;
  }
  return true;
}

void CSignInMonitor::Receive(const CSignInChange& change) { m_pending.PushBackOrStop(change); }

void CSignInMonitor::ServiceGone() {
  m_watching = false;
  m_service = nullptr;
}
