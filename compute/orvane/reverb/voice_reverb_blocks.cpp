/*
 * Implements the building blocks of the voice reverb: diffuser, plain delay, multi-tap echo,
 * feedback delay network and harmonic exciter. Each keeps its memory in a struct owned by the
 * caller, so consecutive calls continue one signal. Block versions run the per-sample step over an
 * array, and the network is itself built from the delay and diffuser together with equalizer
 * filters. A Set call swaps in new delay lines, so changing parameters in mid-signal cuts off the
 * tail.
 */
#include "compute/orvane/reverb/voice_reverb_blocks.h"

#include <cmath>

namespace {

// Reads in[i] before writing out[i], which is what permits processing in place. An output that
// starts later inside the input would overwrite samples not yet read. The steps capture a pointer
// to their state, so copying the lambda does not copy the memory.
template <typename Step>
int RunBlock(const float* in, float* out, int count, Step step) {
  for (int i = 0; i < count; ++i) out[i] = step(in[i]);
  return 0;
}

}  // namespace

int MISTRA_VrebDiffuserInit(VrebDiffuser* diffuser) {
  constexpr VrebDiffuserParam kDefault;
  return MISTRA_VrebDiffuserSet(diffuser, &kDefault);
}

int MISTRA_VrebDiffuserSet(VrebDiffuser* diffuser, const VrebDiffuserParam* param) {
  *diffuser = {FixedDelay(param->length), param->gain};
  return 0;
}

float MISTRA_VrebDiffuserProc(VrebDiffuser* diffuser, float x) { return diffuser->Step(x); }

int MISTRA_VrebDiffuserFbProc(VrebDiffuser* diffuser, const float* in, float* out, int count) {
  return RunBlock(in, out, count, [=](float x) { return diffuser->Step(x); });
}

int MISTRA_VrebTimeDelayInit(VrebTimeDelay* delay) {
  constexpr VrebTimeDelayParam kDefault;
  return MISTRA_VrebTimeDelaySet(delay, &kDefault);
}

int MISTRA_VrebTimeDelaySet(VrebTimeDelay* delay, const VrebTimeDelayParam* param) {
  *delay = FixedDelay(param->length);
  return 0;
}

float MISTRA_VrebTimeDelayProc(VrebTimeDelay* delay, float x) { return delay->Step(x); }

int MISTRA_VrebTimeDelayFbProc(VrebTimeDelay* delay, const float* in, float* out, int count) {
  return RunBlock(in, out, count, [=](float x) { return delay->Step(x); });
}

int MISTRA_VrebEchoInit(VrebEcho* echo) {
  constexpr int kDefaultLength = 15000;
  echo->line = FixedDelay(kDefaultLength);
  // All taps start at the same position with gain 1, so until Set is called the sum is eight times
  // one delayed sample.
  echo->delays.fill(kDefaultLength);
  echo->gains.fill(1);
  return 0;
}

int MISTRA_VrebEchoSet(VrebEcho* echo, const VrebEchoParam* param) {
  echo->line = FixedDelay(param->delays.back());
  float gain = 1;
  // The sign flips at each tap: a decay of 0.9 gives 1, -0.9, 0.81, -0.729 and so on. Delays
  // beyond the last one are cut to the line's size, and 0 is raised to 1 because Proc reads before
  // it writes.
  for (int tap = 0; tap < VrebEchoParam::kTaps; ++tap, gain *= -param->decay) {
    echo->delays[tap] = std::clamp(param->delays[tap], 1, echo->line.size());
    echo->gains[tap] = gain;
  }
  return 0;
}

float MISTRA_VrebEchoProc(VrebEcho* echo, float x) {
  float sum = 0;
  for (int tap = 0; tap < VrebEchoParam::kTaps; ++tap) sum += echo->line.Read(echo->delays[tap]) * echo->gains[tap];
  // Written after the reads, so x can first be heard on the next call.
  echo->line.Write(x);
  return sum;
}

int MISTRA_VrebEchoFbProc(VrebEcho* echo, const float* in, float* out, int count) {
  return RunBlock(in, out, count, [=](float x) { return MISTRA_VrebEchoProc(echo, x); });
}

int MISTRA_VrebFdnMixmatProc(const float in[4], float out[4], float gain) {
  // Copied first so that `in` and `out` may be the same array. Halving keeps the energy at gain 1:
  // {1, 0, 0, 0} becomes four values of 0.5, whose squares again sum to 1.
  const float a = in[0], b = in[1], c = in[2], d = in[3];
  const float scale = gain / 2;
  out[0] = scale * (a + b + c + d);
  out[1] = scale * (a - b + c - d);
  out[2] = scale * (a + b - c - d);
  out[3] = scale * (a - b - c + d);
  return 0;
}

// Each output takes two inputs, and none takes the input of its own index, so no network line
// feeds straight back into itself. With gain 1, {1, 0, 0, 0} becomes about {0, -0.707, 0.707, 0}.
// A gain below 1 makes the mix shrink the energy going round the loop.
int MISTRA_VrebFdnMixmat2Proc(const float in[4], float out[4], float gain) {
  const float a = in[0], b = in[1], c = in[2], d = in[3];
  const float scale = gain / 1.41422f;
  out[0] = scale * (b + c);
  out[1] = scale * (-a - d);
  out[2] = scale * (a - d);
  out[3] = scale * (b - c);
  return 0;
}

int MISTRA_VrebFdnInit(VrebFdn* fdn) {
  *fdn = VrebFdn();
  fdn->feedback_gain = 0.5f;
  for (VrebFdn::Line& line : fdn->lines) {
    MISTRA_VrebTimeDelayInit(&line.delay);
    MISTRA_VrebDiffuserInit(&line.diffuser);
  }
  return 0;
}

int MISTRA_VrebFdnSet(VrebFdn* fdn, const VrebFdnParam* param) {
  for (int i = 0; i < VrebFdn::kLines; ++i) {
    VrebFdn::Line& line = fdn->lines[i];
    MISTRA_VrebTimeDelaySet(&line.delay, &param->lines[i].delay);
    MISTRA_VrebDiffuserSet(&line.diffuser, &param->lines[i].diffuser);
    MISTRA_ApeqFredivSet(&line.first_filter, &param->lines[i].first_filter);
    MISTRA_ApeqFredivSet(&line.second_filter, &param->lines[i].second_filter);
  }
  // Otherwise the last mix made with the old parameters would enter the emptied lines.
  fdn->feedback.fill(0);
  fdn->feedback_gain = param->feedback_gain;
  return 0;
}

// Every line receives x plus its share of the mix left by the previous call. The new mix waits
// until all lines have run, so they all see the same generation of feedback. The returned sum is
// taken before the mix and is not scaled by the feedback gain.
float MISTRA_VrebFdnProc(VrebFdn* fdn, float x) {
  float outputs[VrebFdn::kLines];
  float sum = 0;
  for (int i = 0; i < VrebFdn::kLines; ++i) {
    VrebFdn::Line& line = fdn->lines[i];
    const float diffused = line.diffuser.Step(line.delay.Step(fdn->feedback[i] + x));
    outputs[i] = MISTRA_ApeqFredivProc(&line.second_filter, MISTRA_ApeqFredivProc(&line.first_filter, diffused));
    sum += outputs[i];
  }
  MISTRA_VrebFdnMixmat2Proc(outputs, fdn->feedback.data(), fdn->feedback_gain);
  return sum;
}

int MISTRA_VrebExcInit(VrebExc* exciter) {
  *exciter = {};
  return 0;
}

int MISTRA_VrebExcSet(VrebExc* exciter, const VrebExcParam* param) {
  MISTRA_ApeqFredivSet(&exciter->first_filter, &param->first_filter);
  MISTRA_ApeqFredivSet(&exciter->second_filter, &param->second_filter);
  exciter->mix = param->mix;
  return 0;
}

int MISTRA_VrebExcFbProc(VrebExc* exciter, const float* in, float* out, int count) {
  return RunBlock(in, out, count, [=](float x) {
    const float harmonics = MISTRA_VrebExcHarmProc(MISTRA_ApeqFredivProc(&exciter->first_filter, x));
    // The curve's even part is never positive and so adds a constant offset; the second filter,
    // set up as a high-pass by the voice reverb, takes that out before the mix.
    return MISTRA_ApeqFredivProc(&exciter->second_filter, harmonics) * exciter->mix + x;
  });
}

// The root term is even in x and yields even harmonics, the arctangent odd ones. Subtracting 1
// maps silence to 0. An input of 1 gives 2.5 * (-0.564 + 0.733), about 0.42, while -1 gives about
// -3.24. Beyond about 1.11 the root is held at 0 instead of becoming NaN.
float MISTRA_VrebExcHarmProc(float x) {
  const double driven = 0.9f * x;
  const double even = std::sqrt(std::max(1 - driven * driven, 0.0)) - 1;
  const double odd = std::atan(driven);
  return static_cast<float>(2.5 * (even + odd));
}

int MISTRA_VrebExcHarmFbProc(const float* in, float* out, int count) {
  return RunBlock(in, out, count, MISTRA_VrebExcHarmProc);
}
