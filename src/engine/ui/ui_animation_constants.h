#pragma once

// The widget interface: its script-facing classes and the values the widget
// scripts share.
//
//   -- in a widget script
//   local constants = CUIAnimationConstants()
//   constants.TILE_SCROLL_HEIGHT = 12.5        -- every object now reads 12.5
//
//   // in engine code
//   float height = CUIAnimationConstants::GetTileScrollHeight();

// The widget animations' shared constants. The object holds nothing: every
// CUIAnimationConstants reads and writes the same process-wide values.
class CUIAnimationConstants {
 public:
  // The scroll height of tiles: a 32-bit float, 10 at start. Only scripts use
  // it; main thread only.
  static float GetTileScrollHeight();
  static void SetTileScrollHeight(float height);
};
