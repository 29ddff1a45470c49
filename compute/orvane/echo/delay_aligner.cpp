#include "compute/orvane/echo/delay_aligner.h"

#include <algorithm>

#include "compute/orvane/base/log.h"

namespace orvane {
namespace {

constexpr char kTag[] = "aecmaec_aecmcore";
constexpr int kBins = DelayAligner::kBlock + 1;
constexpr int kEstimatorOff = -3;
constexpr int kMargin = 5;  // Blocks, as are all below.
constexpr int kIgnoredDecrease = 3;
constexpr int kLargestStep = 20;
constexpr int kFingerprintLock = 3;
constexpr int kSpectrumLock = 40;
constexpr int kSpectrumChange = 120;

}  // namespace

DelayAligner::DelayAligner(int fingerprint_mode) : estimator_(MISTRA_AecmaecCreateDelayEstimator(kBins, kHistory, 0)) {
  probe_.mode = fingerprint_mode;
}

void DelayAligner::Restart(int sample_rate) {
  MISTRA_AecmaecInitDelayEstimator(estimator_.get(), sample_rate);
  // Only tuning changes the settings, and designing the probe is too slow for every frame of an underrun.
  if (sample_rate != probe_.probe_rate || probe_.stage_a.done || probe_.stage_b.done) {
    probe_.reference_rate = probe_.probe_rate = sample_rate;
    MISTRA_ECDelayCalcu_API(&probe_);
  }
  MISTRA_ECDelayReset_API(&probe_);
  similarity_ = 1;
  lock_ = {};
}

int DelayAligner::SpectrumDelay() {
  std::array<uint16_t, kBins> far, near;
  const int far_q = AecmaecTimeToFrequencyDomain(lock_.far_window.data(), far.data());
  const int near_q = AecmaecTimeToFrequencyDomain(lock_.near_window.data(), near.data());
  const int delay =
      MISTRA_AecmaecDelayEstimatorProcessFix(estimator_.get(), far.data(), near.data(), kBins, far_q, near_q);
  lock_.has_estimate |= delay >= 0;
  return delay;
}

int DelayAligner::FingerprintDelay(float delay_ms, DelayReport& report) {
  const float block_ms = 1000.0f * kBlock / probe_.probe_rate;
  const int delay = std::max(static_cast<int>(delay_ms / block_ms - 1), 0);
  if (!report.delay_ready) ORVANE_LOG(kTag, "ZuvezoDozadReady:corbel delay=%d.\n", delay);
  report.delay_ready = true;
  lock_.previous_fingerprint = report.delay_corr;
  return report.delay_corr = delay;
}

// A jump of the fingerprints is not believed while the spectra still point at the old place.
bool DelayAligner::RejectsJump(int spectrum_delay, const DelayReport& report) {
  const int previous = lock_.previous_fingerprint;
  if (spectrum_delay <= 0 || report.delay_corr <= 0 || previous <= 0) return false;
  const bool rejected = std::abs(report.delay_corr - previous) > kLargestStep && spectrum_delay >= previous - 5 &&
                        spectrum_delay <= previous + 15;
  if (rejected && !lock_.jump_logged) ORVANE_LOG(kTag, "ZuvezoDozad:%d %d\n", previous, report.delay_corr);
  lock_.jump_logged = rejected;
  return rejected;
}

int DelayAligner::Stabilise(int candidate, int lock_after, int change_after) {
  const bool steady = candidate == lock_.last_candidate && lock_.has_estimate;
  lock_.stable_count = steady ? std::min(lock_.stable_count, kSpectrumChange) + 1 : 0;
  lock_.last_candidate = candidate;
  const bool follows = !lock_.locked || lock_.stable_count > change_after;
  lock_.locked |= candidate != 0 && lock_.stable_count > lock_after;
  return follows ? std::max(candidate - kMargin, 0) : lock_.applied;
}

bool DelayAligner::Update(const int16_t* far, const int16_t* near, bool use_spectra, DelayReport& report) {
  ++lock_.blocks;
  std::copy_n(far, kBlock, std::shift_left(lock_.far_window.begin(), lock_.far_window.end(), kBlock));
  std::copy_n(near, kBlock, std::shift_left(lock_.near_window.begin(), lock_.near_window.end(), kBlock));

  float fingerprint_ms = -1;
  if (fingerprints_on_) {
    fingerprint_ms = MISTRA_ECDelayRun_API(&probe_, far, kBlock, near, kBlock);
    similarity_ = MISTRA_FPAUTHENTICATE_samerate_API(&probe_);
  }
  const int spectrum_delay = use_spectra ? report.delay_binary = SpectrumDelay() : kEstimatorOff;
  const bool by_fingerprint = fingerprint_ms >= 0;
  int candidate = by_fingerprint ? FingerprintDelay(fingerprint_ms, report) : spectrum_delay;
  if (RejectsJump(spectrum_delay, report)) candidate = report.delay_corr = lock_.previous_fingerprint;
  const int delay = by_fingerprint ? Stabilise(candidate, kFingerprintLock, -1)
                                   : Stabilise(candidate, kSpectrumLock, kSpectrumChange);

  if (delay <= lock_.applied && delay >= lock_.applied - kIgnoredDecrease) return false;
  ORVANE_LOG(kTag, "AEC_filter_reset1:last_delay=%d,delay=%d.timeInMs=%d\n", lock_.applied, delay,
             static_cast<int>(lock_.blocks * 4));
  lock_.applied = delay < kHistory ? delay : 0;
  return true;
}

}  // namespace orvane
