#pragma once

// Filter sections for one channel of float samples. A state's initialisers are what Init gives it; Set derives the
// coefficients and clears the memory. Proc takes one sample, FbProc a block and FbSioProc a block in place; the block
// functions return 0. Frequencies are in Hz and gains are linear.

float MISTRA_ApeqDb2Lin(float db);

// A first-order all-pass.
struct AplfForState {
  float a = 0;
  float s = 0;
};

inline float MISTRA_AplfForProc(AplfForState* state, float x) {
  const float v = x - state->a * state->s;
  const float y = state->a * v + state->s;
  state->s = v;
  return y;
}
int MISTRA_AplfForFbProc(const float* in, float* out, int count, AplfForState* state);

// A second-order all-pass lattice.
struct AplfSorState {
  float k1 = 0;
  float s1 = 0;
  float k2 = 0;
  float s2 = 0;
};

inline float MISTRA_AplfSorProc(AplfSorState* state, float x) {
  const float u = x - state->k2 * state->s2;
  const float v = u - state->k1 * state->s1;
  const float y = state->k2 * u + state->s2;
  state->s2 = state->k1 * v + state->s1;
  state->s1 = v;
  return y;
}
int MISTRA_AplfSorFbProc(const float* in, float* out, int count, AplfSorState* state);

struct ApeqPeakParam {
  float bandwidth = 0;  // Cut to just below half the sample rate, where the section would turn unstable.
  float centre = 0;
  float gain = 1;
  float sample_rate = 0;
};

struct ApeqPeakState {
  AplfSorState all_pass{.k1 = -0.70710677f, .k2 = 0.6681786f};
  float half_excess = 0;  // (gain - 1) / 2
};

void MISTRA_ApeqPeakInit(ApeqPeakState* state);
void MISTRA_ApeqPeakSet(ApeqPeakState* state, const ApeqPeakParam* param);
float MISTRA_ApeqPeakProc(ApeqPeakState* state, float x);
int MISTRA_ApeqPeakFbProc(const float* in, float* out, int count, ApeqPeakState* state);
int MISTRA_ApeqPeakFbSioProc(float* samples, int count, ApeqPeakState* state);

struct ApeqShelfParam {
  enum Kind { kLow = 1, kHigh = -1 };

  float corner = 0;
  float gain = 1;
  float sample_rate = 0;
  int kind = kLow;
};

struct ApeqShelfState {
  AplfForState all_pass{.a = 1.0f / 3};
  float gain = 0.5f;
  int kind = ApeqShelfParam::kLow;
};

void MISTRA_ApeqShelfInit(ApeqShelfState* state);
void MISTRA_ApeqShelfSet(ApeqShelfState* state, const ApeqShelfParam* param);
float MISTRA_ApeqShelfProc(ApeqShelfState* state, float x);
int MISTRA_ApeqShelfFbProc(const float* in, float* out, int count, ApeqShelfState* state);
int MISTRA_ApeqShelfFbSioProc(float* samples, int count, ApeqShelfState* state);

// A crossover biquad.
struct ApeqFredivParam {
  enum Kind { kLowPass = 0, kHighPass = 1, kBandPass = 2, kBandStop = 3 };

  int kind = kLowPass;  // An unknown kind is a low-pass.
  float corner = 0;     // Of the low-pass and the high-pass.
  float sample_rate = 0;
  float upper_edge = 0;  // Of the band-pass and the band-stop.
  float lower_edge = 0;
};

struct ApeqFredivState {
  float b0 = 0.2928932f;
  float b1 = 0.5857864f;
  float b2 = 0.2928932f;
  float c1 = 0;
  float c2 = 0.17157286f;
  float x1 = 0;
  float x2 = 0;
  float y1 = 0;  // The past outputs, negated.
  float y2 = 0;
};

void MISTRA_ApeqFredivInit(ApeqFredivState* state);
void MISTRA_ApeqFredivSet(ApeqFredivState* state, const ApeqFredivParam* param);
inline float MISTRA_ApeqFredivProc(ApeqFredivState* state, float x) {
  ApeqFredivState& s = *state;
  const float y = s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2 + s.c1 * s.y1 + s.c2 * s.y2;
  s.x2 = s.x1;
  s.x1 = x;
  s.y2 = s.y1;
  s.y1 = -y;
  return y;
}
int MISTRA_ApeqFredivFbProc(const float* in, float* out, int count, ApeqFredivState* state);
int MISTRA_ApeqFredivFbSioProc(float* samples, int count, ApeqFredivState* state);
