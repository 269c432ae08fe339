#include "engine/zedazi/sign_in_service.h"

#include "engine/zedazi/sign_in_monitor.h"

CSignInService::~CSignInService() {
  for (int32_t i = 0; i < m_watching.GetCount(); ++i) m_watching[i]->ServiceGone();
  m_watching.Release();
}

void CSignInService::SetSignInState(CUser& user, SignInState newState) {
  const SignInState lastState = user.m_signInState;
  if (newState == lastState) return;
  user.m_signInState = newState;
  const CSignInChange change{user.GetControllerInfo(), newState, lastState};
  for (int32_t i = 0; i < m_watching.GetCount(); ++i) m_watching[i]->Receive(change);
}

void CSignInService::AddWatching(CSignInMonitor* monitor) { m_watching.PushBackOrStop(monitor); }

void CSignInService::RemoveWatching(CSignInMonitor* monitor) {
  for (int32_t i = 0; i < m_watching.GetCount(); ++i) {
    if (m_watching[i] == monitor) {
      m_watching.RemoveAt(i);
      return;
    }
  }
}
