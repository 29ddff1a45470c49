/*
 * Stretches 32-bit pictures to a canvas size and retunes byte planes, in buffers that the caller
 * owns. The three stretchers share one guard and leave the destination alone when it fails. The
 * two sharpening ones copy the source centred when the sizes are close; otherwise V1 interpolates
 * and sharpens in one pass, while V2 scales through libyuv and then sharpens the result. The plane
 * functions brighten, measure or normalise bytes, and the tone curve works from a histogram
 * instead of a float plane. Calls do not depend on each other: the only thing kept between them is
 * a constant table of logarithms.
 */
#include "lite/application/Brisa/util/Render/render_util.h"

#include <libyuv/scale_argb.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lite/framework/edubase/edudebug/debug.h"

namespace RenderUtil {
namespace {

constexpr float kInverse255 = 0.003921569f;
// Keeps the logarithm of level 0 finite. With minus infinity in the table, even a picture without
// black would fail, because a count of 0 times infinity is NaN and would spoil the whole sum.
constexpr float kLogFloor = 0.000001f;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
// V1 needs both sides within this margin, 15 included. V2 is content with one side below its own,
// 40 excluded.
constexpr int kNearSizeV1 = 15;
constexpr int kNearSizeV2 = 40;
// Fixed-point one for the weights of V1. Two weights are multiplied, so a sum reaches 255 * 2048 *
// 2048 = 1069547520, which fits a 32-bit int; doubling the unit would overflow it.
constexpr int kUnit = 2048;
constexpr int kEdgeSpread = 50;
// One source pixel in the fixed-point positions of V2.
constexpr int kFixedUnit = 100000;

// The checked condition only catches zero sizes. The comparisons after it also turn away negative
// ones, which would become huge once cast to size_t.
bool Usable(const uint8_t* src, int sw, int sh, const uint8_t* dst, int dw, int dh) {
  return ZUZ_CHECK_AS(AssertCheck, src && dst && sw && sh && dw && dh,
                      "src_argb && dst_argb && src_width && src_height && dst_width && dst_height") &&
         sw > 0 && sh > 0 && dw > 0 && dh > 0;
}

// The source centred on opaque black. The destination is not smaller than the source.
void CentredCopy(const uint8_t* src, int sw, int sh, uint8_t* dst, int dw, int dh) {
  // An odd gap puts the spare row or column at the bottom or right: 7 rows over gives 3 above and
  // 4 below. A destination smaller than the source would make these negative and the copy write
  // outside the buffer.
  const int top = (dh - sh) / 2;
  const int left = (dw - sw) / 2;
  auto* out = reinterpret_cast<uint32_t*>(dst);
  std::fill(out, out + static_cast<size_t>(dw) * dh, kOpaqueBlack);
  for (int row = 0; row < sh; ++row)
    std::memcpy(out + static_cast<size_t>(row + top) * dw + left, src + static_cast<size_t>(row) * sw * 4, sw * 4);
}

// Steps up or down a channel that stands out from its neighbours, within what the source block allows.
int Sharpened(int value, int laplacian, int lowest, int highest) {
  const int strength = std::abs(laplacian);
  if (strength <= 80) return value;
  struct Pair {
    int from;
    double lower;
    double higher;
  };
  static constexpr Pair kPairs[] = {
      {300, 0.65, 1.35}, {250, 0.7, 1.3}, {200, 0.75, 1.25}, {150, 0.8, 1.2}, {81, 0.85, 1.15}};
  // The search cannot run off the end: strength is a whole number above 80 here, and the last row
  // accepts 81. Rows must stay in descending order, since the first match wins.
  const Pair& pair =
      *std::find_if(std::begin(kPairs), std::end(kPairs), [&](const Pair& p) { return strength >= p.from; });
  const int changed = static_cast<int>(value * (laplacian <= 0 ? pair.lower : pair.higher));
  // A raised value can exceed 255, such as 250 * 1.35 = 337. The limits come from source bytes, so
  // clamping also makes the callers' cast to a byte lossless.
  return std::clamp(changed, lowest, highest);
}

}  // namespace

// Rows are taken as tightly packed, width * 4 bytes each, in both buffers.
void SR_StrechTexture(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb, int dst_width,
                      int dst_height) {
  if (!Usable(src_argb, src_width, src_height, dst_argb, dst_width, dst_height)) return;
  libyuv::ARGBScale(src_argb, src_width * 4, src_width, src_height, dst_argb, dst_width * 4, dst_width, dst_height,
                    libyuv::kFilterBilinear);
}

void StrechTextureToCanvasBySmarrtSharpen(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb,
                                          int dst_width, int dst_height) {
  if (!Usable(src_argb, src_width, src_height, dst_argb, dst_width, dst_height)) return;
  const int dw = dst_width - src_width;
  const int dh = dst_height - src_height;
  if (dw >= 0 && dw <= kNearSizeV1 && dh >= 0 && dh <= kNearSizeV1)
    return CentredCopy(src_argb, src_width, src_height, dst_argb, dst_width, dst_height);

  // Positions before the first source pixel are taken as the first, so that the weights stay within 0 to 2048.
  std::vector<int> columns(dst_width), columnWeights(dst_width);
  for (int x = 0; x < dst_width; ++x) {
    // Maps pixel centres, not corners. From 100 to 200 columns, x = 1 gives 1.5 * 0.5 - 0.5 =
    // 0.25: column 0 with weight 512 for its right neighbour.
    const double fx = std::max(0.0, (x + 0.5) * (static_cast<double>(src_width) / dst_width) - 0.5);
    columns[x] = static_cast<int>(fx);
    columnWeights[x] = static_cast<int>((fx - columns[x]) * kUnit);
  }
  const auto pixel = [&](int x, int y) { return src_argb + (static_cast<size_t>(y) * src_width + x) * 4; };
  const auto out = [&](int x, int y) { return dst_argb + (static_cast<size_t>(y) * dst_width + x) * 4; };
  for (int y = 0; y < dst_height; ++y) {
    const double fy = std::max(0.0, (y + 0.5) * (static_cast<double>(src_height) / dst_height) - 0.5);
    const int sy = static_cast<int>(fy);
    const int hy = static_cast<int>((fy - sy) * kUnit);
    // The block also reads row sy + 1, so going on from the last source row would read past the
    // source. The column test below does the same for sx + 1.
    if (sy >= src_height - 1) continue;
    for (int x = 0; x < dst_width; ++x) {
      const int sx = columns[x];
      const int hx = columnWeights[x];
      if (sx >= src_width - 1) continue;
      const uint8_t* a = pixel(sx, sy);
      const uint8_t* b = pixel(sx + 1, sy);
      const uint8_t* c = pixel(sx, sy + 1);
      const uint8_t* d = pixel(sx + 1, sy + 1);
      uint8_t* target = out(x, y);
      bool edge = false;
      // The range of the four source pixels serves twice: a wide one marks an edge, and it bounds
      // the sharpened value so that no halo appears.
      int lowest[3], highest[3];
      for (int k = 0; k < 3; ++k) {
        target[k] = static_cast<uint8_t>(
            ((a[k] * (kUnit - hx) + b[k] * hx) * (kUnit - hy) + (c[k] * (kUnit - hx) + d[k] * hx) * hy) /
            (kUnit * kUnit));
        lowest[k] = std::min({a[k], b[k], c[k], d[k]});
        highest[k] = std::max({a[k], b[k], c[k], d[k]});
        // One channel with enough spread has all three sharpened.
        edge = edge || highest[k] - lowest[k] > kEdgeSpread;
      }
      // The border has no complete neighbourhood and is left as it is.
      if (!edge || x == 0 || y == 0 || y + 1 >= dst_height) continue;
      // Sharpening is done in place, so the pixels above and to the left already hold their final
      // values. Changing the scan order or splitting the rows between threads would change the
      // picture.
      for (int k = 0; k < 3; ++k) {
        const int v = target[k];
        const int laplacian = 4 * v - out(x, y - 1)[k] - out(x - 1, y)[k] - out(x - 1, y - 1)[k] - out(x - 1, y + 1)[k];
        target[k] = static_cast<uint8_t>(Sharpened(v, laplacian, lowest[k], highest[k]));
      }
    }
  }
}

void StrechTextureToCanvasBySmarrtSharpenV2(const uint8_t* src_argb, int src_width, int src_height, uint8_t* dst_argb,
                                            int dst_width, int dst_height) {
  if (!Usable(src_argb, src_width, src_height, dst_argb, dst_width, dst_height)) return;
  const int dw = dst_width - src_width;
  const int dh = dst_height - src_height;
  // One close side is enough here: 100x100 on 1000x130 is not stretched but centred, with 450
  // black columns on either side.
  if (dw >= 0 && dh >= 0 && (dw < kNearSizeV2 || dh < kNearSizeV2))
    return CentredCopy(src_argb, src_width, src_height, dst_argb, dst_width, dst_height);
  SR_StrechTexture(src_argb, src_width, src_height, dst_argb, dst_width, dst_height);
  if (dst_width < 4 || dst_height < 4) return;

  // The product needs 64 bits: a width above 21474 times 100000 overflows an int. From 1280 to
  // 1920 the step is 66666.
  const int xstep = static_cast<int>(static_cast<int64_t>(src_width) * kFixedUnit / dst_width);
  const int ystep = static_cast<int>(static_cast<int64_t>(src_height) * kFixedUnit / dst_height);
  // Gives the source position of destination pixel 1, where both loops begin: 1.5 steps less half
  // a pixel. Step 66666 gives position 0 and fraction 49999. With steps below a third of a pixel
  // the fraction starts negative, and the additions in the loop carry it up to the right place.
  const auto start = [](int step, int& position, int& fraction) {
    const int64_t scaled = (15LL * step - 5 * kFixedUnit) / 10;
    position = static_cast<int>((15LL * step - 5 * kFixedUnit) / (10LL * kFixedUnit));
    fraction = static_cast<int>(scaled - scaled / kFixedUnit * kFixedUnit);
  };
  // Clamping repeats the border pixel where sx + 1 or sy + 1 passes the last one, so no
  // destination pixel has to be skipped.
  const auto pixel = [&](int x, int y) {
    x = std::clamp(x, 0, src_width - 1);
    y = std::clamp(y, 0, src_height - 1);
    return src_argb + (static_cast<size_t>(y) * src_width + x) * 4;
  };
  const auto out = [&](int x, int y) { return dst_argb + (static_cast<size_t>(y) * dst_width + x) * 4; };
  int sy = 0, yfraction = 0;
  start(ystep, sy, yfraction);
  for (int y = 1; y <= dst_height - 3; ++y) {
    int sx = 0, xfraction = 0;
    start(xstep, sx, xfraction);
    for (int x = 1; x <= dst_width - 3; ++x) {
      uint8_t* target = out(x, y);
      const uint8_t* block[] = {pixel(sx, sy), pixel(sx + 1, sy), pixel(sx, sy + 1), pixel(sx + 1, sy + 1)};
      for (int k = 0; k < 3; ++k) {
        const int v = target[k];
        // Left and upper neighbours are already sharpened, right and lower ones only scaled, so
        // the result depends on the scan order.
        const int laplacian = 4 * v - out(x - 1, y)[k] - out(x + 1, y)[k] - out(x, y - 1)[k] - out(x, y + 1)[k];
        const int lowest = std::min({block[0][k], block[1][k], block[2][k], block[3][k]});
        const int highest = std::max({block[0][k], block[1][k], block[2][k], block[3][k]});
        target[k] = static_cast<uint8_t>(Sharpened(v, laplacian, lowest, highest));
      }
      target[3] = 0xFF;
      // Carries whole pixels from the fraction into sx, so the position advances without a
      // division by the width for each pixel.
      xfraction += xstep;
      if (xfraction >= kFixedUnit) {
        sx += xfraction / kFixedUnit;
        xfraction %= kFixedUnit;
      }
    }
    yfraction += ystep;
    if (yfraction > kFixedUnit) {
      sy += yfraction / kFixedUnit;
      yfraction %= kFixedUnit;
    }
  }
}

namespace SSE2OrAVX2 {

bool isSupportSSE2OrAVX2() { return false; }

// Raises the U plane, which follows the width * height luminance bytes, in place. Half of the
// level is added: 20 turns 100 into 110 and 250 into 255. Level 1 changes nothing, and a negative
// level lowers the plane.
void doLessYellowProcress_C(uint8_t* i420, int width, int height, int level) {
  if (!i420 || level == 0 || width < 2 || height < 2) return;
  const int lift = level / 2;
  uint8_t* u = i420 + static_cast<size_t>(width) * height;
  const size_t count = static_cast<size_t>(width / 2) * (height / 2);
  for (size_t i = 0; i < count; ++i) u[i] = static_cast<uint8_t>(std::clamp(u[i] + lift, 0, 255));
}

// Zero also stands for null or empty input, so it cannot be told from a plane of zeros.
uint8_t GetMaxValue(const uint8_t* bytes, int count) {
  if (!bytes || count < 1) return 0;
  return *std::max_element(bytes, bytes + count);
}

uint8_t GetMaxValue(const uint8_t* bytes, int width, int height, int stride) {
  if (!bytes || height < 1 || width < 1) return 0;
  uint8_t largest = 0;
  // Stops at the first row that holds 255, as nothing can exceed it. Only width bytes of each row
  // are read, never the padding up to the stride.
  for (int row = 0; row < height && largest < 255; ++row)
    largest = std::max(largest, GetMaxValue(bytes + static_cast<size_t>(row) * stride, width));
  return largest;
}

void GetMinMaxValue(const float* values, int count, float& min, float& max) {
  min = FLT_MAX;
  max = FLT_MIN;
  for (int i = 0; i < count; ++i) {
    min = std::min(min, values[i]);
    max = std::max(max, values[i]);
  }
}

// Returns -1 and writes nothing on bad input, otherwise 0.
int Normalize(const float* values, uint8_t* output, int width, int height) {
  if (!values || !output || width < 1 || height < 1) return -1;
  const int count = width * height;
  float min = 0, max = 0;
  GetMinMaxValue(values, count, min, max);
  if (max == min) {
    std::memset(output, 128, count);
    return 0;
  }
  const float scale = 255.0f / (max - min);
  // Rounding depends on the position. With 20 values the first 16 round ties to even, so 2.5
  // becomes 2, and the last 4 round them up, to 3. YUVALTMRetinex reproduces this split, so the
  // two must change together.
  const int vectored = count / 8 * 8;
  for (int i = 0; i < vectored; ++i)
    output[i] = static_cast<uint8_t>(std::clamp(std::nearbyint((values[i] - min) * scale), 0.0f, 255.0f));
  for (int i = vectored; i < count; ++i)
    output[i] = static_cast<uint8_t>(std::clamp(static_cast<int>((values[i] - min) * scale + 0.5f), 0, 255));
  return 0;
}

// Compresses the brightness range in place around the picture's logarithmic average; the darker
// the average, the more the dark levels are lifted. With average 0.25, darkest 0 and brightest
// 255, level 64 becomes 110. The plane is read as width * height contiguous bytes, and every path
// returns 0.
int YUVALTMRetinex(uint8_t* luminance, int width, int height, int /*stride*/) {
  if (!luminance || width < 1 || height < 1) return 0;
  const int count = width * height;
  // One pass counts the levels; everything after works on the 256 of them.
  std::array<int, 256> histogram{};
  for (int i = 0; i < count; ++i) ++histogram[luminance[i]];
  int brightest = 255;
  while (brightest > 0 && histogram[brightest] == 0) --brightest;
  // Nothing to spread, and the curve would divide by zero.
  if (brightest == 0) return 0;
  // Ends without a bounds test, because the level found as brightest is known to be occupied.
  int darkest = 0;
  while (histogram[darkest] == 0) ++darkest;
  static const std::array<float, 256> kLog255 = [] {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[i] = std::log(i * kInverse255 + kLogFloor);
    return table;
  }();
  double total = 0;
  for (int i = 0; i < 256; ++i) total += static_cast<double>(histogram[i]) * kLog255[i];
  const float sum = static_cast<float>(total);
  // The exponential of the mean logarithm is the geometric mean, which a few very bright pixels
  // move less than they would a plain average.
  const float average = std::exp(sum / count);
  const float top = std::log(brightest * kInverse255 / average + 1);
  std::array<float, 256> curve{};
  for (int i = 0; i < 256; ++i) curve[i] = std::log(i * kInverse255 / average + 1) / top;

  // The curve rises, so the extremes of the mapped plane are those of its darkest and brightest bytes, and the
  // normalisation becomes a table: ties to even for the first whole groups of eight, ties upward for the rest.
  const float low = curve[darkest];
  const float high = curve[brightest];
  // Happens when the plane has a single level; it turns mid-grey, as in Normalize, instead of
  // dividing by zero.
  if (high == low) {
    std::memset(luminance, 128, count);
    return 0;
  }
  const float scale = 255.0f / (high - low);
  std::array<uint8_t, 256> even{}, upward{};
  // Levels outside darkest to brightest fall below 0 or above 255 and are clamped, but no byte of
  // the plane looks them up.
  for (int i = 0; i < 256; ++i) {
    const float value = (curve[i] - low) * scale;
    even[i] = static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
    upward[i] = static_cast<uint8_t>(std::clamp(static_cast<int>(value + 0.5f), 0, 255));
  }
  const int grouped = count / 8 * 8;
  for (int i = 0; i < grouped; ++i) luminance[i] = even[luminance[i]];
  for (int i = grouped; i < count; ++i) luminance[i] = upward[luminance[i]];
  return 0;
}

}  // namespace SSE2OrAVX2
}  // namespace RenderUtil
