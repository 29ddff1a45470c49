/*
 * Smooths an 8-bit plane in place by running one small recursion along rows and then columns. Next
 * applies a weight table built at compile time to one pixel, and BlurRow and BlurColumns run it
 * from both ends and store the mean. VqnBlurProcessing drives them one line at a time, while
 * VqnBlurProcessingVECT hands over to the functions in impl, which interleave several lines.
 * Initialize must come first, since it sizes the buffers that hold the backward results until the
 * forward run uses them.
 */
#include "compute/vqn/image/denoise/blur_processing.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

#include "compute/vqn/api/vqn_types.h"

namespace vqn {
namespace {

// Also the size of the carried array in BlurColumns, so no caller may pass a larger count.
constexpr int kColumnStrip = 32;

// The non-zero entries of each level, for differences 1, 2, 3, …; every other entry is 0.
constexpr std::array<std::initializer_list<uint8_t>, VqnBlurProcessing::kLevels> kWeightCurves = {{
    {229, 170, 100, 45, 32, 18, 8, 2},
    {242, 204, 155, 105, 63, 34, 16, 7, 2},
    {245, 215, 173, 135, 97, 53, 45, 24, 15, 8, 3, 1},
    {248, 225, 193, 155, 117, 83, 55, 34, 20, 11, 5, 2, 1},
    {249, 230, 205, 168, 135, 104, 76, 60, 35, 22, 14, 8, 5, 2, 1},
    {250, 236, 213, 185, 155, 124, 96, 71, 50, 34, 22, 14, 8, 5, 2, 1},
    {252, 242, 222, 200, 170, 142, 115, 95, 72, 52, 37, 20, 15, 10, 7, 4, 2, 1},
    {253, 245, 230, 215, 188, 157, 133, 110, 88, 70, 53, 40, 28, 20, 13, 9, 6, 4, 2, 1, 1},
    {253, 245, 233, 217, 198, 177, 155, 133, 112, 92, 74, 58, 45, 34, 25, 18, 13, 9, 6, 4, 2, 1, 1},
    {254, 248, 238, 225, 210, 193, 174, 155, 135, 117, 99, 83, 68, 55, 44, 34, 26, 20, 15, 11, 8, 5, 4, 2, 1, 1},
}};

struct WeightTable {
  uint8_t rows[VqnBlurProcessing::kLevels][256] = {};
  constexpr WeightTable() {
    for (int level = 0; level < VqnBlurProcessing::kLevels; ++level) {
      // Starts at 1 because for equal values the product in Next is 0 whatever the weight. Level 0
      // fills entries 1 to 8, so from a difference of 9 on the weight is 0 and Next returns the
      // input pixel, which keeps edges sharp.
      int difference = 1;
      for (uint8_t w : kWeightCurves[level]) rows[level][difference++] = w;
    }
  }
};

// At level 2 a carried 103 meeting a pixel of 100 has weight 173, so Next gives (25600 + 3 · 173)
// >> 8 = 102.
constexpr WeightTable kWeights;

// The carried value c pulled toward the input pixel p: (256p + (c − p)·w) >> 8, which stays in 0…255.
inline int Next(const uint8_t* curve, int c, int p) { return (p * 256 + (c - p) * curve[std::abs(c - p)]) >> 8; }

// One row, backward into `backward`, then forward, writing the average of the two over the row.
void BlurRow(uint8_t* row, int width, uint8_t* backward, const uint8_t* curve) {
  int b = row[width - 1];
  backward[width - 1] = static_cast<uint8_t>(b);
  for (int x = width - 2; x >= 0; --x) backward[x] = static_cast<uint8_t>(b = Next(curve, b, row[x]));
  int f = row[0];
  row[0] = static_cast<uint8_t>((backward[0] + f) >> 1);
  for (int x = 1; x < width; ++x) {
    // Reads the pixel before the next line overwrites it, and carries f rather than the stored
    // average, which would mix the backward run into the forward one.
    f = Next(curve, f, row[x]);
    row[x] = static_cast<uint8_t>((backward[x] + f) >> 1);
  }
}

// Columns [first, first + count) side by side; their backward values go row-major into `backward`, `count` bytes a
// row. The first and last rows keep their values.
void BlurColumns(uint8_t* image, int width, int height, int first, int count, uint8_t* backward, const uint8_t* curve) {
  std::array<int, kColumnStrip> carried{};
  for (int k = 0; k < count; ++k) carried[k] = image[(height - 1) * width + first + k];
  // Stops at row 1, since the top row keeps its value and needs no backward result. Columns do not
  // depend on each other, so a strip can advance row by row.
  for (int y = height - 2; y >= 1; --y) {
    const uint8_t* row = image + y * width + first;
    uint8_t* out = backward + y * count;
    for (int k = 0; k < count; ++k) out[k] = static_cast<uint8_t>(carried[k] = Next(curve, carried[k], row[k]));
  }
  for (int k = 0; k < count; ++k) carried[k] = image[first + k];
  for (int y = 1; y <= height - 2; ++y) {
    uint8_t* row = image + y * width + first;
    const uint8_t* back = backward + y * count;
    for (int k = 0; k < count; ++k) {
      carried[k] = Next(curve, carried[k], row[k]);
      row[k] = static_cast<uint8_t>((back[k] + carried[k]) >> 1);
    }
  }
}

}  // namespace

const uint8_t (&g_mu_u8)[VqnBlurProcessing::kLevels][256] = kWeights.rows;

int VqnBlurProcessing::Initialize(int width, int height, int level) {
  // A refused size returns before anything is stored, so an earlier valid setup stays usable.
  if (width < 1 || height < 1) return VQN_ERR_INVALID_PARAM;
  width_ = width;
  height_ = height;
  level_ = std::clamp(level, 0, kLevels - 1);
  column_buffer_.assign(static_cast<size_t>(width) * height, 0);
  row_buffers_.assign(height, std::vector<uint8_t>(width, 0));
  return VQN_OK;
}

int VqnBlurProcessing::BlurFilter(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image) {
  if (width_ < 1 || height_ < 1 || !image) return VQN_ERR_INVALID_PARAM;
  // The order matters: the column pass reads what the row pass has just written, and with
  // value-dependent weights and rounding the two cannot be swapped without changing results.
  VRDRunBlurRowopt(resource, image);
  VRDRunBlurColOpt(resource, image);
  return VQN_OK;
}

void VqnBlurProcessing::VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>&, uint8_t* image) {
  const uint8_t* curve = kWeights.rows[level_];
  for (int y = 0; y < height_; ++y) BlurRow(image + y * width_, width_, row_buffers_[y].data(), curve);
}

void VqnBlurProcessing::VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>&, uint8_t* image) {
  // With fewer than three rows there is no interior row, and border rows keep their values.
  if (height_ < 3) return;
  const uint8_t* curve = kWeights.rows[level_];
  for (int x = 0; x < width_; ++x)
    BlurColumns(image, width_, height_, x, 1, column_buffer_.data() + x * height_, curve);
}

void VqnBlurProcessingVECT::VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image) {
  impl::VRDRunBlurRowopt<2>(resource, image, width_, height_, row_buffers_, 0, level_);
}

void VqnBlurProcessingVECT::VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image) {
  impl::VRDRunBlurColOpt(resource, image, column_buffer_.data(), width_, height_, level_);
}

namespace impl {

template <int N>
void VRDRunBlurRowopt(const std::shared_ptr<VqnRTResource>& resource, uint8_t* image, int width, int height,
                      std::vector<std::vector<uint8_t>>& row_buffers, int first, int level) {
  const uint8_t* curve = kWeights.rows[std::clamp(level, 0, VqnBlurProcessing::kLevels - 1)];
  // The parameter counts groups, not rows, so the start row depends on N.
  int y = first * N;
  // N independent recursions interleaved, so that each one's latency hides behind the others.
  for (; y + N <= height; y += N) {
    uint8_t* rows[N];
    uint8_t* backward[N];
    int carried[N];
    for (int k = 0; k < N; ++k) {
      rows[k] = image + (y + k) * width;
      backward[k] = row_buffers[y + k].data();
      carried[k] = backward[k][width - 1] = rows[k][width - 1];
    }
    for (int x = width - 2; x >= 0; --x)
      for (int k = 0; k < N; ++k)
        backward[k][x] = static_cast<uint8_t>(carried[k] = Next(curve, carried[k], rows[k][x]));
    for (int k = 0; k < N; ++k) {
      carried[k] = rows[k][0];
      rows[k][0] = static_cast<uint8_t>((backward[k][0] + carried[k]) >> 1);
    }
    for (int x = 1; x < width; ++x)
      for (int k = 0; k < N; ++k) {
        carried[k] = Next(curve, carried[k], rows[k][x]);
        rows[k][x] = static_cast<uint8_t>((backward[k][x] + carried[k]) >> 1);
      }
  }
  // Leftover rows go to the N = 1 form, where a group is one row and y can serve as first. Five
  // rows with N = 2 run as 0–1 and 2–3, then row 4 alone. N = 1 leaves no remainder, so the
  // recursion ends there.
  if constexpr (N > 1) {
    if (y < height) VRDRunBlurRowopt<1>(resource, image, width, height, row_buffers, y, level);
  }
}

// The template body lives in this source file, so other files can link only against the group
// sizes instantiated here: 1, 2 and 4.
template void VRDRunBlurRowopt<1>(const std::shared_ptr<VqnRTResource>&, uint8_t*, int, int,
                                  std::vector<std::vector<uint8_t>>&, int, int);
template void VRDRunBlurRowopt<2>(const std::shared_ptr<VqnRTResource>&, uint8_t*, int, int,
                                  std::vector<std::vector<uint8_t>>&, int, int);
template void VRDRunBlurRowopt<4>(const std::shared_ptr<VqnRTResource>&, uint8_t*, int, int,
                                  std::vector<std::vector<uint8_t>>&, int, int);

void VRDRunBlurColOpt(const std::shared_ptr<VqnRTResource>&, uint8_t* image, uint8_t* column_buffer, int width,
                      int height, int level) {
  if (height < 3) return;
  const uint8_t* curve = kWeights.rows[std::clamp(level, 0, VqnBlurProcessing::kLevels - 1)];
  int x = 0;
  // A width of 70 gives strips at 0 and 32, then columns 64 to 69 one by one. A strip's backward
  // bytes start at height · x and take 32 · height, so strips never overlap and width · height
  // bytes suffice.
  for (; x + kColumnStrip <= width; x += kColumnStrip)
    BlurColumns(image, width, height, x, kColumnStrip, column_buffer + height * x, curve);
  for (; x < width; ++x) BlurColumns(image, width, height, x, 1, column_buffer + height * x, curve);
}

}  // namespace impl
}  // namespace vqn
