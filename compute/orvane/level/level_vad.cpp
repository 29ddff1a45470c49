#include "compute/orvane/level/level_vad.h"

#include <algorithm>
#include <optional>

#include "compute/orvane/buffers/pieces.h"

namespace {

constexpr int kNoiseWindowFrames = 100;
constexpr int kShortHang = 11;
constexpr int kLongHang = 100;
constexpr float kFallTimeMs = 300;

// How far speech stands above the floor: less while it lasts than when it begins.
struct Margins {
  float to_continue;
  float to_begin;
};
constexpr Margins kSensitive = {1.672f, 8.35f};
constexpr Margins kStrict = {14, 18};

// One frame under judgement.
class Decision {
 public:
  Decision(int* raw_flag, int* hang, Margins margins, float floor, float first_half, float second_half, float mean)
      : raw_flag_(*raw_flag), hang_(*hang), floor_(floor), first_(first_half), second_(second_half), mean_(mean) {
    threshold_ = floor + (raw_flag_ == 1 ? margins.to_continue : margins.to_begin);
    if (floor < -42) threshold_ += Rising() ? 0.7f : 0.9f;
    if (Rising()) threshold_ -= 0.37f;
    threshold_ = std::clamp(threshold_, -50.0f, -15.0f);
  }

  float threshold() const { return threshold_; }

  int Speech(int hang_frames) {
    raw_flag_ = 1;
    hang_ = hang_frames;
    return 1;
  }

  // After speech the threshold drops towards -54 dB and climbs back as the hang-over runs out.
  int HangOver(int hang_frames) {
    raw_flag_ = 0;
    if (hang_ <= 0 || --hang_ == 0) return 0;
    float lowered = hang_ * (-54 - threshold_) / hang_frames + threshold_;
    if (Rising()) lowered -= 0.17f;
    if (first_ + 0.35f < second_) lowered -= 0.67f;
    return mean_ > lowered && mean_ > floor_ - 1;
  }

  int AgainstReference(float reference, float lowest_speech, float recent_max, bool hint) {
    const bool below = mean_ < reference - 14 || mean_ <= threshold_ || mean_ < lowest_speech;
    const bool speech = below ? hint && recent_max >= -16 && recent_max > threshold_ && recent_max > reference - 13
                              : hint || hang_ > kLongHang / 2 || raw_flag_ == 1;
    return speech ? Speech(kLongHang) : HangOver(kLongHang);
  }

 private:
  bool Rising() const { return first_ < second_; }

  int& raw_flag_;
  int& hang_;
  float floor_;
  float first_;
  float second_;
  float mean_;
  float threshold_;
};

std::optional<orvane::FrameLevels> Measure(LevelVad& vad, const int16_t* in, int count,
                                           decltype(&MISTRA_noise_db3) track_noise) {
  if (orvane::FrameCount(count, vad.channels) == 0 || vad.meter.channels != vad.channels) return std::nullopt;
  const auto levels = orvane::MeasureFrame(vad.meter, in, count);
  vad.mean_level = levels.mean;
  vad.max_level = levels.max;
  track_noise(0, &vad.noise, kNoiseWindowFrames, levels.max);
  return levels;
}

}  // namespace

void MISTRA_Options_for_ORVANE_VAD(LevelVad* vad) {
  vad->meter.option = 0.5f;
  vad->meter.fall_time_ms = kFallTimeMs;
}

void MISTRA_VADReset_API(LevelVad* vad) {
  *vad = {.meter = vad->meter, .channels = vad->channels, .sample_rate = vad->sample_rate};
  MISTRA_LevelReset_API(&vad->meter);
}

void MISTRA_VADCalcu_API(LevelVad* vad) {
  orvane::ConfigureMeter(vad->meter, vad->channels, vad->sample_rate, kFallTimeMs);
}

int MISTRA_VADRun_API(LevelVad* vad, const int16_t* in, int count) {
  const auto levels = Measure(*vad, in, count, MISTRA_noise_db3);
  if (!levels) return 0;
  return MISTRA_AGCVAD(&vad->vad_flag, &vad->vad_hang, vad->noise.floor, levels->first_half, levels->second_half,
                       levels->mean);
}

int MISTRA_VAD2Run_API(LevelVad* vad, const int16_t* in, int count, float reference, float hint) {
  const auto levels = Measure(*vad, in, count, MISTRA_noise_dbvip);
  if (!levels) return 0;
  auto& history = vad->history;
  history = {history[1], history[2], history[3], levels->mean};
  const float recent_max = std::max({-100.0f, history[0], history[1], history[2]});
  if (vad->extern_level >= 0) {
    return MISTRA_vipVADwithextern(vad, vad->noise.floor, levels->first_half, levels->second_half, levels->mean,
                                   reference, recent_max, hint, vad->extern_level);
  }
  return MISTRA_vipVAD(&vad->vad_flag, &vad->vad_hang, vad->noise.floor, levels->first_half, levels->second_half,
                       levels->mean, reference, recent_max, hint);
}

int MISTRA_VAD2mod3Run_API(LevelVad* vad, const int16_t* in, int count, float reference, float hint) {
  const auto levels = Measure(*vad, in, count, MISTRA_noise_dbvip);
  if (!levels) return 0;
  return MISTRA_vipVADmod3(&vad->vad_flag, &vad->vad_hang, vad->noise.floor, levels->first_half, levels->second_half,
                           levels->mean, reference, hint);
}

int MISTRA_AGCVAD(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean) {
  constexpr float kAlwaysSpeechDb = -22;
  Decision decision(raw_flag, hang, kSensitive, floor, first_half, second_half, mean);
  const bool speech = mean >= kAlwaysSpeechDb || mean > decision.threshold();
  return speech ? decision.Speech(kShortHang) : decision.HangOver(kShortHang);
}

int MISTRA_vipVAD(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean,
                  float reference, float recent_max, float hint) {
  float lowest_speech = -17;
  if (reference < -14) {
    lowest_speech = -26;
  } else if (reference > -14 && reference < -9) {
    lowest_speech = 1.5f * reference - 5;
  }
  return Decision(raw_flag, hang, kStrict, floor, first_half, second_half, mean)
      .AgainstReference(reference, lowest_speech, recent_max, hint != 0);
}

int MISTRA_vipVADwithextern(LevelVad* vad, float floor, float first_half, float second_half, float mean,
                            float reference, float recent_max, float hint, float extern_level) {
  constexpr int kFrameMs = 20;
  constexpr int kFarHoldMs = 200;
  constexpr int kQuietFramesBeforeRise = 49;

  vad->far_hold = std::max(vad->far_hold - kFrameMs, 0);
  Decision decision(&vad->vad_flag, &vad->vad_hang, kStrict, floor, first_half, second_half, mean);
  const int result = decision.AgainstReference(reference, reference < -14 ? -26 : -17, recent_max, hint != 0);
  const bool raw = vad->vad_flag == 1;
  const bool allowed = vad->allow_flag == 1;
  const float excess = mean - decision.threshold();
  const float rise = second_half - first_half;

  if (vad->quiet_count > kQuietFramesBeforeRise && rise > 0.3f && excess > 3.5f) {
    vad->rise_count += rise > 1.5f ? 2 : 1;
  } else {
    vad->rise_count = 0;
  }
  if (vad->far_hold == 0 && (raw || (allowed && extern_level > 0.5f))) vad->far_hold = kFarHoldMs;
  vad->out_flag = raw && (extern_level > 0.5f || vad->far_hold > 0);
  vad->low_floor_flag =
      !vad->out_flag && decision.threshold() < -40 && (excess > 4 || (excess > 0 && vad->rise_count > 1));
  vad->quiet_count = raw || (allowed && extern_level >= 0.5f) ? 0 : vad->quiet_count + 1;
  return result;
}

int MISTRA_vipVADmod3(int* raw_flag, int* hang, float floor, float first_half, float second_half, float mean,
                      float reference, float hint) {
  Decision decision(raw_flag, hang, kStrict, floor, first_half, second_half, mean);
  if (mean < reference - 11 || mean < -15 || mean <= decision.threshold()) return decision.HangOver(kShortHang);
  return *hang > 0 || hint > 1.2f || *raw_flag != 0 ? decision.Speech(kShortHang) : 0;
}
