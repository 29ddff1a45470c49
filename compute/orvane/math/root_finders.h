#pragma once

#include "compute/orvane/math/complex_value.h"

// All roots of a real polynomial. The finders in double precision take a[0] + a[1] x + ... + a[n] x^n. For a filter,
// x is 1/z, so the roots in the z plane are the reciprocals.

// The eigenvalues of a row-major upper Hessenberg matrix, which is destroyed. Returns 1, or -1 when one of them needs
// more than `limit` sweeps.
int MISTRA_hhqr(double* h, int n, double* re, double* im, int limit, double eps);

// The roots as eigenvalues of the companion matrix. Returns as MISTRA_hhqr.
int MISTRA_qrrt(const double* a, int n, double* re, double* im, int limit, double eps);

// Their reciprocals, rectangular. Returns 2 when all of those lie inside or on the unit circle, 1 when not, -1 as above
// and -2, without writing, for a root at zero.
int MISTRA_qrrt_1_ab(const double* a, int n, ComplexValue* out, int limit, double eps);
// Their reciprocals, polar. Returns as MISTRA_hhqr.
int MISTRA_qrrt_1_rw(const double* a, int n, ComplexValue* out, int limit, double eps);

// The roots by Newton steps that only go downhill; `a` is destroyed. Returns 1, or -1 for a constant.
int MISTRA_srrt(double* a, int n, double* re, double* im);

// The steps of that method. (x, y) is the best point, (x1, y1) the next to try, (dx, dy) the step, k the degree left.
// Shortens the step by the factor t.
void MISTRA_g60(double* t, const double* x, const double* y, double* x1, double* y1, const double* dx, const double* dy,
                double* p, double* q, const int* k, int* it);
// Moves along ever smaller circles (radius dd, angle c, angle step dc). it = 0 starts a search; on return, it = 1 says
// that the search is exhausted.
void MISTRA_g65(const double* x, const double* y, double* x1, double* y1, double* dx, double* dy, double* dd,
                double* dc, double* c, const int* k, int* is, int* it);
// Stores the root or pair at (x, y), scaled by w, and divides it out of `a` (descending powers).
void MISTRA_g90(double* re, double* im, double* a, const double* x, double* y, double* p, double* q, const double* w,
                int* k);

// Searches a filter polynomial (float, powers of 1/z) for its roots in the upper half of the unit disc, from a grid of
// starting points. Returns 0 when it found degree / 2 of them, else -1.
int MISTRA_f2abroots_1nei(ComplexValue* out, const float* c, int degree);
