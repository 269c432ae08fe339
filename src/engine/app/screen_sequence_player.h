#pragma once

// Shows a sequence of full-screen pictures one after another: each fades in
// over the fade time, stays until its display time has passed, fades out
// over the fade time and is then replaced by the next one the source hands
// out. With no picture left it draws nothing.
//
//   paScreenSequencePlayer player(&source);      // takes the first picture
//   bool drew = player.Render(elapsed);          // once a frame
//   float grey = player.GetLastGreyLevel();      // 0 to 255, what was drawn
//
// Headless, nothing reaches a screen: the timings and the grey level run as
// they would, so what would be drawn is known.

#include "engine/core/runtime/time.h"

class paTexture;

class paScreenSequencePlayer {
 public:
  // Hands out the following picture, or null when none is left.
  class Source {
   public:
    virtual ~Source() = default;
    virtual paTexture* Next() = 0;
  };

  static constexpr paTime kDisplayTime = paTime(4'000'000);
  static constexpr paTime kFadeTime = paTime(400'000);

  // Takes the first picture from `source`, which must outlive the player.
  explicit paScreenSequencePlayer(Source* source);
  paScreenSequencePlayer(const paScreenSequencePlayer&) = delete;
  paScreenSequencePlayer& operator=(const paScreenSequencePlayer&) = delete;

  // Draws the current picture at the grey level of its fades, then advances
  // the times by `elapsed`: the display time always, the fade-out time once
  // the display time is past kDisplayTime; once the fade-out time reaches
  // kFadeTime the next picture is taken and both times restart at 0. False
  // when there was nothing to draw.
  bool Render(paTime elapsed);

  paTexture* GetCurrent() const { return m_current; }
  paTime GetDisplayElapsed() const { return m_displayElapsed; }
  paTime GetFadeOutElapsed() const { return m_fadeOutElapsed; }
  // 255 × fade-in × fade-out of the last picture drawn.
  float GetLastGreyLevel() const { return m_lastGreyLevel; }
  // The grey level of the current times.
  float GetGreyLevel() const;

 private:
  Source* m_source;
  paTexture* m_current = nullptr;
  paTime m_displayElapsed;
  paTime m_fadeOutElapsed;
  float m_lastGreyLevel = 0.0f;
};
