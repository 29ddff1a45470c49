#pragma once

#include <cstdint>

// Picture operations on video frames: I420 frames have their planes packed one after another, 32-bit pictures are
// B, G, R, A rows without padding. Stateless and thread-safe, except that the tone mapping fills a table of its own
// on first use.
namespace RenderUtil {

// Bilinear, as libyuv scales.
void SR_StrechTexture(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb, int dst_width,
                      int dst_height);
// A picture barely smaller than the canvas is centred on black; any other is scaled and then its edges sharpened.
void StrechTextureToCanvasBySmarrtSharpen(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb,
                                          int dst_width, int dst_height);
void StrechTextureToCanvasBySmarrtSharpenV2(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb,
                                            int dst_width, int dst_height);

namespace SSE2OrAVX2 {

// Whether the wide-vector paths of the picture-in-picture window are offered: never on this processor family.
bool isSupportSSE2OrAVX2();
// Moves the colour away from yellow by level / 2 steps of the blue difference.
void doLessYellowProcress_C(uint8_t* i420, int width, int height, int level);
uint8_t GetMaxValue(const uint8_t* bytes, int count);
uint8_t GetMaxValue(const uint8_t* bytes, int width, int height, int stride);
// With no values, min is the largest float and max the smallest positive one.
void GetMinMaxValue(const float* values, int count, float& min, float& max);
// Spreads the values over 0 to 255; all equal give 128. -1 for a null pointer or an empty size.
int Normalize(const float* values, uint8_t* output, int width, int height);
// Global tone mapping of a luminance plane, in place: the brightest becomes 255 and the darkest 0, on a logarithmic
// curve. Rows are `width` bytes; `stride` is not used. A black plane stays black.
int YUVALTMRetinex(uint8_t* luminance, int width, int height, int stride);

}  // namespace SSE2OrAVX2
}  // namespace RenderUtil
