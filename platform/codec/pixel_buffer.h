#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace platform::codec {

enum class PixelLayout { kNv12, kI420, kBgra };
enum class PixelRange { kVideo, kFull };
enum class ColorMatrix { kBt601, kBt709 };

// Pictures wider or taller than this are refused everywhere, which keeps every byte count inside an int.
inline constexpr int kMaxPictureSide = 16384;

constexpr bool IsPossibleSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

// What a picture is, without its pixels. Chroma planes cover an odd last row and column. BGRA ignores the range.
struct PictureFormat {
  PixelLayout layout = PixelLayout::kBgra;
  int width = 0;
  int height = 0;
  PixelRange range = PixelRange::kVideo;

  int plane_count() const;
  int PlaneWidth(int plane) const;  // In samples; a Cb,Cr pair is one.
  int PlaneHeight(int plane) const;
  int BytesPerSample(int plane) const;
  int RowBytes(int plane) const { return PlaneWidth(plane) * BytesPerSample(plane); }

  bool operator==(const PictureFormat&) const = default;
};

// Somebody else's pixels, top row first.
struct PictureView {
  PictureFormat format;
  std::array<const uint8_t*, 3> planes{};
  std::array<int, 3> strides{};
  ColorMatrix matrix = ColorMatrix::kBt601;

  // A possible size, and every plane present with rows no shorter than the picture's.
  bool IsValid() const;
  // The rectangle must lie inside. For YUV an odd origin moves to the even one before it.
  PictureView Cropped(int x, int y, int width, int height) const;
  // The largest centred part that has the shape of width x height.
  PictureView Trimmed(int width, int height) const;
};

class PixelBuffer;
using PixelBufferRef = std::shared_ptr<PixelBuffer>;

// Planes with aligned rows. Whoever makes a buffer fills it; once handed on it is only read, from any thread.
class PixelBuffer {
 public:
  // Null for an impossible size. The pixels start as zero bytes.
  static PixelBufferRef Create(const PictureFormat& format);

  explicit PixelBuffer(const PictureFormat& format);

  const PictureFormat& format() const { return view_.format; }
  int width() const { return view_.format.width; }
  int height() const { return view_.format.height; }
  ColorMatrix matrix() const { return view_.matrix; }
  void set_matrix(ColorMatrix matrix) { view_.matrix = matrix; }

  const uint8_t* plane(int index) const { return view_.planes[index]; }
  uint8_t* plane(int index) { return const_cast<uint8_t*>(view_.planes[index]); }
  int stride(int index) const { return view_.strides[index]; }
  const PictureView& view() const { return view_; }

 private:
  std::unique_ptr<uint8_t[]> storage_;
  PictureView view_;
};

// Reuses the memory of released buffers. Buffers may outlive the pool and be released on any thread.
class PixelBufferPool {
 public:
  PixelBufferPool();

  // Null for an impossible size. A reused buffer holds old pixels; asking for another format forgets the spares.
  PixelBufferRef Take(const PictureFormat& format);

 private:
  struct Spares;
  std::shared_ptr<Spares> spares_;
};

}  // namespace platform::codec
