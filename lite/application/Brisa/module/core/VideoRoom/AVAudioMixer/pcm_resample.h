#pragma once

#include <cstdint>

// Converts interleaved 16-bit PCM to another channel count and rate: averaging decimation, then linear interpolation
// in 16.16 fixed point. One object serves one stream; it carries the position from block to block, so that the blocks
// join without a jump. Counts are samples per channel. Not thread-safe.
class CPCMResample {
 public:
  struct ReSampleChannelContext {
    int m_step = 0;      // 16.16: one input sample is 65536.
    int m_position = 0;  // 16.16, between the two current input samples.
    int m_lastSample = 0;
    int m_decimation = 0;
    int m_decimationCountdown = 0;
    int m_decimationSum = 0;
    int m_decimationInverse = 0;  // 65536 / m_decimation.
  };

  virtual ~CPCMResample() = default;

  // Up to two input channels; one, two or six output channels. False for more than two input channels.
  bool audio_resample_init(int outputChannels, int inputChannels, int outputRate, int inputRate);
  // `output` has room for OutputSamplesFor(samples) per output channel. Returns the output samples per channel.
  int audio_resample(int16_t* output, const int16_t* input, int samples);
  // The most that `audio_resample` yields per channel for a block of that many samples.
  int OutputSamplesFor(int samples) const;
  int OutputChannels() const { return m_outputChannels; }

  static int mono_resample(ReSampleChannelContext& context, int16_t* output, const int16_t* input, int samples);
  static int mono_8bit_to_16bit(int16_t* output, const uint8_t* input, int samples);
  static int mono_16bit_to_8bit(uint8_t* output, const int16_t* input, int samples);
  static void stereo_to_mono(int16_t* output, const int16_t* input, int samples);
  static void mono_to_stereo(int16_t* output, const int16_t* input, int samples);
  static void stereo_split(int16_t* left, int16_t* right, const int16_t* input, int samples);
  static void stereo_mux(int16_t* output, const int16_t* left, const int16_t* right, int samples);
  static void ac3_5p1_mux(int16_t* output, const int16_t* left, const int16_t* right, int samples);

 private:
  static void init_mono_resample(ReSampleChannelContext& context, float ratio);
  static int integer_downsample(ReSampleChannelContext& context, int16_t* output, const int16_t* input, int samples);
  static int fractional_resample(ReSampleChannelContext& context, int16_t* output, const int16_t* input, int samples);

  ReSampleChannelContext m_channelContext[2];
  float m_ratio = 0;
  int m_inputChannels = 0;
  int m_outputChannels = 0;
  int m_filterChannels = 0;
};
