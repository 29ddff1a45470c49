#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/orvane/reverb/room_reverb.h"

// The room reverb with a pre-delay and a dry and wet mix, for mono or interleaved stereo floats on the 16-bit scale.
struct StereoReverb {
  static constexpr int kHighestRate = 384000;

  // Each usually takes a value from 0 to 1.
  enum Parameter {
    kReverbTime = 1,  // 1 is 16.2 s.
    kBalance = 2,     // Of the dry signal and the early reflections.
    kWetLevel = 3,
    kPreDelay = 4,  // 1 is the maximum given at opening.
  };

  int sample_rate = 0;
  int channels = 0;
  float max_pre_delay = 0;  // Seconds.
  std::unique_ptr<RoomReverb> room;

  // Both lines advance one counter, so an odd length delays by as many frames and an even one by half as many.
  std::vector<float> left_line;
  std::vector<float> right_line;
  uint32_t pre_delay_length = 1;
  uint64_t position = 0;

  float left = 0;  // The reverberation of the current frame.
  float right = 0;
  float dry = 0.8f;
  float wet = 1;
};

// Blocks may have any length, whatever `frame_length` says. Null for a rate or a pre-delay out of range.
StereoReverb* MISTRA_LibIReverbOpen(int sample_rate, int channels, int frame_length, float max_pre_delay);
void MISTRA_LibIReverbClose(StereoReverb* reverb);
// Closes *reverb, and opens, stores and returns another with default parameters.
StereoReverb* MISTRA_LibIReverbReset(StereoReverb** reverb, int sample_rate, int channels, int frame_length,
                                     float max_pre_delay);
// Ignores an unknown parameter.
void MISTRA_LibIReverbSetReverb(StereoReverb* reverb, int parameter, float value);
int MISTRA_LibIReverbGetChannelNum(const StereoReverb* reverb);
// May run in place. Returns the number of values written: none unless there are one or two channels, and for stereo
// only when `count` is even and equals `capacity`.
int MISTRA_LibIReverbProcess(StereoReverb* reverb, const float* in, int count, float* out, int capacity);

// Pass `left` or `right` through its pre-delay line.
void MISTRA_DelayL(StereoReverb* reverb);
void MISTRA_DelayR(StereoReverb* reverb);

// These act only on two channels, and only when `total` is twice `frames`.
void MISTRA_SplitCh(const int16_t* in, int total, int16_t* left, int16_t* right, int frames, int channels);
void MISTRA_Mergech(const int16_t* left, const int16_t* right, int frames, int16_t* out, int total, int channels);
void MISTRA_SplitChFloatIO(const float* in, int total, float* left, float* right, int frames, int channels);
void MISTRA_MergechFloatIO(const float* left, const float* right, int frames, float* out, int total, int channels);
