#pragma once

#include <cstdint>

// Cascades of IIR sections. The coefficient and history arrays hold order + 1 entries for each section.

// Filters `data` in place.
void MISTRA_filterc(const float* b, const float* a, int order, int sections, float* data, int count,
                    float* input_history, float* output_history);

// The same, but only for sections of order 2 or 4; any other leaves the data as it is.
void filterNOrNsSec(const float* b, const float* a, int order, int sections, float* data, int count,
                    float* input_history, float* output_history);

// The 16-bit cascade, which saturates after each section.
void MISTRA_filtercfix(const float* b, const float* a, int order, int sections, const int16_t* in, int16_t* out,
                       int count, int16_t* input_history, float* output_history);

// Folds the gains of exported second-order-section tables into their coefficients. A table is rows of three floats:
// for each section {gain, 0, 0} and its coefficients, then {output gain, 0, 0}.
void MISTRA_SecOrSecMatlab(float* b, float* a, const float* numerator_table, const float* denominator_table,
                           int sections);
