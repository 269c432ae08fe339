#pragma once

// The offset left at `time` of an offset that must die away to zero, arriving
// at rest and without acceleration by `duration`, along a minimum-jerk
// (fifth-order) curve that starts at `offset` with `velocity`. A velocity away
// from zero is ignored; a fast approach shortens the duration to
// 5 * |offset| / |velocity| so that the curve does not overshoot. From the
// (possibly shortened) duration on the result is 0.
float paMinimumJerkDecay(float offset, float velocity, float duration, float time);
