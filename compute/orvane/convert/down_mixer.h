#pragma once

#include <cstdint>

// Mixes stereo to mono as the half-sum, or as the half-difference while the channels are in opposite phase and the sum
// would cancel. Every function accepts null, for which the getters give -1.

namespace orvane {
enum DownMixMode : int { kHalfSum = 0, kHalfDifference = 1 };
}

struct DownMixer;

// Null for a rate below 50 Hz.
DownMixer* MISTRA_orvane_stereo2mono_open(int rate);
void MISTRA_orvane_stereo2mono_close(DownMixer* mixer);
// A new rate clears the evidence and any lock, but not the mode or the count of switches. Gives -1, and changes
// nothing, for a rate that open refuses.
int MISTRA_orvane_stereo2mono_reset(DownMixer* mixer, int rate);

// `total` counts both channels. The mode is chosen for each block, or for each 20 ms of a longer one.
void MISTRA_orvane_stereo2mono_run(DownMixer* mixer, const int16_t* in, int total, int16_t* out);

// Work mode 0 lets 5000 blocks of one kind of evidence lock the mode; 1, the default, never locks.
void MISTRA_orvane_stereo2mono_set_workmode(DownMixer* mixer, int work_mode);
int MISTRA_orvane_stereo2mono_get_mix_mode(const DownMixer* mixer);
int MISTRA_orvane_stereo2mono_get_mix_mode_switch_times(const DownMixer* mixer);
