// The segmentation of the stand-in. The person is the ellipse around the frame's centre with half its width and
// three quarters of its height; outside it the frame gets the background picture, or is blurred by blocks.

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "lite/application/Brisa/module/core/VideoRoom/AVVirtualBkg/vqn_entry_points.h"
#include "tests/components/segmentation/state.h"

namespace {

constexpr int kBlock = 16;

// Packed RGB, three bytes a pixel. A width of 0 means no picture is set, and Blur then averages
// blocks instead.
struct Segment {
  std::vector<uint8_t> rgb;
  int width = 0;
  int height = 0;
};

int s_live = 0;
int s_backgroundSets = 0;

// Markers lie beside the library, which tests copy into a folder of their own to mark it.
bool Marked(const char* marker) {
  // Asks the loader which library holds this very function, so each copied library looks for
  // markers in its own folder.
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&Marked), &info) || !info.dli_fname) return false;
  return std::filesystem::exists(std::filesystem::path(info.dli_fname).parent_path() / marker);
}

bool IsPerson(int x, int y, int width, int height) {
  // Half a pixel is added to measure from pixel centres, which keeps the ellipse symmetric. In a
  // 640x480 frame the half axes are 160 and 180, so row 240 is person from x = 160 to 479.
  const double dx = (x + 0.5 - width / 2.0) / (width / 4.0);
  const double dy = (y + 0.5 - height / 2.0) / (height * 3 / 8.0);
  return dx * dx + dy * dy <= 1.0;
}

// Rounds and limits before narrowing, so a value outside 0 to 255 cannot wrap round.
uint8_t Clamp(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// The background's colour at a frame pixel, in BT.601 limited range.
void BackgroundYuv(const Segment& segment, int x, int y, int width, int height, uint8_t yuv[3]) {
  // Stretches the picture over the whole frame without keeping its aspect ratio. With a picture
  // 100 wide and a frame 640 wide, x = 320 reads column 50 and x = 639 reads column 99.
  const int bx = std::min(segment.width - 1, x * segment.width / width);
  const int by = std::min(segment.height - 1, y * segment.height / height);
  const uint8_t* p = &segment.rgb[(size_t(by) * segment.width + bx) * 3];
  const double r = p[0], g = p[1], b = p[2];
  // Black gives luma 16 and white 235, both with chroma 128.
  yuv[0] = Clamp(16 + 0.257 * r + 0.504 * g + 0.098 * b);
  yuv[1] = Clamp(128 - 0.148 * r - 0.291 * g + 0.439 * b);
  yuv[2] = Clamp(128 + 0.439 * r - 0.368 * g - 0.071 * b);
}

}  // namespace

VQN_EXPORT int VQNHumanSegmentCreate(void* context, const char* models, int engine, void** segment) {
  if (!context || engine != Vqn::kEngineCpu) return 7;
  // The handle is written and the live count raised only after both checks pass.
  if (!models || !std::filesystem::exists(std::filesystem::path(models) / "model.bin")) return 6;
  *segment = new Segment{};
  ++s_live;
  return 0;
}

VQN_EXPORT int VQNHumanSegmentDestroy(void* segment) {
  delete static_cast<Segment*>(segment);
  --s_live;
  return 0;
}

#ifndef LEAVE_OUT_SUPPORT_CHECK
// A build that defines LEAVE_OUT_SUPPORT_CHECK does not export this function, so a lookup of its
// name finds nothing in that library.
VQN_EXPORT int VQNHumanSegmentConfirmIsSupport(int engine) {
  if (engine != Vqn::kEngineCpu) return 1;
  return Marked("unsupported") ? 2 : 0;
}
#endif

VQN_EXPORT int VQNHumanSegmentSetBackground(void* handle, const uint8_t* rgb, int width, int height) {
  auto* segment = static_cast<Segment*>(handle);
  // Counted before the checks, so failed and clearing calls are included. A marked failure keeps
  // the earlier picture.
  ++s_backgroundSets;
  if (Marked("fail_background")) return 9;
  if (!rgb || width <= 0 || height <= 0) {
    segment->rgb.clear();
    segment->width = segment->height = 0;
    return 0;
  }
  // Copies the pixels, so the caller may release its buffer after the call.
  segment->rgb.assign(rgb, rgb + size_t(width) * height * 3);
  segment->width = width;
  segment->height = height;
  return 0;
}

VQN_EXPORT int VQNHumanSegmentProcess(void*, const uint8_t*, int width, int height, int format, int, float* mask) {
  if (format != Vqn::kFormatNV12 || !mask) return 8;
  // One float per pixel, row by row without padding. Uses the same ellipse as Blur, so mask and
  // output agree.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) mask[size_t(y) * width + x] = IsPerson(x, y, width, height) ? 1.0f : 0.0f;
  return 0;
}

VQN_EXPORT int VQNHumanSegmentBlur(void* handle, const uint8_t* frame, int width, int height, int format, int,
                                   uint8_t* output) {
  // Works in place only: input and output must be the same buffer.
  if (format != Vqn::kFormatNV12 || frame != output) return 8;
  const auto& segment = *static_cast<Segment*>(handle);
  uint8_t* luma = output;
  uint8_t* chroma = output + size_t(width) * height;
  const bool picture = segment.width > 0;
  for (int by = 0; by < height; by += kBlock) {
    for (int bx = 0; bx < width; bx += kBlock) {
      // Blocks at the right and bottom edges may be smaller: a width of 40 gives 16, 16 and 8. The
      // average below therefore divides by the real pixel count.
      const int bw = std::min(kBlock, width - bx), bh = std::min(kBlock, height - by);
      unsigned sum = 0;
      // The whole block is summed before any of it is overwritten. Blocks do not overlap, so each
      // average comes from original luma, person pixels included.
      for (int y = by; y < by + bh; ++y)
        for (int x = bx; x < bx + bw; ++x) sum += luma[size_t(y) * width + x];
      const uint8_t average = sum / (bw * bh);
      for (int y = by; y < by + bh; ++y) {
        for (int x = bx; x < bx + bw; ++x) {
          if (IsPerson(x, y, width, height)) continue;
          uint8_t yuv[3] = {average, 0, 0};
          if (picture) BackgroundYuv(segment, x, y, width, height, yuv);
          luma[size_t(y) * width + x] = yuv[0];
          // NV12 has one chroma pair for each 2x2 luma pixels, so only the even pixel writes it: x
          // = 6, y = 4 goes to chroma row 2, bytes 6 and 7. Without a picture the chroma stays as
          // it was.
          if (picture && y % 2 == 0 && x % 2 == 0) {
            uint8_t* uv = chroma + size_t(y / 2) * width + (x / 2) * 2;
            uv[0] = yuv[1];
            uv[1] = yuv[2];
          }
        }
      }
    }
  }
  return 0;
}

VQN_EXPORT int VqnDoubleLiveSegments() { return s_live; }
VQN_EXPORT int VqnDoubleBackgroundSets() { return s_backgroundSets; }
