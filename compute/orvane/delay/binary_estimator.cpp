/*
 * Estimates by how many blocks the near signal lags the far one, from 32-bit patterns of each
 * block. Every call compares one near pattern with the whole far history, smooths the count of
 * differing bits per delay, and takes the delay with the lowest mean as candidate. A histogram of
 * evidence then decides whether the candidate replaces the reported delay, so that a brief dip
 * does not move it. The state lives in the estimator, and calls must follow the order of the
 * blocks.
 */
#include "compute/orvane/delay/binary_estimator.h"

#include <algorithm>
#include <array>
#include <bit>

#include "compute/orvane/buffers/pieces.h"
#include "compute/orvane/kernels/vector_kernels.h"

namespace {

// Bit counts are fixed-point with 512 to the bit, so kClearValley is 5.5 bits.
constexpr int32_t kOneBit = 512;
constexpr int32_t kAllBits = 32 * kOneBit;
constexpr int32_t kInitialMean = 20 * kOneBit;
constexpr int32_t kLeastValley = 2 * kOneBit;
constexpr int32_t kClearValley = 2816;
constexpr int32_t kLowestThreshold = 17 * kOneBit;
constexpr float kMaxEvidence = 3000;
constexpr float kLeastEvidence = 1.5f;
constexpr int kLeastHits = 10;
constexpr int kPatientHits = 1000;

struct Valley {
  int delay;
  int32_t best;
  int32_t depth;
};

template <typename T>
void PushFront(std::vector<T>& history, T value) {
  std::shift_right(history.begin(), history.end(), 1);
  history.front() = value;
}

// The richer a far pattern, the faster its mean moves. False while the far end has been silent throughout.
bool UpdateMeans(BinaryDelayEstimator& e, uint32_t near_pattern) {
  bool updated = false;
  std::array<int, 128> differing;
  orvane::ForEachPiece(e.history_size, differing.size(), [&](int first, int count) {
    MISTRA_orvane_vector_xor_popcnt(&near_pattern, &e.far_history[first], count - 1, 1, differing.data());
    for (int i = 0; i < count; ++i) {
      const int far_bits = e.far_bit_counts[first + i];
      // An empty far pattern tells nothing about its delay, so its mean stays. Otherwise the
      // second argument below runs from 13 for a single set bit to 7 for all 32.
      if (far_bits == 0) continue;
      MISTRA_ORVANE_iMeanEstimatorFix(differing[i] * kOneBit, 13 - 3 * far_bits / 16, &e.mean_bit_counts[first + i]);
      updated = true;
    }
  });
  return updated;
}

Valley FindValley(const BinaryDelayEstimator& e) {
  const auto means = e.mean_bit_counts.begin();
  int32_t best = kAllBits, worst = 0;
  for (int i = 0; i < e.history_size; ++i) {
    best = std::min(best, means[i]);
    worst = std::max(worst, means[i]);
  }
  // Among equal means the shortest delay wins. If no mean is below 32 bits, the previous candidate
  // is kept, which is negative before the first one; the caller must test for that before using it
  // as an index.
  const auto delay = best < kAllBits ? std::find(means, means + e.history_size, best) - means : e.last_candidate;
  return {static_cast<int>(delay), best, worst - best};
}

// The candidate gains evidence, its neighbours keep theirs and all others lose. Around the reported delay they lose
// only by their lag behind the candidate, until that has lasted; an earlier echo is believed much sooner.
void UpdateHistogram(BinaryDelayEstimator& e, const Valley& valley) {
  const float gain = static_cast<float>(valley.depth) / kAllBits;
  e.candidate_hits = valley.delay == e.last_candidate ? std::min(e.candidate_hits + 1, kPatientHits) : 1;
  e.last_candidate = valley.delay;
  e.histogram[valley.delay] = std::min(e.histogram[valley.delay] + gain, kMaxEvidence);
  const bool lasting = e.candidate_hits >= (e.last_delay > valley.delay ? kLeastHits : kPatientHits);
  // With a mean of 12 bits at the reported delay and 10 at the candidate, the loss is 1024 / 16384
  // = 0.0625 per block, while a valley 8 bits deep costs other delays 0.25.
  const float reported_loss =
      lasting ? gain : static_cast<float>(e.mean_bit_counts[e.compare_delay] - valley.best) / kAllBits;
  const auto around = [](int i, int delay) { return i >= delay - 2 && i <= delay + 1; };
  for (int i = 0; i < e.history_size; ++i) {
    const float loss = around(i, e.last_delay) && i != valley.delay ? reported_loss
                       : around(i, valley.delay)                    ? 0
                                                                    : gain;
    e.histogram[i] = std::max(e.histogram[i] - loss, 0.0f);
  }
}

bool HistogramAgrees(const BinaryDelayEstimator& e, int candidate) {
  const int step = candidate - e.last_delay;
  // A candidate 4 blocks later needs 0.8 of the evidence at the reported delay, and from 10 blocks
  // on half of it. One 4 blocks earlier needs 0.45, rising to all of it from 15 blocks on.
  const float fraction = step >= 0 ? std::max(1 - 0.05f * step, 0.5f) : std::min(0.25f - 0.05f * step, 1.0f);
  return e.candidate_hits > kLeastHits &&
         e.histogram[candidate] >= std::max(e.histogram[e.compare_delay] * fraction, kLeastEvidence);
}

}  // namespace

BinaryDelayEstimator* MISTRA_ORVANE_iCreateBinaryDelayEstimator(int max_delay, int lookahead) {
  if (max_delay < 0 || lookahead < 0 || max_delay + lookahead <= 1) return nullptr;
  MISTRA_orvane_asm_init();
  auto* estimator = new BinaryDelayEstimator;
  estimator->history_size = max_delay + lookahead;
  // Init clears this buffer but does not size it, so its length has to be set first.
  estimator->near_history.resize(lookahead + 1);
  MISTRA_ORVANE_iInitBinaryDelayEstimator(estimator);
  return estimator;
}

void MISTRA_ORVANE_iFreeBinaryDelayEstimator(BinaryDelayEstimator* estimator) { delete estimator; }

int MISTRA_ORVANE_iInitBinaryDelayEstimator(BinaryDelayEstimator* estimator) {
  BinaryDelayEstimator& e = *estimator;
  e.far_history.assign(e.history_size, 0);
  e.far_bit_counts.assign(e.history_size, 0);
  std::ranges::fill(e.near_history, 0);
  // The slot past the history is a spare. compare_delay points at it until a delay is reported, so
  // indexing with it stays in range.
  e.mean_bit_counts.resize(e.history_size + 1);
  e.histogram.assign(e.history_size + 1, 0);
  MISTRA_iRestBinaryDelayEstimator(estimator);
  e.last_delay_probability = kAllBits;
  e.last_delay = e.last_candidate = BinaryDelayEstimator::kNoDelay;
  e.compare_delay = e.history_size;
  e.candidate_hits = 0;
  return e.history_size;
}

// Forgets the means and the learned threshold only; patterns, histogram and reported delay remain.
// Init calls it after sizing the means, which are filled here.
void MISTRA_iRestBinaryDelayEstimator(BinaryDelayEstimator* estimator) {
  std::fill_n(estimator->mean_bit_counts.begin(), estimator->history_size, kInitialMean);
  estimator->minimum_probability = kAllBits;
}

int MISTRA_ORVANE_iProcessBinarySpectrum(BinaryDelayEstimator* estimator, uint32_t far_pattern, uint32_t near_pattern) {
  BinaryDelayEstimator& e = *estimator;
  PushFront(e.far_history, far_pattern);
  PushFront(e.far_bit_counts, std::popcount(far_pattern));
  PushFront(e.near_history, near_pattern);
  // The oldest near pattern is used, from lookahead blocks ago, so index i stands for a delay of i
  // - lookahead. With a lookahead of 10, a match at 15 means that the near signal lags by 5
  // blocks.
  const bool updated = UpdateMeans(e, e.near_history.back());

  const Valley valley = FindValley(e);
  if (valley.depth > kClearValley) {
    // The threshold only falls here, and not below 17 bits: a best mean of 16 bits allows 18, one
    // of 10 bits still 17.
    e.minimum_probability = std::min(e.minimum_probability, std::max(valley.best + kLeastValley, kLowestThreshold));
  }
  const bool distinct =
      valley.depth > kLeastValley && (valley.best < e.minimum_probability || valley.best <= e.last_delay_probability);
  // The bar set by the last accepted valley relaxes by 1/512 bit per call, so a bit takes 512
  // calls.
  e.last_delay_probability = std::min(e.last_delay_probability + 1, kAllBits);
  if (!updated || valley.delay < 0) return e.last_delay;

  UpdateHistogram(e, valley);
  // The first delay needs just a distinct valley; later ones need the histogram as well.
  if (distinct && (e.last_delay < 0 || HistogramAgrees(e, valley.delay))) {
    // The old delay may keep no more evidence than the new one, or it could win the report back
    // too easily.
    e.histogram[e.compare_delay] = std::min(e.histogram[e.compare_delay], e.histogram[valley.delay]);
    e.last_delay = e.compare_delay = valley.delay;
    e.last_delay_probability = std::min(e.last_delay_probability, valley.best);
  }
  return e.last_delay;
}
