#pragma once

#include <cstdint>

// Statistics of 16-bit blocks, summed in single precision. An empty block gives NaN.

// The means of x and of x * y.
float MISTRA_CORBEL_EX(const int16_t* x, int count);
float MISTRA_CORBEL_EXY(const int16_t* x, const int16_t* y, int count);
// Variance and covariance.
float MISTRA_CORBEL_DX(const int16_t* x, int count);
float MISTRA_CORBEL_CXY(const int16_t* x, const int16_t* y, int count);
// The correlation coefficient; 0 for silence.
float MISTRA_CORBEL_rXY(const int16_t* x, const int16_t* y, int count);
// Its square with its sign; not finite for a constant block.
float MISTRA_CORBEL_rXYrXY_signed(const int16_t* x, const int16_t* y, int count);
// The normalised correlation of x with itself `lag` samples earlier, which must be readable.
float MISTRA_CORBEL_NCCF(const int16_t* x, int lag, int count);

// T_m(x) + c[1] T_(m-1)(x) + ... + c[m] / 2, for m of at least 2.
double MISTRA_CORBEL_chebyshev(const double* c, int m, double x);
// A line-spectral pair is the cosine of a line-spectral frequency. `dst` may be `src`.
void MISTRA_CORBEL_Lsp2lsf(const double* src, double* dst, int count);
void MISTRA_CORBEL_Lsf2lsp(const double* src, double* dst, int count);

// Ascending. Meant for short, nearly sorted arrays, and safe with NaN.
void MISTRA_BubbleSort(double* values, int count);
