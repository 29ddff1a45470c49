/*
 * Keeps a short history of pitch lags, judges one of them against its neighbours, and averages
 * recent scores while lags keep being accepted. Both Run functions go through Test and then
 * Average on one shared PitchAvg; the first scores the accepted lag itself, the second the
 * caller's value. Reset zeroes `delay`, so Calcu belongs after it.
 */
#include "compute/orvane/speech/pitch_average.h"

#include <algorithm>
#include <numeric>

namespace {

template <size_t kSize>
void Push(std::array<int, kSize>& history, int value) {
  *std::shift_left(history.begin(), history.end(), 1) = value;
}

// Adds a lag, and returns the one under test if it is accepted, else 0.
int Test(PitchAvg& state, int new_lag) {
  Push(state.lags, new_lag);
  const auto lag_of_age = [&](int age) {
    return age >= 0 && age < std::ssize(state.lags) ? state.lags.rbegin()[age] : 0;
  };
  int lag = lag_of_age(state.delay);
  // With the defaults this covers ages 0, 1 and 2, so one unvoiced frame among them is enough to
  // reject the lag.
  for (int age = 0; age <= state.delay + state.before; ++age) {
    if (lag_of_age(age) == 0) lag = 0;
  }
  const int previous = lag_of_age(state.delay + 1);
  const int next = lag_of_age(state.delay - 1);
  if (lag == 0 || previous == 0 || next == 0) {
    state.jump_flag = 0;
    return lag;
  }
  const bool jumped_here = lag - previous > state.up_limit || lag - previous < -state.down_limit;
  const bool jumps_away = lag - next > state.next_up_limit || lag - next < -state.next_down_limit;
  // In a step from 50 to 80 the last 50 is rejected for jumping away, and the flag then lets the
  // first 80 through. The flag stays set until a frame lacks a voiced neighbour.
  if (!jumps_away && (!jumped_here || state.jump_flag)) return lag;
  state.jump_flag = 1;
  return 0;
}

float Average(PitchAvg& state, bool accepted, int score) {
  Push(state.scores, score);
  const int window = std::clamp<int>(state.window, 1, state.scores.size());
  state.sum = std::accumulate(state.scores.end() - window, state.scores.end(), 0);
  state.run = accepted ? state.run + 1 : 0;
  // With `min_run` at 9 the tenth accepted frame gives the first average, when the window of 8
  // holds accepted frames only.
  if (state.run <= state.min_run) return state.last_average = 0;
  state.last_average = static_cast<float>(state.sum) / window;
  state.average_mean = (state.count * state.average_mean + state.last_average) / (state.count + 1.0f);
  ++state.count;
  return state.last_average;
}

}  // namespace

void MISTRA_PitchAVGReset_API(PitchAvg* average) {
  average->lags.fill(0);
  average->scores.fill(0);
  average->jump_flag = average->sum = average->run = average->delay = 0;
  average->count = 0;
  average->average_mean = 0;
}

void MISTRA_PitchAVGCalcu_API(PitchAvg* average) {
  average->delay = average->before = 1;
  average->window = 8;
  average->min_run = 9;
  average->up_limit = average->down_limit = average->next_up_limit = 20;
  average->next_down_limit = 22;
}

float MISTRA_PitchAVGRun_API(PitchAvg* average, int lag) {
  const int accepted = Test(*average, lag);
  return Average(*average, accepted != 0, accepted);
}

float MISTRA_PeriodAVGRun_API(PitchAvg* average, int lag, float score) {
  // Scores are stored as integers, so 0.5 goes in as 5000; `last_average` and `average_mean` keep
  // that scale.
  constexpr float kScoreScale = 10000;
  return Average(*average, Test(*average, lag) != 0, static_cast<int>(score * kScoreScale)) / kScoreScale;
}
