#include "lite/framework/edubase/video/frame_mark.h"

#include <algorithm>
#include <mutex>

#include "lite/framework/edubase/color/frame_geometry.h"
#include "lite/framework/edubase/edudebug/trace.h"

namespace BaseLib::BaseUtil {
namespace {

using Frame = Color::Planes<uint8_t>;

constexpr int kMinOpaqueAlpha = 254;
constexpr int kMinVisibleAlpha = 100;
constexpr int kOpacitySampleRows = 8;

struct Pixel {
  uint8_t b, g, r, alpha;
};

struct Mark {
  Pixel At(int64_t x, int64_t y) const {
    const uint8_t* pixel = pixels + (y * width + x) * 4;
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }

  const uint8_t* pixels;
  int width;
  int height;
};

uint8_t Clamped(int value) { return std::clamp(value, 0, 255); }

Pixel Read(const Frame& frame, int x, int y) {
  const int luma = frame.YRow(y)[x];
  const int u = frame.URow(y)[x / 2] - 128;
  const int v = frame.VRow(y)[x / 2] - 128;
  return {.b = Clamped(luma + ((1816601 * u) >> 20)),
          .g = Clamped(luma - ((731907 * v + 354034 * u) >> 20)),
          .r = Clamped(luma + ((1437288 * v) >> 20)),
          .alpha = 255};
}

// The top-left pixel of each block decides its chroma.
void Write(const Frame& frame, int x, int y, Pixel pixel, bool with_chroma) {
  RGBTOY_Pixe(pixel.r, pixel.g, pixel.b, frame.YRow(y)[x]);
  if (!with_chroma || x % 2 || y % 2) return;
  frame.URow(y)[x / 2] = (112 * pixel.b - 74 * pixel.g - 38 * pixel.r + 32896) >> 8;
  frame.VRow(y)[x / 2] = (112 * pixel.r - 94 * pixel.g - 18 * pixel.b + 32896) >> 8;
}

Pixel Over(Pixel top, Pixel bottom) {
  const auto mix = [&](int upper, int lower) { return Clamped((lower * (255 - top.alpha) + upper * top.alpha) / 255); };
  return {mix(top.b, bottom.b), mix(top.g, bottom.g), mix(top.r, bottom.r), 255};
}

bool LooksOpaque(const Frame& frame, const Mark& mark) {
  for (int y = 0; y < frame.height; y += kOpacitySampleRows) {
    for (int x = 0; x < frame.width; ++x) {
      if (mark.At(x, y).alpha < kMinOpaqueAlpha) return false;
    }
  }
  return true;
}

void Replace(const Frame& frame, const Mark& mark) {
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) Write(frame, x, y, mark.At(x, y), x > 0 && y > 0);
  }
}

// The frame's columns, or rows, that are blended.
struct Span {
  Span(int frame_extent, int mark_extent, int64_t origin, bool positioned) {
    const int64_t last = std::min(mark_extent & ~1, frame_extent) - 1;
    const int64_t limit = positioned ? std::min<int64_t>(last + origin, frame_extent) - 1 : last;
    begin = std::clamp<int64_t>(origin + 1, 0, frame_extent);
    end = std::max<int64_t>(limit, 0);
  }

  int begin;
  int end;
};

void Blend(const Frame& frame, const Mark& mark, const QPoint* position) {
  const QPoint origin = position ? *position : QPoint();
  const Span columns(frame.width, mark.width, origin.x(), position);
  const Span rows(frame.height, mark.height, origin.y(), position);
  for (int y = rows.begin; y < rows.end; ++y) {
    for (int x = columns.begin; x < columns.end; ++x) {
      const Pixel pixel = mark.At(x - origin.x(), y - origin.y());
      if (pixel.alpha >= kMinVisibleAlpha) Write(frame, x, y, Over(pixel, Read(frame, x, y)), true);
    }
  }
}

}  // namespace

void YUVMarkArgb(uint8_t* frame, int frameWidth, int frameHeight, const uint8_t* mark, int markWidth, int markHeight,
                 const QPoint* position) {
  if (!Color::CanConvert(mark, frame, frameWidth, frameHeight) || !Color::IsValidSize(markWidth, markHeight)) return;
  const Frame planes(frame, frameWidth, frameHeight);
  const Mark picture{mark, markWidth, markHeight};
  if (markWidth == frameWidth && markHeight == frameHeight && LooksOpaque(planes, picture)) {
    Replace(planes, picture);
  } else {
    Blend(planes, picture, position);
  }
}

void YUVMarkArgb_SameSize(uint8_t* frame, const uint8_t* mark, uint8_t* /*unusedScratch*/, int width, int height) {
  static std::once_flag traced;
  std::call_once(traced, [] { ZUZ_INFO("[YUVMarkArgb]enable ssse3 speed up:{}", isSupportSSE3()); });
  YUVMarkArgb(frame, width, height, mark, width, height);
}

}  // namespace BaseLib::BaseUtil
