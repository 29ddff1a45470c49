/*
 * Smooths a block of gains and tracks a maximum level, with the state of both held by the caller.
 */
#include "compute/orvane/filters/smoothing.h"

#include <algorithm>

void MISTRA_Gain_d_To_Gain(const float* target, float* smoothed, float* state, float* last_target, int count,
                           float fall_new, float fall_old, float rise_new, float rise_old) {
  if (count <= 0) return;
  *last_target = target[count - 1];
  float gain = *state;
  for (int i = 0; i < count; ++i) {
    // An equal target takes the fall weights. From 1 towards 2, rise weights of 0.25 and 0.75 give
    // 1.25.
    gain = target[i] > gain ? rise_new * target[i] + rise_old * gain : fall_new * target[i] + fall_old * gain;
    smoothed[i] = gain;
  }
  *state = gain;
}

int MISTRA_Max_dbCalcu(float* maximum, int* fill, float* window, int length, float level) {
  constexpr float kFloorDb = -100;
  if (level > *maximum) {
    *maximum = level;
  } else {
    if (*fill < length) window[(*fill)++] = level;
    // With a length of 3, two lower levels return 0 and the third sets the maximum.
    if (*fill < length) return 0;
    *maximum = kFloorDb;
    for (int i = 0; i < length; ++i) *maximum = std::max(*maximum, window[i]);
  }
  *fill = 0;
  return 1;
}
