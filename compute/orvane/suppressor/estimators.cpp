// The power per bin of the noise, of the residual echo and of the comfort noise.

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compute/orvane/base/decibels.h"
#include "compute/orvane/suppressor/ns_state.h"

using namespace orvane;
using namespace orvane::ns;

namespace {

// kStartUp holds the peaks as noise, kUpdate runs the minimum tracker, and kSkip leaves the
// estimate of the last frame untouched.
enum class NoiseStep { kStartUp, kUpdate, kSkip };

// Bins 0 to 4 stay out of the loudness sum, and a spectrum of five bins or fewer is not estimated
// at all.
constexpr int kFirstLoudnessBin = 5;
constexpr float kMaxSmoothing = 0.98f;
constexpr float kMinSmoothing = 0.3f;
constexpr float kMinimumBias = 2;  // The minimum of a smoothed power lies about this far below its mean.
constexpr float kNoiseOnlyRatio = 0.8f;
constexpr float kMinEchoFactor = 2;
constexpr float kMaxEchoFactor = 64;

// Mode 0 waits for ten loud frames, and never learns from near-silence.
NoiseStep CautiousStep(NsState& ns, float loudness) {
  constexpr int kLoudFrames = 10;
  constexpr int kPatienceFrames = 50;
  // The limit grows with the square of the transform length: for 512 points it is 268.4355 * 256 *
  // 256, about 17.6 million.
  const float quiet_power = 268.4355f * (ns.fft_len / 2) * (ns.fft_len / 2);
  int& loud_count = ns.noise.loud_count;
  // From frame 50 on, quiet frames count as well, so a silent stream cannot stay in start-up for
  // ever. With a count of 0 at frame 50, the tenth count falls on frame 59.
  if (loud_count < kLoudFrames && (ns.frame_counter >= kPatienceFrames || loudness > quiet_power)) ++loud_count;
  if (loud_count < kLoudFrames) return NoiseStep::kStartUp;
  return loudness < quiet_power ? NoiseStep::kSkip : NoiseStep::kUpdate;
}

NoiseStep ChooseStep(NsState& ns, float loudness) {
  if (ns.converge_mode == 0) return CautiousStep(ns, loudness);
  constexpr float kQuietPower = 100;
  // Each pair gives the frame number and the count of loud frames that end the start-up, whichever
  // comes first. In mode 1 a first frame louder than 100 already yields kUpdate, since its count
  // of 1 is not below 1.
  const auto [frames, loud_frames] = ns.converge_mode == 1 ? std::pair(6, 1) : std::pair(10, 5);
  int& loud_count = ns.noise.loud_count;
  if (ns.frame_counter >= frames || loud_count >= loud_frames) {
    // Needed when the frames run out before enough of them were loud: with the count left at 0,
    // the last line would still choose the start-up.
    loud_count = loud_frames + 1;
  } else if (loudness > kQuietPower) {
    ++loud_count;
  }
  return loud_count < loud_frames ? NoiseStep::kStartUp : NoiseStep::kUpdate;
}

// Smooths strongly where the power is near the noise, and hardly at all where speech has come.
void SmoothPower(NsState& ns, const float* power, int count) {
  NoiseEstimate& noise = ns.noise;
  Bins fresh;
  MISTRA_ORVANE_smooth(power, fresh.data(), count);
  const int first = ns.Bin(100);
  const float before = std::accumulate(noise.smooth_psd.begin() + first, noise.smooth_psd.begin() + count, 0.0f);
  const float now = std::accumulate(fresh.begin() + first, fresh.begin() + count, 0.0f);
  // Compares the old smoothed sum with the new one to see how far the smoothing lags. Equal sums
  // give a lag of 0 and a target of 1; if the power has doubled, the lag is -0.5 and the target 1
  // / 1.25 = 0.8. Targets below 0.7 are raised to it.
  const float lag = before / std::max(now, kReferencePower) - 1;
  Follow(noise.alpha_corr, std::max(1 / (lag * lag + 1), 0.7f), 0.3f);
  for (int k = 0; k < count; ++k) {
    // The ratio still comes from the previous frame, as AverageNoise renews it later. With a
    // correction of 1, a ratio of 1 keeps 0.98 of the old power, while a ratio of 3 gives 0.98 / 5
    // = 0.196, which is raised to 0.3.
    const float excess = noise.psd_ratio[k] - 1;
    const float alpha = std::max(noise.alpha_corr * kMaxSmoothing / (excess * excess + 1), kMinSmoothing);
    Follow(noise.smooth_psd[k], fresh[k], 1 - alpha);
  }
}

// The lowest value over all sub-windows becomes the new minimum. Then the ring steps on to its
// oldest window and empties it, so an old low value stops holding the minimum down once its window
// is reused.
void CloseSubWindow(NoiseEstimate& noise, int count) {
  const Bins& current = noise.sub_min[noise.cur_sub];
  for (int k = 0; k < count; ++k) {
    float minimum = NoiseEstimate::kNoMinimum;
    for (const Bins& window : noise.sub_min) minimum = std::min(minimum, window[k]);
    // A true valley a little above the old minimum means that the noise is rising.
    const bool valley = noise.local_min[k] && !noise.min_updated[k];
    // The bin must have reached a new low within the window, but not in this very frame, where it
    // may still be falling. With a minimum of 10 a valley at 11 replaces it, and one at 13 does
    // not.
    noise.min_psd[k] = valley && current[k] < 1.2f * minimum ? current[k] : minimum;
  }
  noise.local_min.fill(false);
  noise.cur_sub = (noise.cur_sub + 1) % NoiseEstimate::kSubWindows;
  noise.sub_min[noise.cur_sub].fill(NoiseEstimate::kNoMinimum);
}

void TrackMinimum(NsState& ns, int count) {
  NoiseEstimate& noise = ns.noise;
  Bins& current = noise.sub_min[noise.cur_sub];
  for (int k = 0; k < count; ++k) {
    const float candidate = kMinimumBias * noise.smooth_psd[k];
    noise.min_updated[k] = current[k] > candidate;
    current[k] = std::min(current[k], candidate);
  }
  // MISTRA_ORVANE_Ns_Init sets sub_pos to sub_len, so the first update after it closes a window at
  // once and replaces the peaks that start-up left in min_psd.
  if (ns.sub_pos == ns.sub_len) {
    CloseSubWindow(noise, count);
    ns.sub_pos = 1;
    return;
  }
  // The first frame in an emptied window falls below kNoMinimum in any case, which is no sign of a
  // valley, so it only steps the position from 1 to 2.
  if (ns.sub_pos++ < 2) return;
  for (int k = 0; k < count; ++k) {
    if (!noise.min_updated[k]) continue;
    noise.local_min[k] = true;
    noise.min_psd[k] = std::min(noise.min_psd[k], current[k]);
  }
}

// The average moves only as far as the bin seems free of speech.
void AverageNoise(NsState& ns, float* noise_psd, int count) {
  NoiseEstimate& noise = ns.noise;
  const float limit = ns.presence_ratio;
  for (int k = 0; k < count; ++k) {
    const float smooth = noise.smooth_psd[k];
    noise.min_psd[k] = std::min(noise.min_psd[k], smooth);
    // The minimum has just been held to at most the smoothed power, so a ratio below 1 arises only
    // where that power lies under kReferencePower.
    const float ratio = std::clamp(smooth / std::max(noise.min_psd[k], kReferencePower), 0.01f, 100.0f);
    noise.psd_ratio[k] = ratio;
    // Falls in a straight line from 1 at kNoiseOnlyRatio to 0 at the limit. With a limit of 2.8
    // and a ratio of 1.8 it is 1 / 2 = 0.5, and the average moves with weight 0.075. Above the
    // limit the average stands still.
    const float absence = ratio > limit ? 0 : ratio < kNoiseOnlyRatio ? 1 : (limit - ratio) / (limit - kNoiseOnlyRatio);
    Follow(noise.noise_mean[k], smooth, 0.15f * std::min(0.99f, absence));
    // The factor is applied to the output alone; written back into the mean, it would build up
    // from frame to frame.
    noise_psd[k] = noise.noise_mean[k] * ns.noise_overest;
  }
}

// The less of the low band is left unexplained by the echo, the further the echo estimate may be scaled up.
float EchoFactor(NsState& ns, const float* power, const Bins& reference) {
  EchoEstimate& echo = ns.echo;
  const float max_ratio = ns.talk.echo_mode == 2 ? 8 : 32;
  const int first = ns.Bin(100) + 1;
  const int end = ns.Bin(1500) + 1;
  float total = 0, unexplained = 0, noise = 0;
  for (int k = first; k < end; ++k) {
    // The echo may explain at most max_ratio times the reference. For a power of 1000 and a
    // reference of 10, that is 80 in echo mode 2 and 320 in the others, and the rest counts as
    // unexplained.
    const float explained = std::min(power[k] / (reference[k] + kTiny), max_ratio) * reference[k];
    Follow(echo.near_res[k], power[k] - explained, 0.15f);
    Follow(echo.near_pow[k], power[k], 0.15f);
    total += power[k];
    unexplained += echo.near_res[k] / (echo.near_pow[k] + kTiny) * power[k];
    noise += ns.noise.noise_psd[k];
  }
  Follow(echo.pow_sum, total, 0.1f);
  Follow(echo.res_sum, unexplained, 0.1f);
  Follow(echo.noise_sum, noise, 0.1f);

  const float share = echo.res_sum / (echo.pow_sum + kTiny);
  // Each 10 dB by which the share falls raises the factor by 15 dB. A share of 0.1 gives 15 - 9 =
  // 6 dB, a factor of about 4; a share of 1 gives -9 dB and is raised to 2; a share of 0.01 gives
  // 21 dB and is cut to 64.
  const float factor_db = -1.5f * DbFromPower(std::max(share, kTiny)) - 9;
  const float factor = std::clamp(std::pow(10.0f, factor_db / 10), kMinEchoFactor, kMaxEchoFactor);
  const bool near_talk = echo.res_sum / std::max(echo.noise_sum, 1000.0f * (end - first)) > 43 && share > 0.1f;
  return near_talk ? std::min(factor, 4.0f) : factor;
}

}  // namespace

// The caller must pass the same noise_psd array every time, because kSkip writes nothing and
// relies on the values of the frame before.
void MISTRA_ORVANE_NoiseSpectrumVarEst(const float* power, float* noise_psd, int count, NsState* state) {
  if (count <= kFirstLoudnessBin) return;
  NoiseEstimate& noise = state->noise;
  switch (ChooseStep(*state, std::accumulate(power + kFirstLoudnessBin, power + count, 0.0f))) {
    case NoiseStep::kStartUp:
      for (int k = 0; k < count; ++k) {
        noise.psd_ratio[k] = 1;
        noise.smooth_psd[k] = std::max(noise.smooth_psd[k], power[k]);
        noise_psd[k] = noise.min_psd[k] = std::max(noise.min_psd[k], power[k]);
      }
      break;
    case NoiseStep::kUpdate:
      // The order matters: the tracker needs the fresh smoothed power, and the average needs the
      // fresh minimum. The ratio found last is used by SmoothPower in the next frame.
      SmoothPower(*state, power, count);
      TrackMinimum(*state, count);
      AverageNoise(*state, noise_psd, count);
      break;
    case NoiseStep::kSkip:
      break;
  }
}

void MISTRA_ORVANE_ResidualEchoEst(const float* power, const float* echo_ref, int count, NsState* state) {
  EchoEstimate& echo = state->echo;
  // Above 500 Hz the estimate lingers, as the room's reverberation does.
  const int first_lingering = state->talk.echo_only > 0 ? state->Bin(500) + 1 : count;
  Bins reference{};
  for (int k = 0; k < count; ++k) {
    // Weight 1 takes the new value at once, while 0.02 lets the old one fade over many frames.
    Follow(echo.echo_ref_smooth[k], echo_ref[k], k < first_lingering ? 1 : 0.02f);
    // The lingering echo must not claim more than the microphone delivers, so its tail ends when
    // the sound does.
    echo.echo_ref_smooth[k] = std::min(echo.echo_ref_smooth[k], power[k]);
    reference[k] = std::max(echo_ref[k], echo.echo_ref_smooth[k]);
  }

  float factor = EchoFactor(*state, power, reference);
  // While either hold runs, the factor is forced to its maximum. Both count down in the same
  // frame, and EchoFactor has run before them, so its averages stay current.
  for (int* hold : {&echo.drift_hold, &echo.switch_hold}) {
    if (*hold <= 0) continue;
    --*hold;
    factor = kMaxEchoFactor;
  }
  for (int k = 0; k < count; ++k) {
    // The result hardly exceeds the frame's own power. With a power of 500 and a reference of 10,
    // a factor of 64 gives 500 and a factor of 4 gives 40.
    echo.echo_psd[k] = std::min(power[k] / (reference[k] + kTiny), factor) * reference[k];
  }
}

void MISTRA_ORVANE_CNG_NoiseEst(const float* smooth_psd, float* cng_psd, float* cng_min, int* cng_count, int count,
                                const NsState* state) {
  constexpr float kWeight = 0.1f;
  const int64_t frame = state->frame_counter;
  const int period = frame < 10 ? 200 : frame < 1000 ? 400 : 1000;
  const bool refresh = (*cng_count)++ >= period;
  if (refresh) *cng_count = 0;
  for (int k = 0; k < count; ++k) {
    if (frame <= 10) {
      Follow(cng_psd[k], smooth_psd[k], kWeight);
      Follow(cng_min[k], smooth_psd[k], kWeight);
    }
    // After the tenth frame this is the only way up for the comfort noise: it moves a tenth of the
    // way to the minimum gathered since the last refresh, and then that minimum starts again from
    // the present power.
    if (refresh) {
      Follow(cng_psd[k], cng_min[k], kWeight);
      cng_min[k] = smooth_psd[k];
    }
    // Downward the estimate follows in any frame, so it settles near the quiet stretches and loud
    // speech does not lift it.
    if (smooth_psd[k] < cng_psd[k]) Follow(cng_psd[k], smooth_psd[k], kWeight);
    cng_min[k] = std::min(cng_min[k], smooth_psd[k]);
  }
}
