/*
 * Describes pictures plane by plane and supplies the memory for their pixels. Views compute sizes
 * and crop by moving pointers, without copying; a buffer owns one block of memory and keeps a view
 * into it. The pool lends out buffers whose deleter brings them back as spares, under a mutex.
 */
#include "platform/codec/pixel_buffer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace platform::codec {
namespace {

constexpr int kRowAlignment = 64;
constexpr size_t kMaxSpares = 6;

}  // namespace

int PictureFormat::plane_count() const {
  if (layout == PixelLayout::kBgra) return 1;
  return layout == PixelLayout::kNv12 ? 2 : 3;
}

int PictureFormat::PlaneWidth(int plane) const { return plane == 0 ? width : (width + 1) / 2; }

int PictureFormat::PlaneHeight(int plane) const { return plane == 0 ? height : (height + 1) / 2; }

int PictureFormat::BytesPerSample(int plane) const {
  if (layout == PixelLayout::kBgra) return 4;
  return layout == PixelLayout::kNv12 && plane == 1 ? 2 : 1;
}

bool PictureView::IsValid() const {
  if (!IsPossibleSize(format.width, format.height)) return false;
  for (int plane = 0; plane < format.plane_count(); ++plane) {
    if (!planes[plane] || strides[plane] < format.RowBytes(plane)) return false;
  }
  return true;
}

// Only pointers and sizes change; the strides stay those of the whole picture. An NV12 crop at x =
// 5, y = 3 becomes 4, 2, so its chroma starts 1 row down and 4 / 2 * 2 = 4 bytes in.
PictureView PictureView::Cropped(int x, int y, int width, int height) const {
  if (format.layout != PixelLayout::kBgra) {
    x &= ~1;
    y &= ~1;
  }
  PictureView part = *this;
  part.format.width = width;
  part.format.height = height;
  for (int plane = 0; plane < format.plane_count(); ++plane) {
    const int step = plane == 0 ? 1 : 2;
    part.planes[plane] += ptrdiff_t{y / step} * strides[plane] + x / step * format.BytesPerSample(plane);
  }
  return part;
}

// Each side is worked out from the other and clamped, so only the excess is cut. For 1920x1080 and
// a 640x480 shape the width becomes 1080 * 640 / 480 = 1440, while the height of 1440 is clamped
// to 1080. Neither argument may be zero.
PictureView PictureView::Trimmed(int width, int height) const {
  const int kept_width = std::clamp(format.height * width / height, 1, format.width);
  const int kept_height = std::clamp(format.width * height / width, 1, format.height);
  return Cropped((format.width - kept_width) / 2, (format.height - kept_height) / 2, kept_width, kept_height);
}

PixelBufferRef PixelBuffer::Create(const PictureFormat& format) {
  return IsPossibleSize(format.width, format.height) ? std::make_shared<PixelBuffer>(format) : nullptr;
}

PixelBuffer::PixelBuffer(const PictureFormat& format) : view_{format} {
  std::array<size_t, 3> offsets{};
  size_t size = 0;
  for (int plane = 0; plane < format.plane_count(); ++plane) {
    // Rounds up to a multiple of the alignment: a row of 100 bytes takes 128.
    view_.strides[plane] = (format.RowBytes(plane) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    offsets[plane] = size;
    size += static_cast<size_t>(view_.strides[plane]) * format.PlaneHeight(plane);
  }

  // The allocation may start off a 64-byte boundary, so the extra bytes leave std::align room to
  // move the start forward.
  size_t space = size + kRowAlignment;
  storage_ = std::make_unique<uint8_t[]>(space);
  void* start = storage_.get();
  std::align(kRowAlignment, size, start, space);
  for (int plane = 0; plane < format.plane_count(); ++plane) {
    view_.planes[plane] = static_cast<uint8_t*>(start) + offsets[plane];
  }
}

struct PixelBufferPool::Spares {
  std::unique_ptr<PixelBuffer> Take(const PictureFormat& wanted) {
    std::lock_guard lock(mutex);
    // The spares share one format, so any of them fits without a search.
    if (format != wanted) buffers.clear();
    format = wanted;
    if (buffers.empty()) return std::make_unique<PixelBuffer>(wanted);
    auto buffer = std::move(buffers.back());
    buffers.pop_back();
    return buffer;
  }

  void Return(std::unique_ptr<PixelBuffer> buffer) {
    std::lock_guard lock(mutex);
    // A buffer of a format no longer wanted, or one beyond the limit, is freed instead.
    if (buffer->format() == format && buffers.size() < kMaxSpares) buffers.push_back(std::move(buffer));
  }

  std::mutex mutex;
  PictureFormat format;
  std::vector<std::unique_ptr<PixelBuffer>> buffers;
};

PixelBufferPool::PixelBufferPool() : spares_(std::make_shared<Spares>()) {}

PixelBufferRef PixelBufferPool::Take(const PictureFormat& format) {
  if (!IsPossibleSize(format.width, format.height)) return nullptr;
  auto buffer = spares_->Take(format);
  // A spare still carries the tag of its last user.
  buffer->set_matrix(ColorMatrix::kBt601);
  // The weak pointer lets the spares go with the pool; a buffer released after that is simply
  // freed.
  return {buffer.release(), [pool = std::weak_ptr(spares_)](PixelBuffer* released) {
            std::unique_ptr<PixelBuffer> owned(released);
            if (auto spares = pool.lock()) spares->Return(std::move(owned));
          }};
}

}  // namespace platform::codec
