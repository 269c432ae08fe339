#include "engine/core/math/eight_way_direction.h"

EEightWayDirection paEightWayDirectionFromAngle(float degrees) {
  // Strict tests, first match wins: the order decides the boundaries.
  if (degrees > 157.5f) return EEightWayDirection::Down;
  if (degrees > 112.5f) return EEightWayDirection::DownRight;
  if (degrees > 67.5f) return EEightWayDirection::Right;
  if (degrees > 22.5f) return EEightWayDirection::UpRight;
  if (degrees > -22.5f) return EEightWayDirection::Up;
  if (degrees > -67.5f) return EEightWayDirection::UpLeft;
  if (degrees > -112.5f) return EEightWayDirection::Left;
  if (degrees > -157.5f) return EEightWayDirection::DownLeft;
  return EEightWayDirection::Down;
}
