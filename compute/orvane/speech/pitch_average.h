#pragma once

#include <array>
#include <cstdint>

// Accepts a pitch lag when it agrees with those of the neighbouring frames, and averages while lags are accepted.
struct PitchAvg {
  std::array<int, 6> lags{};  // Newest last, as are the scores.
  std::array<int, 50> scores{};
  int jump_flag = 0;  // After a rejected jump, the next one from the frame before is tolerated.
  int sum = 0;
  int run = 0;  // Accepted frames in a row.
  float last_average = 0;
  uint32_t count = 0;  // Averages so far.
  float average_mean = 0;

  // Written by Calcu or by the owner. The first four count frames.
  int delay = 0;   // The lag under test is this old; the frames after it must be voiced,
  int before = 0;  // and so must this many before it.
  int window = 0;
  int min_run = 0;   // There is an average once `run` exceeds this.
  int up_limit = 0;  // The largest steps against the frame before,
  int down_limit = 0;
  int next_up_limit = 0;  // and against the frame after.
  int next_down_limit = 0;
};

// Clears the memories, and `delay`.
void MISTRA_PitchAVGReset_API(PitchAvg* average);
// The default parameters.
void MISTRA_PitchAVGCalcu_API(PitchAvg* average);
// Each takes the lag of one frame, 0 when unvoiced, and returns 0 while there is no average. The first averages the
// lags and the second the scores.
float MISTRA_PitchAVGRun_API(PitchAvg* average, int lag);
float MISTRA_PeriodAVGRun_API(PitchAvg* average, int lag, float score);
