#include "compute/orvane/vad/speech_state.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <numeric>

#include "compute/orvane/base/log.h"
#include "compute/orvane/engine/commands.h"

struct SpeechStateDetector {
  int score = 0;
  bool noisy = false;
  float noise_gate = 10;
  std::array<int8_t, 250> hist{};  // The noise class of each block, oldest first.
  int loud_hold = 0;               // Milliseconds.

  int speaker_on = 0;
  int speech_gate_ms = 1000;
  // The course of the probability, in per cent, since it was last low. Speech fluctuates, and a tone does not.
  struct Course {
    std::bitset<201> prob_values;
    int prob_last = 0;
    int prob_rises = 0;
    int prob_falls = 0;
  } course;
  struct Speech {
    int64_t active_ms = 0;
    int speech_hold = 0;  // Blocks.
    int speech_long_hold = 0;
  } speech;
};

namespace {

constexpr char kTag[] = "orvane_nw";
constexpr int kBlockMs = 20;
constexpr int kRenderPoints = 50;
constexpr int kUnjudgedBlocks = 15;  // The newest may yet turn out to be the start of speech.

// Speech that barely stands out, or that comes with loud playout, counts most; speech far above the floor not at all.
int SpeechPoints(float level, float floor, float render) {
  const float distance = level - floor;
  if (floor > -38) {
    const int playout = (render > -16) + (level > -16 && render > -9);
    return distance > 25 ? 0 : kBlockMs * (1 + (level > -17 && distance < 16)) + kRenderPoints * playout;
  }
  const bool loud_render = level > -18 && render > -9;
  if (floor > -48) {
    const int playout = (render > -16) + loud_render;
    return distance > 26 ? 0 : kBlockMs * (1 + (level > -16 && distance < 16)) + kRenderPoints * playout;
  }
  const int playout = (level > -18 && render > -16) + loud_render;
  const int bonus = level > -19 && level < -12 ? 35 + 75 * loud_render : 0;
  return bonus + (distance > 29 ? 0 : kBlockMs * (1 + (level > -19 && distance < 18)) + kRenderPoints * playout);
}

int PausePoints(float floor) { return floor > -38 ? -320 : floor > -42 ? -400 : floor > -48 ? -440 : -640; }

int Threshold(float floor) {
  if (floor > -38) return static_cast<int>(5400 + std::max(-31 - floor, 0.0f) * 2600 / 7);
  return static_cast<int>(8000 + std::min(-38 - floor, 6.0f) * 200);
}

bool Fluctuates(SpeechStateDetector::Course& course, float probability) {
  constexpr int kLeastPercent = 78;
  const int percent = static_cast<int>(100 * std::min(probability, 2.0f));
  if (percent < kLeastPercent) {
    course = {};
    return false;
  }
  if (percent != course.prob_last) {
    const bool rises = percent > course.prob_last;
    course.prob_values.set(percent);
    course.prob_rises = rises ? course.prob_rises + 1 : 0;
    course.prob_falls = rises ? 0 : course.prob_falls + 1;
    course.prob_last = percent;
  }
  return course.prob_values.count() > 2 || course.prob_rises >= 2 || course.prob_falls >= 2;
}

void UpdateSpeechState(SpeechStateDetector& d, bool speech, float level, float probability) {
  SpeechStateDetector::Speech& s = d.speech;
  s.active_ms = speech ? s.active_ms + kBlockMs : 0;
  if (Fluctuates(d.course, probability) && level > -20) s.speech_hold = 10;
  s.speech_hold = std::max(s.speech_hold - 1, 0);
  if (s.speech_hold > 0 && level > -18 && s.active_ms > d.speech_gate_ms) s.speech_long_hold = 4500;
  s.speech_long_hold = std::max(s.speech_long_hold - kBlockMs, 0);
}

// The mean class of the loud blocks without a voice. Loud speech wipes the record.
float UpdateNoiseHistory(SpeechStateDetector& d, bool loud_speech, float loudness, float probability) {
  d.loud_hold = std::max(d.loud_hold - kBlockMs, 0);
  if (loud_speech || (d.loud_hold > 0 && probability > 0.5f)) d.loud_hold = 3000;
  const int noise_class = probability < 0.1f ? (loudness > -25.5f) + (loudness > -18) + (loudness > -13.5f) : 0;
  *std::shift_left(d.hist.begin(), d.hist.end(), 1) = noise_class;
  if (d.loud_hold > 0) d.hist = {};
  return std::accumulate(d.hist.begin(), d.hist.end() - kUnjudgedBlocks, 0.0f) / (d.hist.size() - kUnjudgedBlocks);
}

}  // namespace

SpeechStateDetector* MISTRA_orvane_nw_open() {
  auto* detector = new SpeechStateDetector;
  ORVANE_LOG(kTag, "[NoiseWarning] noisygate=%f when open \n", detector->noise_gate);
  return detector;
}

void MISTRA_orvane_nw_close(SpeechStateDetector* detector) { delete detector; }

int MISTRA_orvane_nw_run(SpeechStateDetector* detector, int speech, int force, float level, float floor, float render,
                         float loudness, float probability) {
  SpeechStateDetector& d = *detector;
  d.score += speech ? SpeechPoints(level, floor, render) : PausePoints(floor);
  d.score = std::clamp(d.score, 0, d.noisy ? 28000 : 26000);
  const bool drowned = d.score >= Threshold(floor);
  d.noisy |= drowned;
  if (d.speaker_on) UpdateSpeechState(d, speech, level, probability);
  const bool loud_speech = force == 1 || (speech && level > -20 && probability > 0.8f);
  const float noise_mean = UpdateNoiseHistory(d, loud_speech, loudness, probability);
  return drowned ? 2 : noise_mean > d.noise_gate;
}

int MISTRA_orvane_sp_run(const SpeechStateDetector* detector) { return detector->speech.speech_long_hold > 0; }

void MISTRA_orvane_nw_spkenable(SpeechStateDetector* detector, int on) {
  detector->speaker_on = on;
  if (!on) detector->speech = {};
}

int MISTRA_orvane_nw_ctrl(SpeechStateDetector* detector, int command, const int* argument) {
  if (!detector || !argument) return -1;
  if (command == orvane::kSetNoiseGate) {
    constexpr int kOffset = 2000;
    ORVANE_LOG(kTag, "[NoiseWarning] noisygate =  %d\n", *argument);
    detector->noise_gate = (*argument > kOffset ? *argument - kOffset : *argument) / 100.0f;
    ORVANE_LOG(kTag, "[NoiseWarning] realnoisygate =  %f\n", detector->noise_gate);
  } else if (command == orvane::kSetSpeechGateMs) {
    detector->speech_gate_ms = *argument;
    ORVANE_LOG(kTag, "[spk] speechlonggate is %d\n", *argument);
  } else {
    return -1;
  }
  return 0;
}
