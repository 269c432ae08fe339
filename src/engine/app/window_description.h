#pragma once

#include <cstdint>

// The window start-up asks for, decided from the switches over the graphics
// settings (headless: fixed defaults stand in for the settings file).
//
//   paWindowDescription window = paDescribeWindow(switches, paWindowSettings{});
//   engine.SetFrameRateCap(window.frameRateCap);
//
// Size, in this order: "width" (height "height", else width x 9 / 16);
// "height" (width height x 16 / 9); "windowed" (1280 x 720); else the
// settings. Each side must be a whole number from 1 to kMaxSide: another
// value is treated as if its switch were absent, so a huge or negative
// size never reaches the window or overflows the ratio.
// Fullscreen: (settings or "fullscreen") and not "windowed". Borderless:
// (settings or "borderless") and not "setresolution". "novsync" turns
// vertical sync off, which applies the settings' cap; "fpscap" N (N >= 0)
// turns it off and caps at N frames a second (0: no cap).
class paSwitchLookup;

// What the settings file would give.
struct paWindowSettings {
  int32_t width = 1920;
  int32_t height = 1080;
  // 0 windowed, 1 borderless, 2 fullscreen.
  int32_t windowMode = 0;
  bool verticalSync = true;
  int32_t frameRateCap = 0;
};

struct paWindowDescription {
  static constexpr int32_t kMaxSide = 16384;

  int32_t width = 0;
  int32_t height = 0;
  bool fullscreen = false;
  bool borderless = false;
  // "nvperfhud": the performance-HUD adapter.
  bool perfHud = false;
  bool verticalSync = true;
  // Frames a second; 0 for none.
  int32_t frameRateCap = 0;
  // 1,000,000 / cap microseconds, or 0 without a cap.
  int64_t minimumFramePeriod = 0;
  // Width / height below 1.7.
  bool narrowAspect = false;
};

paWindowDescription paDescribeWindow(const paSwitchLookup& switches, const paWindowSettings& settings);
