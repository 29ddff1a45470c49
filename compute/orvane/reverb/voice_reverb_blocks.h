#pragma once

#include <array>

#include "compute/orvane/equalizer/equalizer_sections.h"
#include "compute/orvane/reverb/reverb_elements.h"

// The blocks of the voice reverb, on one channel of floats. Init gives usable defaults, Set applies parameters and
// clears the memory, Proc takes one sample and FbProc a block, which may be processed in place. Lengths are in samples.
// Every function that returns an int returns 0.

using VrebDiffuser = Diffuser;

struct VrebDiffuserParam {
  int length = 100;
  float gain = 0.5f;
};

int MISTRA_VrebDiffuserInit(VrebDiffuser* diffuser);
int MISTRA_VrebDiffuserSet(VrebDiffuser* diffuser, const VrebDiffuserParam* param);
float MISTRA_VrebDiffuserProc(VrebDiffuser* diffuser, float x);
int MISTRA_VrebDiffuserFbProc(VrebDiffuser* diffuser, const float* in, float* out, int count);

using VrebTimeDelay = FixedDelay;

struct VrebTimeDelayParam {
  int length = 900;
};

int MISTRA_VrebTimeDelayInit(VrebTimeDelay* delay);
int MISTRA_VrebTimeDelaySet(VrebTimeDelay* delay, const VrebTimeDelayParam* param);
float MISTRA_VrebTimeDelayProc(VrebTimeDelay* delay, float x);
int MISTRA_VrebTimeDelayFbProc(VrebTimeDelay* delay, const float* in, float* out, int count);

// Eight echoes, each the one before times -decay.
struct VrebEchoParam {
  static constexpr int kTaps = 8;

  std::array<int, kTaps> delays{};  // None longer than the last.
  float decay = 0;
};

struct VrebEcho {
  FixedDelay line;
  std::array<int, VrebEchoParam::kTaps> delays{};
  std::array<float, VrebEchoParam::kTaps> gains{};
};

int MISTRA_VrebEchoInit(VrebEcho* echo);
int MISTRA_VrebEchoSet(VrebEcho* echo, const VrebEchoParam* param);
float MISTRA_VrebEchoProc(VrebEcho* echo, float x);
int MISTRA_VrebEchoFbProc(VrebEcho* echo, const float* in, float* out, int count);

// Orthogonal mixes of four values: Hadamard's, and Stautner and Puckette's.
int MISTRA_VrebFdnMixmatProc(const float in[4], float out[4], float gain);
int MISTRA_VrebFdnMixmat2Proc(const float in[4], float out[4], float gain);

// A feedback delay network. Each line delays, diffuses and filters twice.
struct VrebFdn {
  static constexpr int kLines = 4;

  struct Line {
    VrebTimeDelay delay;
    VrebDiffuser diffuser;
    ApeqFredivState first_filter;
    ApeqFredivState second_filter;
  };

  std::array<Line, kLines> lines;
  float feedback_gain = 0;
  std::array<float, kLines> feedback{};
};

struct VrebFdnParam {
  struct Line {
    VrebTimeDelayParam delay;
    VrebDiffuserParam diffuser;
    ApeqFredivParam first_filter;
    ApeqFredivParam second_filter;
  };

  std::array<Line, VrebFdn::kLines> lines;
  float feedback_gain = 0;
};

int MISTRA_VrebFdnInit(VrebFdn* fdn);
int MISTRA_VrebFdnSet(VrebFdn* fdn, const VrebFdnParam* param);
float MISTRA_VrebFdnProc(VrebFdn* fdn, float x);

// The exciter adds harmonics, made between two filters, to a signal in -1..1.
struct VrebExc {
  ApeqFredivState first_filter;
  ApeqFredivState second_filter;
  float mix = 0;
};

struct VrebExcParam {
  ApeqFredivParam first_filter;
  ApeqFredivParam second_filter;
  float mix = 0;
};

int MISTRA_VrebExcInit(VrebExc* exciter);
int MISTRA_VrebExcSet(VrebExc* exciter, const VrebExcParam* param);
int MISTRA_VrebExcFbProc(VrebExc* exciter, const float* in, float* out, int count);
// Its curve alone.
float MISTRA_VrebExcHarmProc(float x);
int MISTRA_VrebExcHarmFbProc(const float* in, float* out, int count);
