/*
 * Factors the size into radix passes when constructed, then runs them in order, each reading one
 * buffer and writing the other. In every pass radix * groups * stride equals the size; the groups
 * of one pass are the length that the next one splits, while the stride grows by the radix. Run
 * picks four-lane or single-lane code for each pass by its stride. Twiddles and roots are computed
 * once and only read afterwards, but the two buffers are overwritten by running, so the input has
 * to be filled again before each run.
 */
#include "compute/fft/split_fft.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "compute/fft/lanes.h"

namespace fft {
namespace {

using Pass = SplitFft::Pass;

// Fours come first: after one of them every stride is a whole number of vectors.
int NextRadix(int length) {
  if (length % 4 == 0) return 4;
  // The smallest factor found is prime, and comparing with the quotient avoids overflowing a
  // square. A length of 60 splits into 4, 3 and 5.
  for (int factor = 2; factor <= length / factor; ++factor) {
    if (length % factor == 0) return factor;
  }
  return length;
}

Pass MakePass(int length, int stride) {
  const int radix = NextRadix(length);
  Pass pass{radix, length / radix, stride, PlaneBuffer(length), PlaneBuffer(radix)};
  for (int k = 0; k < radix; ++k) {
    pass.roots.SetRotation(k, static_cast<double>(k) / radix);
    for (int group = 0; group < pass.groups; ++group) {
      // Output k of a group is turned by k * group / length. Output 0 gets the factor 1, which the
      // passes for radix 4 and 2 therefore skip.
      pass.twiddles.SetRotation(k * pass.groups + group, static_cast<double>(k) * group / length);
    }
  }
  return pass;
}

// A four-point transform of inputs lying `distance` apart, before any twiddles. Inputs 1, 2, 3, 4
// give 10, -2 + 2i, -2 and -2 - 2i.
template <typename Lanes>
[[gnu::always_inline]] inline std::array<Points<Lanes>, 4> Butterfly4(Planes in, int index, int distance) {
  const auto a = Load<Lanes>(in, index);
  const auto b = Load<Lanes>(in, index + distance);
  const auto c = Load<Lanes>(in, index + 2 * distance);
  const auto d = Load<Lanes>(in, index + 3 * distance);
  const auto turned = (b - d).TimesMinusI();
  return {(a + c) + (b + d), (a - c) + turned, (a + c) - (b + d), (a - c) - turned};
}

inline void StoreTransposed(float* to, Float4 a, Float4 b, Float4 c, Float4 d) {
  // The inner zips give a0 c0 a1 c1 and b0 d0 b1 d1, so the outer one yields a0 b0 c0 d0: the four
  // outputs of one group side by side.
  StoreLanes(to, ZipLow(ZipLow(a, c), ZipLow(b, d)));
  StoreLanes(to + 4, ZipHigh(ZipLow(a, c), ZipLow(b, d)));
  StoreLanes(to + 8, ZipLow(ZipHigh(a, c), ZipHigh(b, d)));
  StoreLanes(to + 12, ZipHigh(ZipHigh(a, c), ZipHigh(b, d)));
}

// At stride 1 a vector has to span four groups, whose outputs then interleave.
void FirstRadix4Pass(Pass& pass, Planes in, Planes out) {
  const Planes twiddles = pass.twiddles.planes();
  const int groups = pass.groups;
  // Needs a multiple of four groups, or the last vector would run past its quarter of the input.
  // Run checks this.
  for (int group = 0; group < groups; group += 4) {
    auto [a, b, c, d] = Butterfly4<Float4>(in, group, groups);
    b = b * Load<Float4>(twiddles, groups + group);
    c = c * Load<Float4>(twiddles, 2 * groups + group);
    d = d * Load<Float4>(twiddles, 3 * groups + group);
    StoreTransposed(out.re + 4 * group, a.re, b.re, c.re, d.re);
    StoreTransposed(out.im + 4 * group, a.im, b.im, c.im, d.im);
  }
}

template <typename Lanes>
void Radix4Pass(Pass& pass, Planes in, Planes out) {
  const Planes twiddles = pass.twiddles.planes();
  const int groups = pass.groups;
  const int stride = pass.stride;
  // The twiddles depend on the group alone, so the points along the stride share them and can be
  // taken four at a time.
  for (int group = 0; group < groups; ++group) {
    const auto w1 = Load<float>(twiddles, groups + group);
    const auto w2 = Load<float>(twiddles, 2 * groups + group);
    const auto w3 = Load<float>(twiddles, 3 * groups + group);
    for (int i = 0; i < stride; i += kLaneCount<Lanes>) {
      const auto [a, b, c, d] = Butterfly4<Lanes>(in, group * stride + i, groups * stride);
      const int to = 4 * group * stride + i;
      Store(out, to, a);
      Store(out, to + stride, b * w1);
      Store(out, to + 2 * stride, c * w2);
      Store(out, to + 3 * stride, d * w3);
    }
  }
}

template <typename Lanes>
void Radix2Pass(Pass& pass, Planes in, Planes out) {
  const int groups = pass.groups;
  const int stride = pass.stride;
  for (int group = 0; group < groups; ++group) {
    const auto twiddle = Load<float>(pass.twiddles.planes(), groups + group);
    for (int i = 0; i < stride; i += kLaneCount<Lanes>) {
      const auto a = Load<Lanes>(in, group * stride + i);
      const auto b = Load<Lanes>(in, (groups + group) * stride + i);
      Store(out, 2 * group * stride + i, a + b);
      Store(out, (2 * group + 1) * stride + i, (a - b) * twiddle);
    }
  }
}

// Output k of a butterfly of any radix, as a direct sum.
template <typename Lanes>
Points<Lanes> DirectSum(Pass& pass, Planes in, int index, int k) {
  auto sum = Load<Lanes>(in, index);
  int root = 0;
  // Keeps root at term * k modulo the radix. As k is below the radix, one subtraction is enough:
  // radix 5 and k = 3 visit 3, 1, 4, 2.
  for (int term = 1; term < pass.radix; ++term) {
    root += k;
    if (root >= pass.radix) root -= pass.radix;
    sum = sum + Load<Lanes>(in, index + term * pass.groups * pass.stride) * Load<float>(pass.roots.planes(), root);
  }
  return sum;
}

// Serves the odd prime radices. Each output sums over all inputs of its butterfly, so the work
// grows with the square of the radix, and a large prime size is slow.
template <typename Lanes>
void OddRadixPass(Pass& pass, Planes in, Planes out) {
  for (int group = 0; group < pass.groups; ++group) {
    for (int k = 0; k < pass.radix; ++k) {
      const auto twiddle = Load<float>(pass.twiddles.planes(), k * pass.groups + group);
      const int to = (pass.radix * group + k) * pass.stride;
      for (int i = 0; i < pass.stride; i += kLaneCount<Lanes>) {
        Store(out, to + i, DirectSum<Lanes>(pass, in, group * pass.stride + i, k) * twiddle);
      }
    }
  }
}

template <typename Lanes>
void RunPass(Pass& pass, Planes in, Planes out) {
  if (pass.radix == 4) return Radix4Pass<Lanes>(pass, in, out);
  if (pass.radix == 2) return Radix2Pass<Lanes>(pass, in, out);
  OddRadixPass<Lanes>(pass, in, out);
}

}  // namespace

void PlaneBuffer::SetRotation(int index, double turns) {
  const double angle = -2 * std::numbers::pi * turns;
  planes().re[index] = static_cast<float>(std::cos(angle));
  planes().im[index] = static_cast<float>(std::sin(angle));
}

SplitFft::SplitFft(int size) : front_(size), back_(size) {
  // Size 60 makes passes of length 60, 15 and 5 with strides 1, 4 and 12. Size 1 makes none, and
  // Run then returns the input itself.
  for (int length = size; length > 1; length = passes_.back().groups) {
    passes_.push_back(MakePass(length, size / length));
  }
}

Planes SplitFft::Run() {
  Planes in = front_.planes();
  Planes out = back_.planes();
  for (Pass& pass : passes_) {
    // A stride of whole vectors suits every radix. Otherwise a radix-4 pass must be the first one,
    // at stride 1, and the rest goes point by point: size 16 starts with FirstRadix4Pass, size 8,
    // having two groups, with single points.
    if (pass.stride % kLaneCount<Float4> == 0) {
      RunPass<Float4>(pass, in, out);
    } else if (pass.radix == 4 && pass.groups % kLaneCount<Float4> == 0) {
      FirstRadix4Pass(pass, in, out);
    } else {
      RunPass<float>(pass, in, out);
    }
    std::swap(in, out);
  }
  // After the last swap this is the buffer just written: the front one after an even number of
  // passes, the back one after an odd number.
  return in;
}

}  // namespace fft
