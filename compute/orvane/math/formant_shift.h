#pragma once

#include "compute/orvane/math/complex_value.h"

// Reshapes a voice between linear-prediction analysis and resynthesis. A root's angle is a formant's frequency and its
// radius the sharpness. Roots are rectangular, real ones pass unchanged, and `dst` may be `src`.

// Applies the numbered rule below; a variant outside 1 to 6 writes nothing.
void MISTRA_changeroot(ComplexValue* dst, const ComplexValue* src, int count, int variant);

// Raises the low formants strongly.
void MISTRA_changeroottest1(ComplexValue* dst, const ComplexValue* src, int count);
// Lowers the broad formants.
void MISTRA_changeroottest2(ComplexValue* dst, const ComplexValue* src, int count);
// Raises all formants.
void MISTRA_changeroottest3(ComplexValue* dst, const ComplexValue* src, int count);
// Sharpens the lowest formants.
void MISTRA_changeroottest4(ComplexValue* dst, const ComplexValue* src, int count);
// Lowers and blunts the high formants.
void MISTRA_changeroottest5(ComplexValue* dst, const ComplexValue* src, int count);
// Raises the low formants gently.
void MISTRA_changeroottest6(ComplexValue* dst, const ComplexValue* src, int count);
// Blunts all formants.
void MISTRA_changeroottest(ComplexValue* dst, const ComplexValue* src, int count);

// Line-spectral frequencies in radians. Mode 101 raises them, 102 copies them and any other writes nothing.
void MISTRA_changelsf(double* dst, const double* src, int count, int mode);
void MISTRA_changelsftest(double* dst, const double* src, int count);
void MISTRA_changelsftest3(double* dst, const double* src, int count);
// Spaces the first twelve evenly below the thirteenth; writes nothing if there is none.
void MISTRA_changelsftest1(double* dst, const double* src, int count);
