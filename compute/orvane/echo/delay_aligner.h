#pragma once

#include <array>
#include <cstdint>

#include "compute/orvane/base/handle.h"
#include "compute/orvane/delay/probes.h"
#include "compute/orvane/delay/spectrum_estimator.h"

namespace orvane {

// In blocks; negative while unknown.
struct DelayReport {
  static constexpr int kUnknown = -5;

  int delay_used = kUnknown;
  int delay_binary = kUnknown;
  int delay_corr = kUnknown;  // From the fingerprints.
  bool delay_ready = false;   // The fingerprints have given one.
};

// Chooses by how many blocks the far end is held back for the adaptive filter. It takes the fingerprints' delay where
// there is one, checked against the binary estimator's, and stays a little short so that the filter sees the whole
// response. Every change costs the filter all it has learned, so it changes reluctantly.
class DelayAligner {
 public:
  static constexpr int kBlock = 64;
  static constexpr int kHistory = 500;

  explicit DelayAligner(int fingerprint_mode);

  void EnableFingerprints(bool on) { fingerprints_on_ = on; }
  void Restart(int sample_rate);
  // Takes one block of each end. True when the delay has changed.
  bool Update(const int16_t* far, const int16_t* near, bool use_spectra, DelayReport& report);

  int delay() const { return lock_.applied; }
  // Of the two ends in the last block, up to 1; also 1 without fingerprints.
  float similarity() const { return similarity_; }

 private:
  using Window = std::array<int16_t, 2 * kBlock>;

  int SpectrumDelay();
  int FingerprintDelay(float delay_ms, DelayReport& report);
  bool RejectsJump(int spectrum_delay, const DelayReport& report);
  int Stabilise(int candidate, int lock_after, int change_after);

  Handle<SpectrumDelayEstimator, MISTRA_AecmaecFreeDelayEstimator> estimator_;
  EchoDelayProbe probe_;
  bool fingerprints_on_ = false;
  float similarity_ = 1;

  struct Lock {
    Window far_window{};
    Window near_window{};
    int64_t blocks = 0;
    int last_candidate = 0;
    int stable_count = 0;
    int applied = 0;
    int previous_fingerprint = DelayReport::kUnknown;
    bool locked = false;
    bool has_estimate = false;
    bool jump_logged = false;
  } lock_;
};

}  // namespace orvane
