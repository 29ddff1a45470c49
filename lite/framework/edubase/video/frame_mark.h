#pragma once

// Draws a picture of B, G, R, A pixels into an I420 frame, in place.

#include <QPoint>
#include <cstdint>

namespace BaseLib::BaseUtil {

// An opaque mark of the frame's size replaces it. Any other is blended, clipped to the frame, without its outermost
// rows and columns and without its pixels of an alpha below 100.
void YUVMarkArgb(uint8_t* frame, int frameWidth, int frameHeight, const uint8_t* mark, int markWidth, int markHeight,
                 const QPoint* position = nullptr);
void YUVMarkArgb_SameSize(uint8_t* frame, const uint8_t* mark, uint8_t* unusedScratch, int width, int height);

inline void RGBTOY_Pixe(const uint8_t& r, const uint8_t& g, const uint8_t& b, uint8_t& y) {
  y = (77 * r + 150 * g + 29 * b) >> 8;
}

}  // namespace BaseLib::BaseUtil
