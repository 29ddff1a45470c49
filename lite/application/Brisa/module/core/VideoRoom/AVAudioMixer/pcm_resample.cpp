/*
 * Resamples a block in up to three stages: the input is split or mixed into single channels, each
 * channel runs through mono_resample with its own context, and the results are interleaved for the
 * output layout. mono_resample first averages groups of samples when the rate falls by two or
 * more, then interpolates for the fraction left over. Both steps keep their unfinished state in
 * the context, so blocks have to arrive in stream order. audio_resample_init has to run first; it
 * sets the ratio and clears that state.
 */
#include "lite/application/Brisa/module/core/VideoRoom/AVAudioMixer/pcm_resample.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kOne = 65536;
// Equals the length of m_channelContext, which is indexed up to this bound; raising one needs the
// other.
constexpr int kMaxFilterChannels = 2;
constexpr int kSurroundChannels = 6;
// Room for the rounding of the ratio and the position carried from the previous block.
constexpr int kOutputSlack = 16;

}  // namespace

bool CPCMResample::audio_resample_init(int outputChannels, int inputChannels, int outputRate, int inputRate) {
  // Refused before anything is written, so an object already set up keeps its former
  // configuration.
  if (inputChannels > kMaxFilterChannels) {
    std::printf("Resampling with input channels greater than 2 unsupported.\n");
    return false;
  }
  m_channelContext[0] = {};
  m_channelContext[1] = {};
  m_ratio = static_cast<float>(outputRate) / static_cast<float>(inputRate);
  m_inputChannels = inputChannels;
  m_outputChannels = outputChannels;
  // Counts the contexts in use: stereo to mono needs 1 because it is mixed before filtering, mono
  // to six channels needs 1, and stereo to six needs 2.
  m_filterChannels = std::min({outputChannels, inputChannels, kMaxFilterChannels});
  for (int channel = 0; channel < m_filterChannels; ++channel) init_mono_resample(m_channelContext[channel], m_ratio);
  return true;
}

// Splits the rate change into a whole factor and a 16.16 remainder. For 40000 to 16000 Hz the
// inverse ratio is 2.5, so the decimation is 2 and the step is 1.25 × 65536 = 81920. For 8000 to
// 16000 Hz the inverse is 0.5, the decimation stays at 1 and the step is 32768.
void CPCMResample::init_mono_resample(ReSampleChannelContext& context, float ratio) {
  const float inverse = 1.0f / ratio;
  context.m_decimation = std::max(1, static_cast<int>(inverse));
  context.m_step = static_cast<int>(inverse / static_cast<float>(context.m_decimation) * 65536.0);
  // Starting one whole sample on makes fractional_resample advance before its first output, which
  // is then exactly the first input sample and not a blend with the initial 0.
  context.m_position = kOne;
  context.m_lastSample = 0;
  context.m_decimationCountdown = context.m_decimation;
  context.m_decimationSum = 0;
  context.m_decimationInverse = kOne / context.m_decimation;
}

int CPCMResample::OutputSamplesFor(int samples) const { return static_cast<int>(m_ratio * samples) + kOutputSlack; }

int CPCMResample::audio_resample(int16_t* output, const int16_t* input, int samples) {
  if (samples <= 0) return 0;
  // Equal layout and rate need no filter, so the contexts stay untouched here.
  if (m_inputChannels == m_outputChannels && m_ratio == 1.0f) {
    std::memcpy(output, input, sizeof(int16_t) * samples * m_inputChannels);
    return samples;
  }
  // Still 0 when no initialisation has succeeded.
  if (m_filterChannels <= 0) return 0;
  std::vector<int16_t> inLeft(samples), inRight(samples);
  std::vector<int16_t> outLeft(OutputSamplesFor(samples)), outRight(OutputSamplesFor(samples));

  int produced = 0;
  if (m_inputChannels == 2 && m_outputChannels == 1) {
    // Mixing before the filter means one pass and one context instead of two.
    stereo_to_mono(inLeft.data(), input, samples);
    return mono_resample(m_channelContext[0], output, inLeft.data(), samples);
  }
  if (m_inputChannels == 1 && m_outputChannels >= 2) {
    produced = mono_resample(m_channelContext[0], outLeft.data(), input, samples);
    // One filtered channel feeds both sides of a surround frame too.
    std::copy_n(outLeft.data(), produced, outRight.data());
  } else if (m_inputChannels == 2 && m_outputChannels >= 2) {
    stereo_split(inLeft.data(), inRight.data(), input, samples);
    produced = mono_resample(m_channelContext[0], outLeft.data(), inLeft.data(), samples);
    // Both contexts start equal and see the same block lengths, so this count matches the left
    // channel's and either can serve for the interleaving.
    produced = mono_resample(m_channelContext[1], outRight.data(), inRight.data(), samples);
  } else {
    return mono_resample(m_channelContext[0], output, input, samples);
  }

  if (m_outputChannels == kSurroundChannels) {
    ac3_5p1_mux(output, outLeft.data(), outRight.data(), produced);
  } else if (m_outputChannels == 2 && m_inputChannels == 1) {
    mono_to_stereo(output, outLeft.data(), produced);
  } else if (m_outputChannels == 2) {
    stereo_mux(output, outLeft.data(), outRight.data(), produced);
  }
  return produced;
}

int CPCMResample::mono_resample(ReSampleChannelContext& context, int16_t* output, const int16_t* input, int samples) {
  std::vector<int16_t> decimated;
  // The averaged samples go to a buffer of their own because the interpolation still has to read
  // them while it writes `output`. From here on `samples` is the reduced count, which may be 0 for
  // a short block.
  if (context.m_decimation > 1) {
    decimated.resize(samples);
    samples = integer_downsample(context, decimated.data(), input, samples);
    input = decimated.data();
  }
  // A step of exactly one input sample means that the whole-number decimation did all the work, as
  // from 32000 to 8000 Hz.
  if (context.m_step == kOne) {
    std::copy_n(input, samples, output);
    return samples;
  }
  return fractional_resample(context, output, input, samples);
}

// Averages each group of m_decimation samples into one. A group may span blocks: with a decimation
// of 4, a block of 6 yields one sample and leaves two in the sum with the countdown at 2, so the
// second sample of the next block completes the group.
int CPCMResample::integer_downsample(ReSampleChannelContext& context, int16_t* output, const int16_t* input,
                                     int samples) {
  int produced = 0;
  for (int i = 0; i < samples; ++i) {
    context.m_decimationSum += input[i];
    if (context.m_decimationCountdown == 1) {
      output[produced++] =
          static_cast<int16_t>((static_cast<int64_t>(context.m_decimationSum) * context.m_decimationInverse) >> 16);
      context.m_decimationSum = 0;
      context.m_decimationCountdown = context.m_decimation;
    } else {
      --context.m_decimationCountdown;
    }
  }
  return produced;
}

// Walks the input with l0 and l1 as neighbours and `position` as the distance from l0. With a step
// of 32768 and a fresh context, input a, b, c gives a, (a+b)/2, b, (b+c)/2; c is then kept as
// m_lastSample with position 0, and the next block begins by putting out c.
int CPCMResample::fractional_resample(ReSampleChannelContext& context, int16_t* output, const int16_t* input,
                                      int samples) {
  if (samples <= 0) return 0;
  int produced = 0;
  int next = 1;
  int l0 = context.m_lastSample;
  int l1 = input[0];
  int position = context.m_position;
  for (;;) {
    // Moves on until the output lies between l0 and l1. A block that runs out keeps the rest for the next one, whose
    // first sample follows its last.
    while (position >= kOne) {
      if (next == samples) {
        context.m_lastSample = l1;
        context.m_position = position - kOne;
        return produced;
      }
      position -= kOne;
      l0 = l1;
      l1 = input[next++];
    }
    // The two weights add up to 65536, so the result stays between l0 and l1 and fits 16 bits.
    output[produced++] = static_cast<int16_t>(
        (static_cast<int64_t>(l0) * (kOne - position) + static_cast<int64_t>(l1) * position) >> 16);
    position += context.m_step;
  }
}

// Moves unsigned samples centred on 128 to signed ones centred on 0: 0 becomes −32768, 128 becomes
// 0 and 255 becomes 32512. The return value counts bytes, not samples.
int CPCMResample::mono_8bit_to_16bit(int16_t* output, const uint8_t* input, int samples) {
  if (samples <= 0) return 0;
  for (int i = 0; i < samples; ++i) output[i] = static_cast<int16_t>((input[i] << 8) ^ 0x8000);
  return samples * 2;
}

// Keeps the high byte and moves the centre back: −32768 becomes 0, 0 becomes 128 and 32767 becomes
// 255. The low byte is dropped without rounding.
int CPCMResample::mono_16bit_to_8bit(uint8_t* output, const int16_t* input, int samples) {
  if (samples <= 0) return 0;
  for (int i = 0; i < samples; ++i) output[i] = static_cast<uint8_t>((static_cast<uint16_t>(input[i]) >> 8) ^ 0x80);
  return samples;
}

void CPCMResample::stereo_to_mono(int16_t* output, const int16_t* input, int samples) {
  // The sum is formed as int, so two loud samples cannot overflow before the halving.
  for (int i = 0; i < samples; ++i) output[i] = static_cast<int16_t>((input[2 * i] + input[2 * i + 1]) >> 1);
}

// The buffers must not overlap: writing the first pair would overwrite the second input sample
// before it is read.
void CPCMResample::mono_to_stereo(int16_t* output, const int16_t* input, int samples) {
  for (int i = 0; i < samples; ++i) output[2 * i] = output[2 * i + 1] = input[i];
}

void CPCMResample::stereo_split(int16_t* left, int16_t* right, const int16_t* input, int samples) {
  for (int i = 0; i < samples; ++i) {
    left[i] = input[2 * i];
    right[i] = input[2 * i + 1];
  }
}

void CPCMResample::stereo_mux(int16_t* output, const int16_t* left, const int16_t* right, int samples) {
  for (int i = 0; i < samples; ++i) {
    output[2 * i] = left[i];
    output[2 * i + 1] = right[i];
  }
}

void CPCMResample::ac3_5p1_mux(int16_t* output, const int16_t* left, const int16_t* right, int samples) {
  for (int i = 0; i < samples; ++i, output += kSurroundChannels) {
    output[0] = left[i];
    // Each side is halved before the addition so that the sum fits 16 bits: twice 32767 gives
    // 32766.
    output[1] = static_cast<int16_t>(left[i] / 2 + right[i] / 2);
    output[2] = right[i];
    output[3] = output[4] = output[5] = 0;
  }
}
