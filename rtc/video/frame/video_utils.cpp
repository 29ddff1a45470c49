/*
 * Translates between this module's formats and the platform's picture formats, and creates, copies
 * and converts pixel buffers on top of them. New buffers, pooled or not, get their description
 * from pictureFormat, which also filters out impossible sizes. The pixel work itself is left to
 * the platform's Transfer and Converted.
 */
#include "rtc/video/frame/video_utils.h"

#include "platform/codec/pixel_transfer.h"

namespace mistra::video {

using platform::codec::PixelLayout;
using platform::codec::PixelRange;

bool VykCVideoUtils::isFormatSameTo(VykCVideoFormat a, VykCVideoFormat b) {
  // The unknown format matches nothing, not even itself.
  return (isNv12(a) && isNv12(b)) || (isI420(a) && isI420(b)) || (a == VykCVideoFormatBGRA && a == b);
}

VykCVideoFormat VykCVideoUtils::formatOfPixelBuffer(const PixelBuffer& buffer) {
  const PixelLayout layout = buffer.format().layout;
  const bool full = buffer.format().range == PixelRange::kFull;
  if (layout == PixelLayout::kNv12) return full ? VykCVideoFormatNV12FullRange : VykCVideoFormatNV12VideoRange;
  if (layout == PixelLayout::kI420) return full ? VykCVideoFormatI420FullRange : VykCVideoFormatI420VideoRange;
  // The range is dropped for BGRA, which has a single format here.
  return VykCVideoFormatBGRA;
}

platform::codec::PictureFormat VykCVideoUtils::pictureFormat(VykCVideoFormat format, Size size) {
  platform::codec::PictureFormat picture;
  if (isNv12(format)) picture.layout = PixelLayout::kNv12;
  if (isI420(format)) picture.layout = PixelLayout::kI420;
  if (format == VykCVideoFormatNV12FullRange || format == VykCVideoFormatI420FullRange)
    picture.range = PixelRange::kFull;
  constexpr double kLimit = platform::codec::kMaxPictureSide;
  // Checked before the conversion to whole numbers, because converting a value too large for the
  // integer type is undefined. A rejected size leaves the picture's default size in place, and
  // fractions are cut off.
  if (!size.empty() && size.width <= kLimit && size.height <= kLimit) {
    picture.width = size.width;
    picture.height = size.height;
  }
  return picture;
}

Size VykCVideoUtils::sizeOfPixelBuffer(const PixelBuffer* buffer) {
  return buffer ? MakeSize(buffer->width(), buffer->height()) : Size{};
}

PixelBufferRef VykCVideoUtils::createPixelBufferWithFormat(VykCVideoFormat format, Size size) {
  return PixelBuffer::Create(pictureFormat(format, size));
}

void VykCVideoUtils::copyPixelBuffer(const PixelBuffer& source, PixelBuffer& destination) {
  // Transfer would stretch between different sizes, so the check keeps this a plain copy. Copying
  // a buffer onto itself is skipped.
  if (&source == &destination || sizeOfPixelBuffer(&source) != sizeOfPixelBuffer(&destination)) return;
  platform::codec::Transfer(source.view(), destination);
}

ImageRef VykCVideoUtils::imageFromPixelBuffer(const PixelBuffer* buffer) {
  return buffer ? platform::codec::Converted(buffer->view(), PixelLayout::kBgra) : nullptr;
}

PixelBufferRef VykCVideoUtils::pixelBufferFromImage(const Image& image) {
  return platform::codec::Converted(image.view(), PixelLayout::kBgra);
}

void VykCPixelTransferSession::transferPixelBuffer(const PixelBuffer& source, PixelBuffer& destination) {
  platform::codec::Transfer(source.view(), destination);
}

void VykCPixelBufferTransform::resizePixelBuffer(const PixelBuffer& source, PixelBuffer& destination) {
  // Trimming to the destination's shape first lets Transfer scale without distortion. To fill 1280
  // x 720 from 640 x 480, the middle 640 x 360 is used, which cuts 60 rows at the top and at the
  // bottom.
  platform::codec::Transfer(source.view().Trimmed(destination.width(), destination.height()), destination);
}

PixelBufferRef VykCPixelBufferPool::createPixelBuffer() {
  // Size and format are read at each call, so a setter affects the next buffer without rebuilding
  // the pool.
  auto buffer = pool_.Take(VykCVideoUtils::pictureFormat(format_, size_));
  // Set on each buffer taken, so a new matrix applies from the next one on and leaves those handed
  // out earlier as they are.
  if (buffer) buffer->set_matrix(matrix_);
  return buffer;
}

}  // namespace mistra::video
