#pragma once

#include <cstdint>

// Moves samples between channel layouts. `total` counts the samples of all channels, `frames` those of one; an
// incomplete last frame is ignored.

namespace orvane {
// The layout tags of MISTRA_ChanelConvert.
inline constexpr int kInterleavedPair = 1;
inline constexpr int kSeparatePair = 2;
}  // namespace orvane

void MISTRA_stero_to_mono(const int16_t* in, int total, int16_t* out);
void MISTRA_mono_to_stero(const int16_t* in, int frames, int16_t* out);

// The planes lie one after another in one buffer.
void MISTRA_pcm_deinterleave(const int16_t* in, int total, int channels, int16_t* out);
void MISTRA_pcm_interleave(const int16_t* in, int frames, int channels, int16_t* out);

void MISTRA_ChannelSplit(const int16_t* in, int total, int16_t* const* planes, int channels);
void MISTRA_ChannelMerge(int16_t* out, int frames, const int16_t* const* planes, int channels);

// from < to splits `count` interleaved samples of `src` into `dst` (left) and `dst2`; if those are one buffer, it ends
// up with the right channel. Otherwise `count` samples each of `src` and `src2` are merged into `dst`.
void MISTRA_ChanelConvert(int from, int to, int count, const int16_t* src, const int16_t* src2, int16_t* dst,
                          int16_t* dst2);
void MISTRA_ChanelConvert_f(int from, int to, int count, const float* src, const float* src2, float* dst, float* dst2);
