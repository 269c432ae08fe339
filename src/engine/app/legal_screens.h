#pragma once

// The legal screens: the logos and the legal notice shown full-screen from
// the program's first frame until the scripts retire them. The build chooses
// the pictures; a screen-sequence player shows them one after another (4 s
// each, with 0.4 s fades).
//
//   paLegalScreens legal(&textures, standalone);   // main-thread start-up
//   engineServices.legalScreens = &legal;          // the frame renders it
//   ... legal.IsFinished() ...                     // then it may be destroyed
//
//   build                          pictures, in order
//   "standalone" present           publisher, studio, legal notice, fourth firm ("en")
//   region Japan, not standalone   partner ("ja"), publisher, studio, legal notice
//   otherwise                      publisher, studio, legal notice
//
// Headless: the frame's render call runs the sequence and its timings;
// nothing is drawn.

#include <cstdint>

#include "engine/app/build_types.h"
#include "engine/app/engine_services.h"
#include "engine/app/screen_sequence_player.h"

class paITextureLoader;
class paTexture;

class paLegalScreens final : public paIEngineService, private paScreenSequencePlayer::Source {
 public:
  static constexpr int32_t kMaxTextures = 7;

  // The texture paths of a build, in showing order (at most 4); the count.
  static int32_t ChooseTextures(bool standalone, ERegionBuildType region, const char* (&paths)[kMaxTextures]);

  // Loads the build's pictures through `textures` (which must outlive the
  // sequence), marks each as a start-up screen and takes the first.
  paLegalScreens(paITextureLoader* textures, bool standalone, ERegionBuildType region = paGetRegionBuildType());
  // Releases every texture reference.
  ~paLegalScreens() override;
  paLegalScreens(const paLegalScreens&) = delete;
  paLegalScreens& operator=(const paLegalScreens&) = delete;

  // The frame's "LegalScreensRender" call: Render(frame.realTimeStep).
  void OnFrame(paFrameCall call, const paFrameContext& frame) override;
  // Runs the player for `elapsed`; sets the started flag once it drew.
  void Render(paTime elapsed);

  // The player's request for the next texture: the one after the last
  // handed out, or null past the end.
  paTexture* Next() override;

  int32_t GetTextureCount() const { return m_count; }
  paTexture* GetTexture(int32_t index) const { return index >= 0 && index < m_count ? m_textures[index] : nullptr; }
  int32_t GetCurrentIndex() const { return m_current; }
  bool HasStarted() const { return m_started; }
  // No picture left to show.
  bool IsFinished() const { return m_player.GetCurrent() == nullptr; }
  const paScreenSequencePlayer& GetPlayer() const { return m_player; }

 private:
  // Loads the build's textures into `out`; the count held.
  static int32_t LoadTextures(paITextureLoader* loader, bool standalone, ERegionBuildType region,
                              paTexture* (&out)[kMaxTextures]);

  paITextureLoader* m_loader;
  paTexture* m_textures[kMaxTextures] = {};
  // Filled before the player is made, which takes the first texture.
  int32_t m_count;
  int32_t m_current = -1;
  bool m_started = false;
  paScreenSequencePlayer m_player;
};
