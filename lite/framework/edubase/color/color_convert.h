#pragma once

// Conversions of uncompressed frames, each held in one buffer. Colours are full-range BT.601. Any thread.
//
// RGB32 is the bytes B, G, R, A; RGB24 is B, G, R; RGB16 is a little-endian 5-6-5 word. Rows run top-down and, unless
// noted, RGB rows are padded to a multiple of four bytes. Source and destination must not overlap. Nothing is written
// for a null buffer, or for a size that is empty, negative or beyond 2 GiB as RGB32.

#include <cstdint>

// Locates the planes of a 4:2:0 frame. An odd size counts as the even one below it.
using SetYuvPtr = void (*)(uint8_t* frame, uint8_t** y, uint8_t** u, uint8_t** v, unsigned width, unsigned height);
void set_yuvptr_I420(uint8_t* frame, uint8_t** y, uint8_t** u, uint8_t** v, unsigned width, unsigned height);
void set_yuvptr_YV12(uint8_t* frame, uint8_t** y, uint8_t** u, uint8_t** v, unsigned width, unsigned height);

// An odd last column and row of the RGB picture are neither read nor written.
void I420_RGB16(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void I420_RGB24(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void I420_RGB32(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void RGB16_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
// Reads unpadded rows, except on a processor without SSSE3.
void RGB24_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void RGB32_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);

// An odd size counts as the even one below it, on both sides.
void I420_NV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void NV12_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void NV21_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);

void I420_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
inline constexpr auto& YV12_I420 = I420_YV12;
void YUY2_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
inline constexpr auto& YUYV_YV12 = YUY2_YV12;
void UYVY_YV12(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void UYVY_I420(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);

// Leaves the destination as it is.
inline void RGB24_YV12(const uint8_t* /*src*/, uint8_t* /*dst*/, unsigned /*width*/, unsigned /*height*/) {}

// These two read unpadded rows.
void RGB24_RGB32(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);
void rgb24_to_32_c(const uint8_t* src, uint8_t* dst, int width, int height, int flip);
void RGB32_RGB24(const uint8_t* src, uint8_t* dst, unsigned width, unsigned height);

// Turn a picture upside down. No scratch row is needed.
void FlipRGB_1(uint8_t* buffer, unsigned rowBytes, unsigned rows, uint8_t* scratch = nullptr);
void FlipRGB_2(uint8_t* buffer, unsigned width, unsigned rows, unsigned bytesPerPixel, uint8_t* scratch = nullptr);
// A source width or row count of 0 means the destination's.
void FlipRGB_3(uint8_t* dst, const uint8_t* src, unsigned width, unsigned rows, unsigned srcWidth, unsigned srcRows,
               unsigned bytesPerPixel);

// Rotates an I420 or YV12 frame in place.
void FlipYUV420_180D(uint8_t* frame, int width, int height);
void FillYUV420Black(uint8_t* frame, int width, int height);

// One pixel.
void BGR_YUV(const uint8_t* bgr, uint8_t* y, uint8_t* u, uint8_t* v);
void YUV_BGR(uint8_t y, uint8_t u, uint8_t v, uint8_t* bgr);

// Bit 1 is always set; 2 with SSSE3; 8 with SSE2 but without SSSE3.
int GetSimdModeWithCache();
// Whether marks are blended by a vector path. There is none.
inline bool isSupportSSE3() { return false; }
