/*
 * Turns the bytes of one captured picture into an NV12 buffer from the caller's pool. The size is
 * checked first, then the fourcc picks a converter, which checks that the bytes suffice or leaves
 * that to the JPEG decoder.
 */
#include "platform/camera/raw_picture.h"

#include <libyuv.h>
#include <linux/videodev2.h>

#include "platform/codec/pixel_transfer.h"

namespace platform::camera {
namespace {

using codec::PixelBuffer;
using codec::PixelLayout;

bool FromYuyv(const RawFormat& format, std::span<const uint8_t> bytes, PixelBuffer& out) {
  const size_t row = format.bytes_per_row;
  // YUYV packs two pixels into four bytes, and a chroma row has one pair for every two pixels: a
  // width of 64 gives 32 pairs and needs at least 128 bytes a row.
  if (row < 4u * out.format().PlaneWidth(1) || bytes.size() < row * format.height) return false;
  return libyuv::YUY2ToNV12(bytes.data(), row, out.plane(0), out.stride(0), out.plane(1), out.stride(1), out.width(),
                            out.height()) == 0;
}

bool FromNv12(const RawFormat& format, std::span<const uint8_t> bytes, PixelBuffer& out) {
  const size_t row = format.bytes_per_row;
  // The chroma rows follow the luma rows directly and have the same stride. For 64 x 48 at 64
  // bytes a row that is 64 * (48 + 24) = 4608 bytes.
  if (bytes.size() < row * (format.height + out.format().PlaneHeight(1))) return false;
  const int stride = row;
  const codec::PictureView view{out.format(), {bytes.data(), bytes.data() + row * format.height}, {stride, stride}};
  if (view.IsValid()) codec::Transfer(view, out);
  return view.IsValid();
}

// JPEG is in full range. The decoder refuses a picture of another size.
bool FromJpeg(std::span<const uint8_t> bytes, PixelBuffer& out) {
  // Kept per thread, so that the intermediate picture's memory can serve the next call without a
  // lock.
  thread_local codec::PixelBufferPool pool;
  const auto full = pool.Take({PixelLayout::kI420, out.width(), out.height(), codec::PixelRange::kFull});
  if (libyuv::MJPGToI420(bytes.data(), bytes.size(), full->plane(0), full->stride(0), full->plane(1), full->stride(1),
                         full->plane(2), full->stride(2), out.width(), out.height(), out.width(), out.height()) != 0) {
    return false;
  }
  codec::Transfer(full->view(), out);
  return true;
}

}  // namespace

codec::PixelBufferRef ConvertRawPicture(const RawFormat& format, std::span<const uint8_t> bytes,
                                        codec::PixelBufferPool& pool) {
  // Must come before the casts to int and the allocation, as the size is whatever the caller
  // passed.
  if (!codec::IsPossibleSize(format.width, format.height)) return nullptr;
  auto out = pool.Take({PixelLayout::kNv12, static_cast<int>(format.width), static_cast<int>(format.height)});
  const bool converted = format.fourcc == V4L2_PIX_FMT_YUYV   ? FromYuyv(format, bytes, *out)
                         : format.fourcc == V4L2_PIX_FMT_NV12 ? FromNv12(format, bytes, *out)
                                                              : FromJpeg(bytes, *out);
  return converted ? out : nullptr;
}

}  // namespace platform::camera
