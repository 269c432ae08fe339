#include "engine/app/screen_sequence_player.h"

paScreenSequencePlayer::paScreenSequencePlayer(Source* source) : m_source(source) {
  m_current = m_source ? m_source->Next() : nullptr;
}

float paScreenSequencePlayer::GetGreyLevel() const {
  const auto fade = static_cast<double>(kFadeTime.GetMicroseconds());
  const paTime shown = paTime::Min(m_displayElapsed, kFadeTime);
  const paTime remaining = paTime::Max(paTime::Zero(), kFadeTime - m_fadeOutElapsed);
  const double fadeIn = static_cast<double>(shown.GetMicroseconds()) / fade;
  const double fadeOut = static_cast<double>(remaining.GetMicroseconds()) / fade;
  return static_cast<float>(255.0 * fadeIn * fadeOut);
}

bool paScreenSequencePlayer::Render(paTime elapsed) {
  if (!m_current) return false;
  m_lastGreyLevel = GetGreyLevel();
  m_displayElapsed += elapsed;
  if (m_displayElapsed > kDisplayTime) m_fadeOutElapsed += elapsed;
  if (m_fadeOutElapsed >= kFadeTime) {
    m_current = m_source->Next();
    m_displayElapsed = paTime::Zero();
    m_fadeOutElapsed = paTime::Zero();
  }
  return true;
}
