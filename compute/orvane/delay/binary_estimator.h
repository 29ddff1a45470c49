#pragma once

#include <cstdint>
#include <vector>

// Finds the echo delay, in blocks, at which one-bit-per-band spectra of the two ends differ least. Counts of bits are
// in Q9.
struct BinaryDelayEstimator {
  static constexpr int kNoDelay = -2;

  int history_size = 0;
  std::vector<uint32_t> far_history;  // Newest first, as are the next two.
  std::vector<int32_t> far_bit_counts;
  std::vector<uint32_t> near_history;
  // Per delay, with one more entry to compare with while there is no delay.
  std::vector<int32_t> mean_bit_counts;
  std::vector<float> histogram;

  int32_t minimum_probability = 0;
  int32_t last_delay_probability = 0;
  int last_delay = kNoDelay;
  int last_candidate = kNoDelay;
  int compare_delay = 0;
  int candidate_hits = 0;
};

// Null when an argument is negative or their sum is below 2.
BinaryDelayEstimator* MISTRA_ORVANE_iCreateBinaryDelayEstimator(int max_delay, int lookahead);
void MISTRA_ORVANE_iFreeBinaryDelayEstimator(BinaryDelayEstimator* estimator);
// Before the first block, and to start over. Returns the history size.
int MISTRA_ORVANE_iInitBinaryDelayEstimator(BinaryDelayEstimator* estimator);
// Forgets the statistics, and keeps the histories and the delay.
void MISTRA_iRestBinaryDelayEstimator(BinaryDelayEstimator* estimator);
// Returns the delay, or kNoDelay.
int MISTRA_ORVANE_iProcessBinarySpectrum(BinaryDelayEstimator* estimator, uint32_t far_pattern, uint32_t near_pattern);

// Moves the mean by the difference over 2^shift, rounded toward zero.
inline int32_t MISTRA_ORVANE_iMeanEstimatorFix(int32_t value, int shift, int32_t* mean) {
  const int32_t difference = value - *mean;
  return *mean += difference < 0 ? -(-difference >> shift) : difference >> shift;
}
