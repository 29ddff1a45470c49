#pragma once

#include <vector>

#include "rtc/video/gl/context.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

// An off-screen target: a 2D texture whose first row is the picture's top. Its context must be current for every call.
class VykCGlFrameBuffer {
 public:
  explicit VykCGlFrameBuffer(const GlContextRef& context);

  uint32_t texture() const { return texture_.name(); }
  Size size() const { return size_; }
  // Another size loses the picture.
  void setSize(Size size);

  // Makes it the target of drawing; clearing is to opaque black.
  void activate() { activateWithClear(true); }
  void activateWithClear(bool clear);

  // Packed BGRA, valid until the next call.
  const uint8_t* byteBuffer();
  // Into a BGRA buffer of its size.
  void readInto(PixelBuffer& buffer);

 private:
  GlObject framebuffer_;
  GlObject texture_;
  Size size_;
  std::vector<uint8_t> output_bytes_;
};

// Reads the bound framebuffer from (x, y) on into a BGRA buffer, lowest row first.
void ReadPixels(int x, int y, PixelBuffer& buffer);
void UploadPlane(uint32_t texture, const PixelBuffer& buffer, int plane);

struct VykCImageUploader {
  // Gives the frame buffer the image's size and pixels. False without an image.
  static bool uploadImage(const Image* image, VykCGlFrameBuffer& frame_buffer);
};

}  // namespace mistra::video
