#pragma once

#include <cstdint>

// Eight compass directions of a stick or a swipe. The values are seen by
// scripts, so they are fixed (scripts spell the diagonals "Up_Left" and so on).
enum class EEightWayDirection : int32_t {
  Up = 0,
  UpLeft = 1,
  UpRight = 2,
  Left = 3,
  Right = 4,
  DownLeft = 5,
  DownRight = 6,
  Down = 7,
  Count = 8,
};

// The direction of an angle in degrees: 0 is up and positive angles turn
// clockwise (right). Each sector boundary belongs to the sector nearer up;
// angles beyond +-157.5 (and NaN) are down.
EEightWayDirection paEightWayDirectionFromAngle(float degrees);
