#pragma once

// IIR design and frequency response. Coefficients are in powers of 1/z with a[0] = 1; frequencies are in cycles per
// sample unless said otherwise.

// A Chebyshev type II low-pass as order / 2 second-order sections, each with unit gain at DC. The pass edge follows
// from the other arguments, so its value has no effect.
void MISTRA_ChebyII_Lowpassc(int order, float* b, float* a, float pass_edge, float stop_edge, float attenuation_db);

// The bilinear transform of order + 1 analog coefficients in ascending powers of s.
void MISTRA_bilinear_d(const double* analog_b, const double* analog_a, double* b, double* a, int order);

namespace orvane {
enum ResponseKind : int { kResponseRealImaginary = 0, kResponseMagnitudePhase = 1, kResponseDecibelsPhase = 2 };
}

// The response at a frequency of at most 0.5. `b_last` and `a_last` are the highest indices.
void MISTRA_Hejw(const float* b, const float* a, int b_last, int a_last, float* out1, float* out2, float frequency,
                 int kind);
void MISTRA_Hejwd(const double* b, const double* a, int b_last, int a_last, double* out1, double* out2,
                  double frequency, int kind);
float MISTRA_Aejw_dB(const float* b, const float* a, int b_last, int a_last, float frequency);
double MISTRA_Aejw_dBd(const double* b, const double* a, int b_last, int a_last, double frequency);

// All-pass sections from a real pole, and from a pole pair; the second returns the squared radius.
void MISTRA_FDAapfilter1(float* b, float* a, float pole);
float MISTRA_FDAapfilter2(float* b, float* a, float radius, float angle);

// A peaking section. Centre and width are in radians per sample; the gains are linear, and `edge_gain`, which holds at
// the edges of the band, lies strictly between the other two.
void MISTRA_FDAbandEQfilter_A2D(float* b, float* a, float centre, float peak_gain, float width, float edge_gain,
                                float reference_gain);
void MISTRA_FDAbandEQfilter_A2D_d(double* b, double* a, double centre, double peak_gain, double width, double edge_gain,
                                  double reference_gain);

// C weighting (5 coefficients each) and A weighting (7) for a sample rate in Hz. The poles lie so close to 1 that
// single precision cannot hold them at high rates: use the double forms where the curve below 500 Hz matters.
void MISTRA_Cfilter_base(float* b, float* a, int* b_count, int* a_count, float rate);
void MISTRA_Afilter_base(float* b, float* a, int* b_count, int* a_count, float rate);
void MISTRA_Cfilter_base_d(double* b, double* a, int* b_count, int* a_count, double rate);
void MISTRA_Afilter_base_d(double* b, double* a, int* b_count, int* a_count, double rate);
