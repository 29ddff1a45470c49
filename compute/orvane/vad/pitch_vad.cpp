/*
 * Brings each 10 ms call to 16 kHz, keeps the latest 30 ms and derives a speech probability and a
 * smoothed flag. When the extractor delivers a frame, the sub-band classifier judges it as a
 * whole; that verdict is then joined with each set of pitch features in turn, and each result
 * feeds the prior used for the next. Between such frames the last probability stands. Amplitude
 * and flag are updated on every valid call, so the holds count in steps of 10 ms.
 */
#include "compute/orvane/vad/pitch_vad.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "compute/orvane/base/log.h"
#include "compute/orvane/convert/stream_converter.h"
#include "compute/orvane/kernels/vector_kernels.h"
#include "compute/orvane/vad/frame_classifier.h"
#include "compute/orvane/vad/smooth_flag.h"
#include "compute/orvane/vad/voice_features.h"

using namespace orvane;

namespace {

constexpr char kTag[] = "orvane_pitch_vad";
constexpr int kChunk = VoiceFeatureExtractor::kChunk;
constexpr int kChunkMs = 10;
constexpr double kLeastProbability = 0.01;

// Keeps probabilities off 0 and 1, which no further evidence could shift and which could make the
// joined ratio 0 / 0.
double Bounded(double probability) { return std::clamp(probability, kLeastProbability, 1 - kLeastProbability); }

// The mean of the last five seconds' probabilities.
class SpeechPrior {
 public:
  double value() const { return value_; }

  void Add(double probability) {
    *std::shift_left(history_.begin(), history_.end(), 1) = probability;
    // Counts only the entries added so far, so the unused zeros of the first seconds do not pull
    // the mean down.
    count_ = std::min(count_ + 1, history_.size());
    if (probability < kTransientLimit) RemoveTransient();
    value_ = Bounded(std::accumulate(history_.begin(), history_.end(), 0.0) / count_);
  }

 private:
  static constexpr double kTransientLimit = 0.2;
  static constexpr int kTransientWidth = 7;

  // A burst too short for a syllable does not count.
  void RemoveTransient() {
    // The newest value is below the limit, so the search finds at least that one. If the last nine
    // values are a low one, seven high ones and a low one, all are zeroed; with eight high ones
    // the earlier low is out of reach and only the newest is zeroed. Zeroed entries still count in
    // the mean.
    const auto before = std::find_if(history_.end() - kTransientWidth - 2, history_.end(),
                                     [](double probability) { return probability < kTransientLimit; });
    std::fill(before, history_.end(), 0.0);
  }

  std::array<double, 500> history_{};
  size_t count_ = 0;
  double value_ = 0.3;
};

// Joins the classifier's probability with that of the pitch features.
double MISTRA_VoicingProbability(SpeechPrior& prior, const VoiceFeatures& features, double classified) {
  const auto [log_gain, peak_hz, pitch_hz] = features;
  double voice = prior.value() * MISTRA_EvaluateGmm(features, kVoiceMixture);
  double noise = (1 - prior.value()) * MISTRA_EvaluateGmm(features, kNoiseMixture);
  // These limits overrule the mixtures: the voiced probability becomes 0.01 here, and 0.99 in the
  // branch for a high gain.
  if (peak_hz < 200 || peak_hz > 2000 || log_gain < -2) {
    voice = 0;
  } else if (log_gain > -0.9) {
    voice = 1;
    noise = 0;
  }
  // A voice of 0 skips the division, which would be 0 / 0 if the noise were 0 as well.
  const double voiced = Bounded(voice > 0 ? voice / (voice + noise) : 0);
  // Multiplies the odds of the two. A verdict of 0.5 leaves the voiced probability as it is, while
  // 0.01 turns 0.99 into 0.5 and 0.5 into 0.01.
  const double joined = voiced * classified / (voiced * classified + (1 - voiced) * (1 - classified));
  prior.Add(joined);
  return joined;
}

}  // namespace

struct pitch_vad_state {
  int rate;
  FrameClassifier classifier;
  StreamConverter resampler{};
  std::array<int16_t, VoiceFeatureExtractor::kSubframes * kChunk> frame{};  // The latest 30 ms.
  VoiceFeatureExtractor extractor{};
  SpeechPrior prior{};
  // Until the extractor delivers its first frame this stays 1, so with the default threshold the
  // amplitude alone decides.
  float last_probability = 1;
  float threshold = 0.1f;
  float amplitude_threshold = 100;
  float amplitude = 0;
  SimpleSmoothFlag smoothed{.off_hold = 40};
};

pitch_vad_state* MISTRA_orvane_pitch_vad_open(int rate, int mode) {
  // The classifier indexes its threshold tables by the mode, so other modes must be refused here.
  if (mode < 0 || mode > 3 || rate < 8000) return nullptr;
  MISTRA_orvane_asm_init();
  // Frees the record if the converter does not open.
  std::unique_ptr<pitch_vad_state> vad(new pitch_vad_state{rate, FrameClassifier(mode)});
  // At 22050 Hz a call is half a sample short of 10 ms.
  return vad->resampler.Open(rate / 100 * 100, 16000) ? vad.release() : nullptr;
}

void MISTRA_orvane_pitch_vad_close(pitch_vad_state* vad) { delete vad; }

float MISTRA_orvane_pitch_vad_run(pitch_vad_state* vad, const int16_t* samples, int count) {
  if (!vad || !samples || count != vad->rate / 100) return -1;
  // The shift returns the start of the last chunk's place, where the new samples go.
  int16_t* chunk = &*std::shift_left(vad->frame.begin(), vad->frame.end(), kChunk);
  vad->resampler.Run(samples, count, chunk);
  if (const auto frame = vad->extractor.Push(chunk)) {
    // A silent frame ends with this floor, and neither the classifier nor the prior learns from
    // it.
    vad->last_probability = kLeastProbability;
    if (!frame->silent) {
      // The verdict can only lower the result: speech is neutral and leaves the decision to the
      // pitch features.
      const double classified = vad->classifier.IsSpeech(vad->frame) ? 0.5 : kLeastProbability;
      for (const auto& features : frame->features) {
        vad->last_probability = MISTRA_VoicingProbability(vad->prior, features, classified);
      }
    }
  }
  const auto [low, high] = std::minmax_element(chunk, chunk + kChunk);
  // Smooths the peak, in sample units. From 0, a chunk peaking at 1000 gives 150, past the default
  // threshold of 100, while peaks of 500 give 75 and then 138.75.
  vad->amplitude = 0.85f * vad->amplitude + 0.15f * std::max<float>({1e-10f, -1.0f * *low, 1.0f * *high});
  const bool voice = vad->last_probability > vad->threshold && vad->amplitude > vad->amplitude_threshold;
  // With the default hold of 40, the flag falls on the 41st call in a row without voice; a single
  // call with voice restarts the count.
  MISTRA_SimpleSmoothFlag_UpdateFlag(&vad->smoothed, voice);
  return vad->last_probability;
}

int MISTRA_orvane_pitch_vad_get_vad_flag(const pitch_vad_state* vad) { return vad ? vad->smoothed.flag : 1; }

void MISTRA_orvane_pitch_vad_set_paramters(pitch_vad_state* vad, float offset_ms, float onset_ms, float threshold,
                                           float amp_th) {
  if (!vad) return;
  vad->threshold = threshold;
  vad->amplitude_threshold = amp_th;
  // The holds are whole chunks and fractions are dropped, so 405 ms gives 40.
  MISTRA_SimpleSmoothFlag_SetCoef(&vad->smoothed, offset_ms / kChunkMs, onset_ms / kChunkMs);
}

int MISTRA_pitch_vad_ctrl(pitch_vad_state* vad, int command, void* argument) {
  if (!vad || !argument) return -1;
  SimpleSmoothFlag& flag = vad->smoothed;
  switch (command) {
    case kSetVoiceOffsetMs:
      // Passes the other hold back unchanged, since the call sets both; it also clears the flag.
      MISTRA_SimpleSmoothFlag_SetCoef(&flag, Argument<int>(argument) / kChunkMs, flag.on_hold);
      ORVANE_LOG(kTag, "SET_PITCH_VAD_PARAMS_OFFSET_IN_MS= %d", flag.off_hold);
      return 0;
    case kSetVoiceOnsetMs:
      MISTRA_SimpleSmoothFlag_SetCoef(&flag, flag.off_hold, Argument<int>(argument) / kChunkMs);
      ORVANE_LOG(kTag, "SET_PITCH_VAD_PARAMS_ONSET_IN_MS= %d", flag.on_hold);
      return 0;
    case kSetVoiceThreshold:
      // Read as a float, whereas the amplitude threshold is read as an int and leaves the flag as
      // it is.
      vad->threshold = Argument<float>(argument);
      flag.flag = 0;
      ORVANE_LOG(kTag, "SET_PITCH_VAD_PARAMS_THRESHOLD= %d", static_cast<int>(vad->threshold));
      return 0;
    case kSetAmplitudeThreshold:
      vad->amplitude_threshold = Argument<int>(argument);
      ORVANE_LOG(kTag, "SET_PITCH_VAD_PARAMS_AMP_TH= %d", Argument<int>(argument));
      return 0;
    case kGetPitchVadFlag:
      Answer(argument, flag.flag);
      return 0;
    case kGetPitchVadProbability:
      Answer(argument, vad->last_probability);
      return 0;
    default:
      return -1;
  }
}
