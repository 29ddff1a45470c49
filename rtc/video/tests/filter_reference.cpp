/*
 * Computes in double precision what three beautifying filters make of a picture. Each filter maps
 * the input pixel by pixel, through intermediate pictures where it needs blurred neighbours, and
 * ends with whitening and reddening; two of them sharpen last. Sampling between pixels and beyond
 * the edges is left to Picture::At. Alpha is often not opacity here but carries a weight from one
 * pass to the next.
 */
#include "rtc/video/tests/filter_reference.h"

#include <algorithm>

namespace mistra::video::reference {
namespace {

enum Channel { kR, kG, kB, kA };

double Value(const Colour& c) { return std::max({c[kR], c[kG], c[kB]}); }
Colour Clamped(const Colour& c) {
  return c.apply([](double v) { return std::clamp(v, 0., 1.); });
}
Colour WithAlpha(const Colour& c, double alpha) { return {c[kR], c[kG], c[kB], alpha}; }
Colour Contrasted(const Colour& c, double factor) { return WithAlpha((c - 0.5) * factor + 0.5, 1); }
// A curve that keeps 0 and 1 and lifts what lies between: with d = 3, 1/3 becomes log 2 / log 4 =
// 0.5. At d = 0 it would be 0 / 0, which is why callers add 0.00001.
Colour Brightened(const Colour& c, double d) { return std::log(1. + d * c) / std::log(d + 1); }

Colour Reddened(const Colour& c, double level) {
  const Colour saturated{1.1102 * c[kR] - 0.0598 * c[kG] - 0.061 * c[kB],
                         -0.0774 * c[kR] + 1.0826 * c[kG] - 0.1186 * c[kB],
                         -0.0228 * c[kR] - 0.0228 * c[kG] + 1.1772 * c[kB], 1};
  return Mix(c, saturated, level * 0.7);
}

// Converts to luma and chroma on a scale of 255 and tests whether the chroma lies in an ellipse
// around roughly Cb 108 and Cr 149.5. The ellipse is smaller for dark pixels.
bool IsSkin(const Colour& c) {
  const double luma = (0.182604 * c[kR] + 0.614526 * c[kG] + 0.061976 * c[kB] + 0.0625) * 255;
  const double cb = (-0.100640 * c[kR] - 0.338688 * c[kG] + 0.439327 * c[kB] + 0.5) * 255 - 109;
  const double cr = (0.440654 * c[kR] - 0.400285 * c[kG] - 0.040370 * c[kB] + 0.5) * 255 - 152;
  const double x = ((819 * cr - 614 * cb) / 32 + 51) * 41 / 1024;
  const double y = ((819 * cr + 614 * cb) / 32 + 77) * 73 / 1024;
  return x * x + y * y < (luma < 100 ? 700 : 850);
}

// The mean of 2 × reach + 1 samples along a line.
Picture Blurred(const Picture& in, int reach, double dx, double dy) {
  // Arithmetic on a valarray may return an expression that still refers to its operands. Naming
  // Colour as the return type makes it a value before sum goes away.
  return in.Map([&](int x, int y) -> Colour {
    Colour sum(4);
    for (int i = -reach; i <= reach; ++i) sum += in.At(x + i * dx, y + i * dy);
    return sum / (2. * reach + 1);
  });
}

// The sum of the samples at (±dx, ±dy); one on an axis counts twice.
Colour Mirrored(const Picture& in, int x, int y, double dx, double dy) {
  return in.At(x + dx, y + dy) + in.At(x - dx, y + dy) + in.At(x + dx, y - dy) + in.At(x - dx, y - dy);
}

Picture Sharpened(const Picture& in, double sharpness) {
  return in.Map([&](int x, int y) {
    const Colour c = in.At(x, y);
    // Each Mirrored call on an axis counts its two neighbours twice, so half of both is the plain
    // sum of four. On an even area the sharpening cancels out: c * (1 + 4s) - s * 4c = c.
    const Colour around = (Mirrored(in, x, y, 1, 0) + Mirrored(in, x, y, 0, 1)) / 2.;
    // Alpha sets how much of the sharpening is applied.
    return Mix(c, c * (1 + 4 * sharpness) - sharpness * around, c[kA]);
  });
}

}  // namespace

Picture::Picture(int width, int height, const std::function<Colour(int, int)>& pixel) : width(width), height(height) {
  // Pixels are stored row by row and clamped to 0..1, so a value that overshoots is cut off here.
  for (int i = 0; i < width * height; ++i) pixels_.push_back(Clamped(pixel(i % width, i / width)));
}

Colour Picture::At(double x, double y) const {
  const auto pixel = [&](int column, int row) -> const Colour& {
    return pixels_[std::clamp(row, 0, height - 1) * width + std::clamp(column, 0, width - 1)];
  };
  const int left = std::floor(x);
  const int top = std::floor(y);
  if (left == x && top == y) return pixel(left, top);
  // Blends linearly between neighbours: x = 2.25 takes three quarters of column 2 and one quarter
  // of column 3. Outside the picture the nearest edge pixel repeats.
  const auto row = [&](int at) { return Mix(pixel(left, at), pixel(left + 1, at), x - left); };
  return Mix(row(top), row(top + 1), y - top);
}

Colour Mix(const Colour& a, const Colour& b, double share_of_b) { return a + (b - a) * share_of_b; }

Picture Smooth(const Picture& in, Levels levels) {
  // 1 for a 16:9 picture, and about 0.32 for 360x640, where the sampling step shrinks from 4 to
  // about 1.27 pixels.
  const double wideness = 1. * in.width / in.height / (16. / 9);
  const double step = 4 * wideness;
  const Picture mask = in.Map([&](int x, int y) {
    const Colour c = in.At(x, y);
    const Colour contrasted = Contrasted(c, 1.25);
    const double v = Value(Brightened(contrasted, 10 * Value(contrasted) + 0.00001));
    // Alpha carries a score for skin: a brightness of 0.6 gives 0.8 on skin and stays 0.6
    // elsewhere.
    return WithAlpha(c, std::max(v, (v + IsSkin(c)) / 2));
  });
  const Picture box = Blurred(Blurred(mask, 2, step, 0), 2, 0, step);
  const Picture mixed = in.Map([&](int x, int y) {
    double variance = 0, skin = 0;
    for (const auto& [dx, dy] : {std::pair{0, 0}, {0, -2}, {0, -1}, {0, 1}, {0, 2}, {-2, 0}, {-1, 0}, {1, 0}, {2, 0}}) {
      const Colour tap = mask.At(x + dx * step, y + dy * step);
      variance += std::pow(tap[kG] - box.At(x, y)[kG], 2) / 9;
      skin += tap[kA] / 9;
    }
    // Even areas are smoothed by their full skin score, detailed ones less: at beauty 1, a
    // variance of 0.0036 halves it. The last term avoids dividing by zero.
    const double weight = skin * (1 - variance / (variance + 0.0036 * levels.beauty + 0.00001));
    const Colour p = Mix(in.At(x, y), box.At(x, y), weight);
    const Colour w = Contrasted(p, 1 + levels.whiteness / 8);
    const Colour white =
        Mix(p, Brightened(w, 4 * Value(w) * levels.whiteness + 0.00001), std::min(levels.whiteness, 0.8));
    // The sharpening below reads this alpha, so it acts most where little was smoothed.
    return WithAlpha(Reddened(white, levels.ruddiness), 1 - weight);
  });
  return Sharpened(mixed, levels.beauty * wideness * 0.6);
}

Picture Soft(const Picture& in, Levels levels) {
  struct Taps {
    double dx, dy, weight;
  };
  constexpr Taps kTaps[] = {{0, 10, 0.5}, {10, 0, 0.5}, {5, 8, 1}, {8, 5, 1},
                            {0, 6, 1},    {6, 0, 1},    {4, 4, 2}, {2, 2, 3}};
  const Picture soft = in.Map([&](int x, int y) {
    const Colour c = in.At(x, y);
    double sum = 22 * c[kG];
    for (const Taps& taps : kTaps) sum += taps.weight * Mirrored(in, x, y, 2 * taps.dx, 2 * taps.dy)[kG];
    // The tap weights add up to 10, times four mirrored samples, plus 22 for the centre, which
    // makes 62. An even area therefore gives exactly 0.5.
    double high = c[kG] - sum / 62 + 0.5;
    // Each round pushes the value away from 0.5: 0.4 goes to 0.32, 0.20, 0.08, 0.014 and nearly 0.
    for (int i = 0; i < 5; ++i) high = high <= 0.5 ? 2 * high * high : 1 - 2 * (1 - high) * (1 - high);
    const double luma = 0.299 * c[kR] + 0.587 * c[kG] + 0.114 * c[kB];
    // Pixels darker than their surroundings have high near 0 and are lifted; brighter ones have it
    // near 1 and are lowered.
    const Colour smooth = Mix(c, c + (c - high) * luma * 0.1, levels.beauty);
    const Colour white = Mix(smooth, Mix(smooth, 1. - (1. - smooth) * (1. - smooth), luma), levels.whiteness);
    return WithAlpha(Reddened(white, levels.ruddiness), 1);
  });
  return Sharpened(soft, levels.beauty * 0.4);
}

Picture Quarn(const Picture& in, Levels levels) {
  const auto blurred = [](const Picture& picture) { return Blurred(Blurred(picture, 4, 0, 1.5), 4, 1.5, 0); };
  const Picture mean = blurred(in);
  const Picture variance =
      blurred(in.Map([&](int x, int y) -> Colour { return std::pow((in.At(x, y) - mean.At(x, y)) * 7.07, 2.); }));
  // Offsets are measured on a 360x640 grid; at 720x1280 each is 2 pixels.
  const double tw = in.width / 360., th = in.height / 640.;
  return in.Map([&](int x, int y) {
    const Colour c = in.At(x, y), m = mean.At(x, y), v = variance.At(x, y);
    const double mv = (v[kR] + v[kG] + v[kB]) / 3;
    // Judges skin by red alone: 0.5 in both the pixel and the mean gives (0.4 - 0.2) * 4 = 0.8.
    const double skin = std::clamp((std::min(c[kR], m[kR] - 0.1) - 0.2) * 4, 0., 1.);
    const Colour smooth = Mix(c, m, (1 - mv / (mv + 0.1)) * skin * levels.beauty);
    // The twelve samples over 16 weigh 0.75 in total, as much as the centre, so an even area gives
    // 0.
    const Colour high =
        0.75 * c - (Mirrored(in, x, y, tw, 0) + Mirrored(in, x, y, 0, th) + Mirrored(in, x, y, tw, th)) / 16.;
    const Colour sharpened = Clamped(smooth + high[kG] + high * (std::max(0., mv - 0.05) / (mv + 0.1)));
    const Colour sharp = Mix(smooth, sharpened, 0.3 * levels.beauty * levels.beauty);
    const Colour w = Contrasted(sharp, 1 + levels.whiteness / 8);
    const double d = 4 * Value(w) * levels.whiteness + 0.00001;
    // Without whiteness d is only 0.00001, and as it is also the share, the brightening all but
    // vanishes.
    return Reddened(Mix(sharp, Brightened(w, d), std::min(d, 0.8)), levels.ruddiness);
  });
}

}  // namespace mistra::video::reference
