/*
 * Splits a signal into two bands with a pair of all-pass filters and joins the bands again. At 32
 * kHz the filters run on alternate samples and both bands are halved; at 48 kHz they run on each
 * sample and only the low band is thinned out. Analysis and synthesis keep separate memories, so
 * one state can serve both directions. Blocks must follow each other in order, since the memories
 * carry over.
 */
#include "compute/orvane/filters/band_split.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/filters/direct_form.h"

using namespace orvane;

namespace {

constexpr int kHalvedRate = 32000;
constexpr int kThirdedRate = 48000;

// First-order sections for the odd and the even samples at 32 kHz.
constexpr float kOddChain[] = {0.054237172f, 0.3988274f, 0.86293155f};
constexpr float kEvenChain[] = {0.6211261f, 0.19971976f};
// The denominators at 48 kHz, without their leading 1.
constexpr float kSixthOrder[] = {-2.8662627f, 4.700259f, -4.5589814f, 2.898684f, -1.0690633f, 0.19608478f};
constexpr float kFifthOrder[] = {-2.3334537f, 3.0986574f, -2.2617552f, 0.98806876f, -0.18346727f};

// Each section is a first-order all-pass whose output feeds the next, so slot i of the memory
// belongs to section i.
float RunChain(AllPassMemory& memory, std::span<const float> sections, float x) {
  for (size_t i = 0; i < sections.size(); ++i) {
    const float y = sections[i] * (x - memory.outputs[i]) + memory.inputs[i];
    memory.inputs[i] = x;
    memory.outputs[i] = y;
    x = y;
  }
  return x;
}

template <int kOrder>
float RunAllPass(AllPassMemory& memory, const float (&a)[kOrder], float x) {
  // The oldest input has a coefficient of 1 and must be read before the shift drops it.
  float y = memory.inputs[kOrder - 1];
  std::shift_right(memory.inputs, memory.inputs + kOrder, 1);
  memory.inputs[0] = x;
  // The numerator is the denominator reversed, which makes the filter all-pass: a[0] pairs the
  // previous output with the oldest input still held. The outputs shift only after this sum,
  // because outputs[0] must still be the previous one here.
  for (int k = kOrder - 1; k >= 0; --k) y += a[k] * (memory.inputs[kOrder - 1 - k] - memory.outputs[k]);
  std::shift_right(memory.outputs, memory.outputs + kOrder, 1);
  memory.outputs[0] = y;
  return y;
}

// In silence the filters would otherwise ring on for ever among the slow subnormal numbers.
void DropFaintRinging(AllPassPair& pair) {
  const auto is_faint = [](float value) { return std::abs(value) < kFeedbackFloor; };
  for (AllPassMemory* memory : {&pair.first, &pair.second}) {
    // A filter is cleared only when all its values are faint, so a signal merely passing through
    // zero is not disturbed.
    if (std::ranges::all_of(memory->inputs, is_faint) && std::ranges::all_of(memory->outputs, is_faint)) *memory = {};
  }
}

void SplitInThirds(AllPassPair& filters, const int16_t* in, int count, int16_t* low, int16_t* high) {
  for (int i = 0; i < count; ++i) {
    const float sixth = RunAllPass(filters.first, kSixthOrder, in[i]);
    const float fifth = RunAllPass(filters.second, kFifthOrder, in[i]);
    // The filters run on each sample, but the low band keeps one in three. The second test matters
    // when the count is not a multiple of 3: with 10 samples, i = 9 would write a fourth value
    // where three are reported.
    if (i % 3 == 0 && i / 3 < count / 3) low[i / 3] = SaturateToInt16((sixth + fifth) / 2);
    high[i] = SaturateToInt16((sixth - fifth) / 2);
  }
  DropFaintRinging(filters);
}

void JoinHalves(AllPassPair& filters, const int16_t* low, const int16_t* high, int16_t* out, int count) {
  for (int i = 0; i < count / 2; ++i) {
    // Undoes the half-sum and half-difference: branches of 100 and 60 were stored as 80 and 20,
    // and come back as sum 100 and difference 60.
    const float difference = low[i] - high[i];
    const float sum = low[i] + high[i];
    // The even samples went through the even chain when split and now take the odd one, and the
    // odd samples the reverse. Both thus pass the same filters overall and stay aligned.
    out[2 * i] = SaturateToInt16(RunChain(filters.first, kOddChain, difference));
    out[2 * i + 1] = SaturateToInt16(RunChain(filters.second, kEvenChain, sum));
  }
}

void JoinThirds(AllPassPair& filters, const int16_t* low, const int16_t* high, int16_t* out, int count) {
  for (int i = 0; i < count; ++i) {
    // Two zeros follow each low sample, so the factor 3 keeps the level: 100 becomes 300, 0, 0,
    // with a mean of 100. The filters then smooth out the gaps.
    const float stuffed = i % 3 == 0 && i / 3 < count / 3 ? 3.0f * low[i / 3] : 0;
    const float sixth = RunAllPass(filters.first, kSixthOrder, stuffed);
    const float fifth = RunAllPass(filters.second, kFifthOrder, stuffed);
    out[i] = SaturateToInt16((sixth + fifth) / 2 + high[i]);
  }
}

}  // namespace

int MISTRA_Split_Init(SplitState* state) {
  *state = {};
  return 0;
}

void MISTRA_SplitQMF(const int16_t* in, int count, int16_t* low, int16_t* high, AllPassPair* filters) {
  // Works on pairs, so the last sample of an odd count is ignored.
  for (int i = 0; i < count / 2; ++i) {
    const float odd = RunChain(filters->first, kOddChain, in[2 * i + 1]);
    const float even = RunChain(filters->second, kEvenChain, in[2 * i]);
    low[i] = SaturateToInt16((odd + even) / 2);
    high[i] = SaturateToInt16((odd - even) / 2);
  }
  DropFaintRinging(*filters);
}

int MISTRA_Split_Process(SplitState* state, const int16_t* in, int count, int rate, int16_t* low, int* low_count,
                         int16_t* high, int* high_count) {
  // A negative count is taken as an empty block, so the reported band counts are never negative.
  count = std::max(count, 0);
  if (rate == kHalvedRate) {
    MISTRA_SplitQMF(in, count, low, high, &state->analysis);
    *low_count = *high_count = count / 2;
  } else if (rate == kThirdedRate) {
    SplitInThirds(state->analysis, in, count, low, high);
    *low_count = count / 3;
    *high_count = count;
  } else {
    return -1;
  }
  return 0;
}

int MISTRA_Synth_Process(SplitState* state, const int16_t* low, const int16_t* high, int rate, int16_t* out,
                         int count) {
  // Must come first, as the choice below would treat any other rate as 48 kHz.
  if (rate != kHalvedRate && rate != kThirdedRate) return -1;
  (rate == kHalvedRate ? JoinHalves : JoinThirds)(state->synthesis, low, high, out, count);
  DropFaintRinging(state->synthesis);
  return 0;
}
