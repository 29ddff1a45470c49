#include "compute/orvane/gain/dsp_agc.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#include "compute/orvane/base/log.h"
#include "compute/orvane/base/pcm.h"
#include "compute/orvane/gain/gain_report.h"

using namespace orvane;

// Gains are in Q16, and envelopes are squares of samples.
struct DspAgc {
  struct Channel {
    float speech_prob = 1;
    int32_t slow_env = 0;
    int32_t fast_env = 0;
    int gate_mem = 0;
    int64_t start_gain = 1 << 16;
  };

  int frames = 0;
  float max_gain_db = 25;
  float min_gain_db = -2;
  float comp_ratio = 8;
  std::array<int64_t, 32> gain_table{};  // By the leading zeros of the envelope: 3 dB apart, from +3 dB down.
  std::vector<Channel> channels;
  std::vector<int64_t> gains;  // At the borders of the subframes.
  Handle<GainReport, MISTRA_agc_report_close> report;
};

namespace {

constexpr int kSubframe = 16;
constexpr double kKnee = 0.2;
constexpr double kUnity = 65536;
constexpr int kFastDecay = -1000;  // Per subframe, in Q16, as are the next two.
constexpr int kSlowRise = 500;
constexpr int kSlowDecay = -65;

// The place of an envelope in the gain table: the entry, and in Q12 the way to the louder one before it.
struct Position {
  explicit Position(uint32_t envelope)
      : zeros(std::min(std::countl_zero(envelope), 31)), fraction((envelope << zeros >> 19) & 0xFFF) {}

  // Grows by 512 with every 3 dB less.
  int Quietness() const { return zeros * 512 - (fraction >> 3); }

  int zeros;
  int fraction;
};

int32_t Scaled(int factor, int32_t value) { return static_cast<int32_t>(int64_t{factor} * value >> 16); }

// From the minimum gain at full scale up to the maximum, with a soft knee.
void orvane_agc2_reset(DspAgc& agc) {
  const double range = agc.max_gain_db - agc.min_gain_db;
  const double floor = std::exp(-kKnee * range);
  for (int i = 0; i < std::ssize(agc.gain_table); ++i) {
    const double level_db = 10 * std::log10(2.0) * (1 - i);
    const double compressed = std::exp(kKnee * (agc.comp_ratio - 1) * level_db / agc.comp_ratio);
    const double gain_db = std::log((compressed + floor) / (1 + floor)) * range / -std::log(1 / floor + 1);
    const double gain = kUnity * std::pow(10, (gain_db + agc.min_gain_db) / 20);
    // A ratio of 0 has no curve.
    agc.gain_table[i] = std::llround(std::isnan(gain) ? kUnity : std::min<double>(gain, INT32_MAX));
  }
}

// The slow envelope falls only during speech, so pauses do not raise the gain.
int SlowDecay(float speech_prob) {
  constexpr int kSure = 1024;
  const double p = std::fmin(std::fmax(speech_prob, 0.5), 0.99);
  return std::min<int>(std::lround(kSure * std::log(p / (1 - p))), kSure) * kSlowDecay >> 10;
}

void FollowEnvelopes(DspAgc::Channel& c, int32_t peak, int decay) {
  c.fast_env = std::max(c.fast_env + Scaled(kFastDecay, c.fast_env), peak);
  c.slow_env += peak > c.slow_env ? Scaled(kSlowRise, peak - c.slow_env) : Scaled(decay, c.slow_env);
}

// In Q8. The further the signal has fallen below its slow envelope, the less of the gain it gets.
int GateFactor(DspAgc::Channel& c) {
  constexpr int kShut = 2500;
  constexpr int kLeastFactor = 178;
  const int gate = 1000 + Position(c.fast_env).Quietness() - Position(std::max(c.fast_env, c.slow_env)).Quietness();
  c.gate_mem = gate < 0 ? 0 : (7 * c.gate_mem + gate) >> 3;
  return kLeastFactor + (std::max(kShut - c.gate_mem, 0) >> 5);
}

void ChooseGains(DspAgc& agc, DspAgc::Channel& c, const int16_t* samples) {
  const int stride = agc.channels.size();
  const int subframes = agc.frames / kSubframe;
  const int decay = SlowDecay(c.speech_prob);
  const auto& table = agc.gain_table;
  for (int s = 0; s < subframes; ++s) {
    int32_t peak = 0;
    for (int i = s * kSubframe; i < (s + 1) * kSubframe; ++i) peak = std::max(peak, std::abs(samples[i * stride]));
    FollowEnvelopes(c, peak * peak, decay);
    const Position at(std::max(c.slow_env, c.fast_env));
    agc.gains[s + 1] = table[at.zeros] + ((table[at.zeros - 1] - table[at.zeros]) * at.fraction >> 12);
  }
  const int gate = GateFactor(c);
  for (int s = 1; s <= subframes; ++s) agc.gains[s] = table[0] + ((agc.gains[s] - table[0]) * gate >> 8);
  // A reduction comes one subframe early.
  for (int s = 1; s < subframes; ++s) agc.gains[s] = std::min(agc.gains[s], agc.gains[s + 1]);
  agc.gains[0] = std::exchange(c.start_gain, agc.gains[subframes]);
}

void ApplyGains(const DspAgc& agc, int16_t* samples) {
  const int stride = agc.channels.size();
  const int last = agc.frames / kSubframe;
  for (int i = 0; i < agc.frames; ++i) {
    const int64_t from = agc.gains[i / kSubframe];
    const int64_t to = agc.gains[std::min(i / kSubframe + 1, last)];
    const int64_t gain = (from * kSubframe + (to - from) * (i % kSubframe)) / kSubframe;
    samples[i * stride] = SaturateToInt16(samples[i * stride] * gain >> 16);
  }
}

void SetParameter(DspAgc& agc, const char* name, float& parameter, float value) {
  parameter = value;
  orvane_agc2_reset(agc);
  ORVANE_LOG("dsp_agc", "[AGC] set dsp_agc %s=%f", name, value);
}

}  // namespace

DspAgc* MISTRA_dsp_agc_open(int sample_rate, int channels) {
  const int frames = sample_rate / 50;
  if (frames < kSubframe || channels < 1) return nullptr;
  auto* agc = new DspAgc;
  agc->frames = frames;
  agc->channels.resize(channels);
  agc->gains.resize(frames / kSubframe + 1);
  // The meters know mono and stereo; more channels are measured as one stream at a multiple of the rate.
  agc->report.reset(channels <= 2 ? MISTRA_agc_report_open(sample_rate, channels)
                                  : MISTRA_agc_report_open(frames * 50 * channels, 1));
  orvane_agc2_reset(*agc);
  return agc;
}

void MISTRA_dsp_agc_close(DspAgc* agc) { delete agc; }

void MISTRA_dsp_agc_run(DspAgc* agc, int16_t* block, int count) {
  if (!agc || !block || count < agc->frames * std::ssize(agc->channels)) return;
  MISTRA_agc_report_input_run(agc->report.get(), block);
  for (size_t c = 0; c < agc->channels.size(); ++c) {
    ChooseGains(*agc, agc->channels[c], block + c);
    ApplyGains(*agc, block + c);
  }
  MISTRA_agc_report_output_run(agc->report.get(), block);
}

int MISTRA_dsp_agc_ctrl(DspAgc* agc, int command, void* argument) {
  if (!agc || !argument) return -1;
  float* value = static_cast<float*>(argument);
  switch (command) {
    case kSetMaxGainDb:
      SetParameter(*agc, "max_gain", agc->max_gain_db, *value);
      return 0;
    case kSetMinGainDb:
      SetParameter(*agc, "min_gain", agc->min_gain_db, *value);
      return 0;
    case kSetCompressionRatio:
      SetParameter(*agc, "comp_ratio", agc->comp_ratio, *value);
      return 0;
    case kSetSpeechProbability:
      for (DspAgc::Channel& channel : agc->channels) channel.speech_prob = *value++;
      return 0;
    case kGetMaxGainDb:
      *value = agc->max_gain_db;
      return 0;
    case kGetMinGainDb:
      *value = agc->min_gain_db;
      return 0;
    case kGetCompressionRatio:
      *value = agc->comp_ratio;
      return 0;
    case kGetGainDb:
      *value = MISTRA_agc_report_get_gain(agc->report.get());
      return 0;
    default:
      return -1;
  }
}
