#pragma once

// A one-pole smoother of linear gains, with weights for the new and the old value that depend on the direction.
// `state` carries the last smoothed gain between blocks; `last_target` receives the last unsmoothed one.
void MISTRA_Gain_d_To_Gain(const float* target, float* smoothed, float* state, float* last_target, int count,
                           float fall_new, float fall_old, float rise_new, float rise_old);

// A maximum in dB that rises at once, and falls only after `length` lower levels, to the highest of them.
// Returns 1 when the maximum was set.
int MISTRA_Max_dbCalcu(float* maximum, int* fill, float* window, int length, float level);
