#include "compute/orvane/level/noise_warning.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr int kFrameMs = 20;

int SpeechEvidence(float level, float floor, float peak) {
  const float above_floor = level - floor;
  const auto points = [](bool condition, int value) { return condition ? value : 0; };
  const bool hot = level > -18 && peak > -9;
  if (floor > -38) {
    return points(above_floor <= 25, kFrameMs + points(level > -17 && above_floor < 16, 20) + points(peak > -16, 50) +
                                         points(level > -16 && peak > -9, 50));
  }
  if (floor > -48) {
    return points(above_floor <= 26,
                  kFrameMs + points(peak > -16, 50) + points(hot, 50) + points(above_floor < 16 && level > -16, 20));
  }
  return points(above_floor <= 29, kFrameMs + points(level > -18 && peak > -16, 50) + points(hot, 50) +
                                       points(above_floor < 18 && level > -19, 20)) +
         points(level > -19 && level < -12, 35 + points(hot, 75));
}

int PauseRelief(float floor) {
  if (floor > -38) return 16 * kFrameMs;
  if (floor > -42) return 20 * kFrameMs;
  return (floor > -48 ? 22 : 32) * kFrameMs;
}

float WarningScore(float floor) {
  if (floor > -31) return 5400;
  if (floor > -38) return 5400 - (floor + 31) * 371.42856f;
  return floor > -44 ? 8000 - (floor + 38) * 200 : 9200;
}

uint8_t EventClass(float level, float voicing) {
  return voicing < 0.1f ? (level > -25.5f) + (level > -18) + (level > -13.5f) : 0;
}

}  // namespace

void MISTRA_NoiseWarningReset_API(NoiseWarning* warning) {
  warning->score = warning->warned = 0;
  warning->hold = warning->loud_time = warning->loud_time_in_hold = 0;
  warning->events.fill(0);
}

void MISTRA_NoiseWarningCalcu_API(NoiseWarning* warning) {
  warning->base = 400;
  warning->decay = 20;
  warning->step = 2.5f;
  warning->bonus = 35;
  warning->rate_limit = 10;
  warning->loud_limit = 20;
  warning->hold_ms = 3000;
  warning->history_ms = 5000;
  warning->frame_ms = kFrameMs;
}

int MISTRA_NoiseWarningRun_API(NoiseWarning* warning, int speech, float level, float floor, float peak) {
  const int change = speech ? SpeechEvidence(level, floor, peak) : -PauseRelief(floor);
  warning->score = std::clamp(warning->score + change, 0, warning->warned ? 28000 : 26000);
  if (warning->score < WarningScore(floor)) return 0;
  warning->warned = 1;
  return 1;
}

int MISTRA_zayinWarningRun_API(NoiseWarning* warning, int speech, float level, float floor, float peak,
                               float event_level, float voicing) {
  if (MISTRA_NoiseWarningRun_API(warning, speech, level, floor, peak)) {
    warning->rate = 1;
    return 2;
  }

  warning->loud_time = speech && level > -20 && voicing > 0.8f ? warning->loud_time + kFrameMs : 0;
  warning->hold = warning->loud_time > warning->loud_limit ? warning->hold_ms : std::max(warning->hold - kFrameMs, 0);
  auto& events = warning->events;
  if (warning->hold > 0) {
    if (level > -15) warning->loud_time_in_hold += kFrameMs;
    if (voicing > 0.5f) warning->hold = warning->hold_ms;
    events.fill(0);
  } else {
    *std::shift_left(events.begin(), events.end(), 1) = EventClass(event_level, voicing);
  }

  // The newest 300 ms may be the onset of speech that has not yet started the hold.
  const int settled = std::ssize(events) - 300 / kFrameMs;
  const float rate = std::accumulate(events.begin(), events.begin() + settled, 0.0f) / settled;
  warning->rate = std::min(rate, 0.98f);
  return rate > warning->rate_limit;
}
