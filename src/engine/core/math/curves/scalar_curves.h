#pragma once

// Curves over one parameter between two values: cubic easing, bounces, the
// cubic Bezier in power form and the smoothstep family. The easing forms
// clamp their parameter to [0, 1]; the smoothsteps do not.

// The cubic Bezier through the control values d (u = 0), c, b and a (u = 1)
// in power form: d + k1·u + k2·u² + k3·u³ with k1 = 3(c − d),
// k2 = 3(b − c) − k1 and k3 = a − d − k1 − k2. u is not clamped.
float paBezierPower(float u, float a, float b, float c, float d);
// paBezierPower at u clamped to [0, 1].
float paBezierClamped(float u, float a, float b, float c, float d);
// The ease from `from` (u = 0) to `to` (u = 1) through the Bezier controls
// 1 and 0: paBezierPower(clamped u, to, 0, 1, from).
float paCurve(float u, float from, float to);

// a + (b − a)·u³ and b − (b − a)·(1 − u)³, u clamped.
float paEaseInCubic(float u, float a, float b);
float paEaseOutCubic(float u, float a, float b);
// The bounce from a to b at t clamped, and its mirror b − bounceOut(1 − t).
float paBounceOutBetween(float t, float a, float b);
float paBounceInBetween(float t, float a, float b);

// (3 − 2x)·x², x³·(x·(6x − 15) + 10), x⁴·(x·(x·(70 − 20x) − 84) + 35), and
// the derivative of the first, 6x·(1 − x).
float paSmoothstep(float x);
float paSmootherstep(float x);
float paSmootheststep(float x);
float paSmoothstepDerivative(float x);
