#pragma once

#include "rtc/video/frame/formats.h"
#include "rtc/video/types/geometry.h"
#include "rtc/video/types/handles.h"

namespace mistra::video {

// Making, copying and converting pixel buffers. Any thread.
struct VykCVideoUtils {
  static bool isNv12(VykCVideoFormat format) {
    return format == VykCVideoFormatNV12FullRange || format == VykCVideoFormatNV12VideoRange;
  }
  static bool isI420(VykCVideoFormat format) {
    return format == VykCVideoFormatI420FullRange || format == VykCVideoFormatI420VideoRange;
  }
  // Whether the layouts agree, whatever the ranges.
  static bool isFormatSameTo(VykCVideoFormat a, VykCVideoFormat b);

  static VykCVideoFormat formatOfPixelBuffer(const PixelBuffer& buffer);
  // The unknown format is BGRA. An impossible size comes out as 0 x 0.
  static platform::codec::PictureFormat pictureFormat(VykCVideoFormat format, Size size);
  static Size sizeOfPixelBuffer(const PixelBuffer* buffer);
  static PixelBufferRef createPixelBufferWithFormat(VykCVideoFormat format, Size size);

  // Converts between any layouts and ranges; does nothing unless the sizes agree.
  static void copyPixelBuffer(const PixelBuffer& source, PixelBuffer& destination);

  static ImageRef imageFromPixelBuffer(const PixelBuffer* buffer);
  static PixelBufferRef pixelBufferFromImage(const Image& image);
};

struct VykCPixelTransferSession {
  // Converts, and stretches to the destination's size.
  static void transferPixelBuffer(const PixelBuffer& source, PixelBuffer& destination);
};

struct VykCPixelBufferTransform {
  // Converts, and scales to cover the destination; the overflow is cut equally on both sides.
  static void resizePixelBuffer(const PixelBuffer& source, PixelBuffer& destination);
};

// Buffers of one size and format at a time. Those taken earlier stay valid.
class VykCPixelBufferPool {
 public:
  explicit VykCPixelBufferPool(VykCVideoFormat format) : format_(format) {}

  VykCVideoFormat format() const { return format_; }
  void setFormat(VykCVideoFormat format) { format_ = format; }
  void setSize(Size size) { size_ = size; }
  void setYCbCrMatrixKey(ColorMatrix matrix) { matrix_ = matrix; }

  // Null until a possible size is set.
  PixelBufferRef createPixelBuffer();

 private:
  VykCVideoFormat format_;
  Size size_;
  ColorMatrix matrix_ = ColorMatrix::kBt601;
  platform::codec::PixelBufferPool pool_;
};

}  // namespace mistra::video
