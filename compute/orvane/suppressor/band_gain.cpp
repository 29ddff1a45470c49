// The gain per band: the log-spectral-amplitude rule, weighted by the probability that speech is present.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

constexpr float kLeastPresence = 0.1f;

struct BandSnr {
  Bins prior;     // Speech over interference.
  Bins exponent;  // The measured ratio times the Wiener gain.
  Bins presence;  // From this band's prior alone.
};

// With FFT bands each bin is its own band. Otherwise the frame length picks the mapping, and
// ToBins must make the same choice to undo it.
Bins ToBands(const NsState& ns, const float* bins) {
  Bins bands;
  if (ns.use_fft_bands) {
    std::copy_n(bins, ns.num_bins, bands.begin());
  } else {
    const auto map = ns.frame_ms == 20 ? MISTRA_ORVANE_Bin2Bark_Update : MISTRA_ORVANE_Bin2Bark;
    map(bins, bands.data(), ns.num_bins, ns.band_tables);
  }
  return bands;
}

Bins ToBins(const NsState& ns, const Bins& bands) {
  if (ns.use_fft_bands) return bands;
  Bins bins;
  const auto map = ns.frame_ms == 20 ? MISTRA_ORVANE_Bark2Bin_Update : MISTRA_ORVANE_Bark2Bin;
  map(bins.data(), bands.data(), ns.num_bins, ns.band_tables);
  return bins;
}

// What the model removes is noise, whether steady or not.
void RaiseNoiseByNeuralGain(const NsState& ns, const float* power, float* noise) {
  for (int k = 0; k < ns.num_bins; ++k) {
    const float removed = 1 - std::sqrt(ns.neural.nn_gain[k]);
    // The model's gain applies to power, hence the root. A gain of 0.25 removes half the
    // amplitude, so a bin of power 100 gets a noise of at least 25.
    noise[k] = std::max(noise[k], power[k] * removed * removed);
  }
}

Bins Interference(const NsState& ns, const Bins& band_power, const float* noise, const float* echo) {
  Bins sum = ns.noise_enabled ? ToBands(ns, noise) : Bins{};
  const Bins band_echo = echo ? ToBands(ns, echo) : Bins{};
  // Interference is capped at what was measured: noise 3 plus echo 4 in a band of power 5 counts
  // as 5.
  for (int b = 0; b < ns.num_bands; ++b) sum[b] = std::min(band_power[b], sum[b] + band_echo[b]);
  return sum;
}

// Gives 0.1 at `low_db` and 1 at `high_db`; between -20 and -15 dB, a level of -17.5 gives 0.55.
// It does not clamp, so a caller must bound the level or the result.
float PresenceRamp(float level_db, float low_db, float high_db) {
  return (level_db - low_db) / (high_db - low_db) * (1 - kLeastPresence) + kLeastPresence;
}

// Decision-directed: the last frame's result leads the estimate of this one.
BandSnr EstimateSnr(NsState& ns, const Bins& power, const Bins& interference) {
  const bool echo_expected = (ns.flags.echo_hold != 0 || ns.echo.echo_hint != 0) && ns.talk.echo_mode < 2;
  const float low_db = echo_expected ? -15 : -20;
  const float dd_bias = ns.frame_ms == 20 ? 0.3f : 0.1f;
  // `echo_only` was set by the previous frame's echo rules, or cleared when there is no echo. Its
  // values 0, 0.8 and 1 give an inertia of 0.2, 0.52 and 0.6.
  const float inertia = 0.4f * ns.talk.echo_only + 0.2f;
  BandSnr snr;
  for (int b = 0; b < ns.num_bands; ++b) {
    const float clean = ns.memory.prev_clean[b];
    const float measured = std::max(power[b] / (interference[b] + kTiny), 1.0f);
    const float weight = clean / (interference[b] + clean + kTiny) * 0.6f + dd_bias;
    // In a 10 ms frame with power 5, interference 1 and a previous clean power of 3, `measured` is
    // 5, `weight` is 0.75 * 0.6 + 0.1 = 0.55, and the prior is 4 * 0.55 + 0.45 * 3 = 3.55.
    float prior = (measured - 1) * weight + (1 - weight) * clean / (interference[b] + kTiny);
    // Reached when the band holds nothing above the interference and the last frame left nothing
    // clean.
    if (prior <= 0) prior = 1e-5f;
    snr.prior[b] = prior;
    snr.exponent[b] = measured * (prior / (prior + 1));
    Follow(ns.memory.xi_smooth[b], prior, 1 - inertia);
    const float level_db = DbFromPower(ns.memory.xi_smooth[b] + kTiny);
    snr.presence[b] = std::clamp(PresenceRamp(level_db, low_db, low_db + 5), kLeastPresence, 1.0f);
  }
  return snr;
}

float FramePresence(NsState& ns, float floor_db) {
  constexpr float kAbsentDb = -10;
  constexpr float kPresentDb = -5;
  float& threshold_db = ns.memory.presence_threshold_db;
  // Updated ahead of the early returns, so the threshold keeps moving in frames that do not use
  // it. Without the deep floor, `floor_db` equals `nr_level_db` and the target is -10 dB.
  Follow(threshold_db, floor_db - ns.nr_level_db + kAbsentDb, 0.5f);
  if (ns.rnn_state > 0 && ns.only_ns > 0) return 1;
  // Reads the smoothed priors that EstimateSnr has just updated, so that must run first.
  const float level_db = DbFromPower(MISTRA_ORVANE_ns_mean(ns.memory.xi_smooth.data(), ns.num_bands));
  if (level_db <= kAbsentDb) return kLeastPresence;
  return level_db > kPresentDb ? 1 : PresenceRamp(level_db, threshold_db, kPresentDb);
}

Bins BandGains(NsState& ns, const BandSnr& snr, float frame_presence, float floor, float* speech_prob) {
  const float inertia = ns.ai_level < 1 ? 0.9f * ns.talk.echo_only + 0.05f : 0.3f;
  Bins gains;
  for (int b = 0; b < ns.num_bands; ++b) {
    // With the network running, the low bands ignore the frame's verdict and rely on their own
    // presence.
    const bool band_decides = ns.rnn_state > 0 && b <= ns.low_band_limit;
    const float absence_now = std::min(1 - snr.presence[b] * (band_decides ? 1 : frame_presence), 0.998f);
    Follow(ns.memory.absence_smooth[b], absence_now, 1 - inertia);
    // Taking the larger value lets absence rise at once but fall only as fast as the smoothing
    // allows.
    const float absence = std::max(ns.memory.absence_smooth[b], absence_now);
    const float odds_against = std::exp(-snr.exponent[b]) * absence * (1 + snr.prior[b]);
    // With prior 3.55, exponent 3.9 and absence 0.5, the odds against are about 0.046 and p is 0.5
    // / 0.546, or about 0.92. An absence of 0.9 or more skips the formula.
    const float p = absence >= 0.9f ? 0.001f : (1 - absence) / (odds_against + (1 - absence));
    speech_prob[b] = p;
    const float speech_gain = MISTRA_ORVANE_exp_expint(snr.exponent[b]) * (snr.prior[b] / (1 + snr.prior[b]));
    // The table factor is above 1, so the product needs the upper limit as well as the floor.
    gains[b] = std::min(std::max((1 - p) * floor + p * speech_gain, floor), 1.0f);
  }
  return gains;
}

// A few stray bands are echo, not speech.
void ShutSparseFrame(const NsState& ns, Bins& gains, float floor) {
  const auto open = std::count_if(gains.begin(), gains.begin() + ns.num_bands, [](float g) { return g >= kMinus20Db; });
  if (open < ns.min_pass_bands) gains.fill(floor);
}

// Little is known of the echo above 8 kHz, so those bands get no more than the ones just below.
void CapHighBands(const NsState& ns, const float* speech_prob, Bins& gains) {
  // Dividing by 3 expects exactly three bands from `hf_cap_start` up to `hf_cap_end`; the speech
  // mean below relies on the same.
  const float gain = std::accumulate(gains.begin() + ns.hf_cap_start, gains.begin() + ns.hf_cap_end, 0.0f) / 3;
  const float speech = std::accumulate(speech_prob + ns.hf_cap_start, speech_prob + ns.hf_cap_end, 0.0f) / 3;
  const float cancelled = std::min(1.0f, GainFromDb(-ns.echo.loud_ratio_db));
  // With a mean gain of 0.8, speech at 0.5 and `cancelled` at 0.1, the cap is 0.04 + 0.4 = 0.44.
  // Certain speech leaves the whole mean gain.
  const float cap = (1 - speech) * cancelled * gain + speech * gain;
  for (int b = ns.hf_cap_end; b < ns.num_bands; ++b) gains[b] = std::min(gains[b], cap);
}

void ShutEchoBands(const NsState& ns, const float* speech_prob, float floor, Bins& gains) {
  for (int b = ns.low_band_limit + 1; b < ns.num_bands; ++b) {
    if (gains[b] < kMinus35Db) gains[b] = std::min(gains[b], floor);
  }
  ShutSparseFrame(ns, gains, floor);
  if (ns.sample_rate <= 16000) return;
  CapHighBands(ns, speech_prob, gains);
  // The cap may have closed more high bands, so the open ones are counted again.
  ShutSparseFrame(ns, gains, floor);
}

}  // namespace

void NoiseSuppress(const float* power, float* noise, const float* echo, float* speech_prob, NsState* state,
                   float* spectrum) {
  NsState& ns = *state;
  if (ns.ai_level > 0 && ns.neural.valid) RaiseNoiseByNeuralGain(ns, power, noise);
  // Must precede EstimateSnr and BandGains, which both derive their inertia from it.
  if (!echo) ns.talk.echo_only = 0;
  const bool deep = ns.low_ns_when_no_echo ? ns.flags.far_talk != 0 : echo != nullptr;
  const float floor = deep ? kEchoFloorGain : ns.nr_gain;

  const Bins band_power = ToBands(ns, power);
  const BandSnr snr = EstimateSnr(ns, band_power, Interference(ns, band_power, noise, echo));
  const float frame_presence = FramePresence(ns, deep ? kEchoFloorDb : ns.nr_level_db);
  Bins gains = BandGains(ns, snr, frame_presence, floor, speech_prob);
  // Saved before the echo bands are shut, so that shutting them does not pull down the next
  // frame's prior.
  for (int b = 0; b < ns.num_bands; ++b) ns.memory.prev_clean[b] = gains[b] * gains[b] * band_power[b];
  if (echo) ShutEchoBands(ns, speech_prob, floor, gains);

  Bins bin_gains = ToBins(ns, gains);
  ShapeAndApplyGain(ns, power, echo != nullptr, bin_gains, spectrum);
}
