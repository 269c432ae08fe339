#pragma once

// Solves three linear equations in three unknowns by Gaussian elimination
// with partial pivoting. Each row holds the coefficients of x, y and z and
// then the right-hand side; the rows are left in their eliminated, upper
// triangular form. A column without a usable pivot (0 or NaN) is skipped,
// so a singular system gives non-finite components rather than an error:
// callers rely on that to spot degenerate input.
void paSolveLinear3x3(float rows[3][4], float solution[3]);
