/*
 * Instantiates the shared frame walk with the portable 2 x 2 step, once for each pixel size and
 * direction. The template argument is the bytes per RGB pixel. WalkFrame takes the YUV frame first
 * and the RGB picture second, so the kernels that produce YUV pass dst before src, and the const
 * one of the two selects the direction. The table is dereferenced unchecked and must not be null.
 */
#include "lite/framework/edubase/color/kernels/frame_walk.h"

using namespace BaseLib::Color;

void YV12_RGB16_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  WalkFrame<2, PortableStep>(src, dst, width, height, *table, locate);
}

void YV12_RGB24_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  // Rows are padded: at width 5 they are 16 bytes apart, and the walk writes the first 12 of each.
  WalkFrame<3, PortableStep>(src, dst, width, height, *table, locate);
}

void YV12_RGB32_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  WalkFrame<4, PortableStep>(src, dst, width, height, *table, locate);
}

void RGB16_YV12_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  WalkFrame<2, PortableStep>(dst, src, width, height, *table, locate);
}

void RGB24_YV12_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  WalkFrame<3, PortableStep>(dst, src, width, height, *table, locate);
}

void RGB32_YV12_c(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height, const _yuv2rgb_param* table,
                  SetYuvPtr locate) {
  WalkFrame<4, PortableStep>(dst, src, width, height, *table, locate);
}

void YV12_RGB24_c_core(uint8_t* dst, uint8_t y, uint8_t u, uint8_t v, const _yuv2rgb_param* table) {
  StorePixel<3>(dst, ToRgb(*table, y, u, v));
}

void YV12_RGB32_c_core(uint32_t* dst, uint8_t y, uint8_t u, uint8_t v, const _yuv2rgb_param* table) {
  // Writes bytes in the order B, G, R, 0xFF, so on little-endian x86 black reads back as the word
  // 0xFF000000.
  StorePixel<4>(reinterpret_cast<uint8_t*>(dst), ToRgb(*table, y, u, v));
}
