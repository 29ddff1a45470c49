/*
 * Converts between interleaved samples and separate channel planes. Gather picks one channel out
 * of a stream by its stride and Scatter puts one back; the calls for any number of channels run
 * one of them per channel. ConvertPair handles two channels in either direction.
 */
#include "compute/orvane/convert/channel_layout.h"

namespace {

// The meaning of `count` depends on the direction: a count of 8 splits 8 interleaved values into
// planes of 4, but joins 8 frames into 16 values.
template <typename Sample>
void ConvertPair(bool split, int count, const Sample* src, const Sample* src2, Sample* dst, Sample* dst2) {
  if (split) {
    for (int i = 0; i < count / 2; ++i) {
      dst[i] = src[2 * i];
      dst2[i] = src[2 * i + 1];
    }
  } else {
    for (int i = 0; i < count; ++i) {
      dst[2 * i] = src[i];
      dst[2 * i + 1] = src2[i];
    }
  }
}

void Gather(const int16_t* in, int stride, int frames, int16_t* plane) {
  for (int i = 0; i < frames; ++i) plane[i] = in[i * stride];
}

void Scatter(const int16_t* plane, int frames, int16_t* out, int stride) {
  for (int i = 0; i < frames; ++i) out[i * stride] = plane[i];
}

}  // namespace

void MISTRA_stero_to_mono(const int16_t* in, int total, int16_t* out) {
  // The sum is formed as int, so two loud samples cannot overflow it. Halving rounds toward zero:
  // -3 gives -1.
  for (int i = 0; i < total / 2; ++i) out[i] = static_cast<int16_t>((in[2 * i] + in[2 * i + 1]) / 2);
}

void MISTRA_mono_to_stero(const int16_t* in, int frames, int16_t* out) {
  ConvertPair<int16_t>(false, frames, in, in, out, nullptr);
}

void MISTRA_pcm_deinterleave(const int16_t* in, int total, int channels, int16_t* out) {
  for (int c = 0; c < channels && total > 0; ++c) {
    // Values beyond the last whole frame are left out: 7 values in 2 channels make planes of 3.
    const int frames = total / channels;
    Gather(in + c, channels, frames, out + c * frames);
  }
}

void MISTRA_pcm_interleave(const int16_t* in, int frames, int channels, int16_t* out) {
  for (int c = 0; c < channels && frames > 0; ++c) Scatter(in + c * frames, frames, out + c, channels);
}

void MISTRA_ChannelSplit(const int16_t* in, int total, int16_t* const* planes, int channels) {
  for (int c = 0; c < channels && total > 0; ++c) Gather(in + c, channels, total / channels, planes[c]);
}

void MISTRA_ChannelMerge(int16_t* out, int frames, const int16_t* const* planes, int channels) {
  for (int c = 0; c < channels && frames > 0; ++c) Scatter(planes[c], frames, out + c, channels);
}

void MISTRA_ChanelConvert(int from, int to, int count, const int16_t* src, const int16_t* src2, int16_t* dst,
                          int16_t* dst2) {
  // With `from` below `to`, src is split into dst and dst2; otherwise, equal values included, src
  // and src2 are joined into dst.
  ConvertPair(from < to, count, src, src2, dst, dst2);
}

void MISTRA_ChanelConvert_f(int from, int to, int count, const float* src, const float* src2, float* dst, float* dst2) {
  ConvertPair(from < to, count, src, src2, dst, dst2);
}
