/*
 * Removes the mean from each block, filters it twice, and correlates it with the samples before it
 * over three ranges of lags. The history and both filters carry over from block to block, so
 * blocks must come in order, after Calcu has set up the filters. A block that is too quiet is not
 * searched.
 */
#include "compute/orvane/speech/pitch_ncc.h"

#include <algorithm>
#include <cmath>

#include "compute/orvane/base/pcm.h"
#include "compute/orvane/math/statistics.h"

namespace {

constexpr int kBlock = PitchNcc::kBlock;

struct Candidate {
  float correlation = -1;
  int lag = 0;
};

Candidate Search(const int16_t* block, int shortest, int longest) {
  Candidate best;
  for (int lag = shortest; lag <= longest; ++lag) {
    const float correlation = MISTRA_CORBEL_NCCF(block, lag, kBlock);
    // The strict comparison leaves a tie with the shorter lag.
    if (correlation > best.correlation) best = {correlation, lag};
  }
  return best;
}

// Every multiple of the period correlates too, so the longer lag must be clearly better.
Candidate Choose(Candidate longer, Candidate shorter) {
  // A longer lag at 0.90 counts as 0.864: it beats a shorter one at 0.85 but loses to one at 0.87.
  return longer.correlation * 0.96f > shorter.correlation ? longer : shorter;
}

// Returns the filtered block, which has the one before it in front.
const int16_t* AppendFiltered(PitchNcc& pitch, const int16_t* block) {
  // The shift returns the start of the second half, so the previous block lies just before
  // `current`. The longest lag, 147, stays within its 160 samples.
  int16_t* current = std::shift_left(pitch.history.data(), pitch.history.data() + 2 * kBlock, kBlock);
  const float mean = MISTRA_CORBEL_EX(block, kBlock);
  for (int i = 0; i < kBlock; ++i) current[i] = orvane::SaturateToInt16(block[i] - mean);
  MISTRA_FilterRun_API(&pitch.lowpass, current, kBlock, current);
  MISTRA_FilterRun_API(&pitch.smoother, current, kBlock, current);
  return current;
}

}  // namespace

void MISTRA_pitch_NCCReset_API(PitchNcc* pitch) {
  pitch->history.fill(0);
  MISTRA_FilterReset_API(&pitch->lowpass);
  MISTRA_FilterReset_API(&pitch->smoother);
  pitch->enabled = 1;
}

void MISTRA_pitch_NCCCalcu_API(PitchNcc* pitch) {
  // Flat to 800 Hz, 52 dB down from 1200 Hz.
  constexpr int kOrder = 5;
  // The numerator sums to 0.021972 and the denominator to 0.022, so the gain at DC is about 1.
  constexpr float kNumerator[kOrder + 1] = {0.008233f, -0.004879f, 0.007632f, 0.007632f, -0.004879f, 0.008233f};
  constexpr float kDenominator[kOrder + 1] = {1, -3.6868f, 5.8926f, -5.0085f, 2.2518f, -0.4271f};
  constexpr int kSmootherLength = 9;
  MISTRA_FilterCalcu_API_FromMatlabTable(&pitch->lowpass, kNumerator, kDenominator, kOrder, orvane::kFilterIir);
  pitch->lowpass.type = orvane::kFilterIir;
  pitch->smoother.type = orvane::kFilterMovingAverage;
  pitch->smoother.numerator_count = kSmootherLength;
  pitch->lowpass.channels = pitch->smoother.channels = 1;
}

int MISTRA_pitch_NCCRun_API(PitchNcc* pitch, const int16_t* block, float* detail) {
  const int16_t* current = AppendFiltered(*pitch, block);
  const float energy_db = 10 * std::log10(MISTRA_CORBEL_EXY(current, current, kBlock));
  // This test comes after filtering, so the history stays continuous through quiet or disabled
  // blocks. Zero energy gives minus infinity here and ends in this branch.
  if (energy_db <= pitch->elp_threshold || !pitch->enabled) {
    pitch->peak = 0;
    if (detail) *detail = energy_db;
    return 0;
  }
  const Candidate low = Search(current, 80, 147);
  const Candidate middle = Search(current, 40, 79);
  const Candidate high = Search(current, 20, 39);
  const Candidate best = Choose(Choose(low, middle), high);
  // Range maxima of 0.3, 0.6 and 0.9 pick the shortest range and score 0.6 + 0.9 = 1.5, above the
  // default threshold of 1.
  pitch->peak = (low.correlation + middle.correlation + high.correlation) / 3 + best.correlation;
  if (detail) *detail = high.correlation;
  return pitch->peak > pitch->score_threshold ? best.lag : 0;
}
