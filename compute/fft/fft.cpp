/*
 * Copies the caller's data into the buffers of a split transform, runs it, and copies or mixes the
 * result back out. An inverse is the same forward run with the real and imaginary planes swapped
 * on both sides. A real signal of even size runs as half as many complex points, whose bins are
 * then mixed; an odd size runs at full size. The half-complex and packed layouts go through bins_
 * around the plain real transform. These buffers belong to the object, so it can serve one call at
 * a time.
 */
#include "compute/fft/fft.h"

#include <algorithm>

#include "compute/fft/lanes.h"

namespace fft {
namespace {

// Calls step(lane type, index) for the whole vectors from `begin`, then for the points left before `end`.
template <typename Step>
void ForEachPoint(int begin, int end, Step step) {
  int index = begin;
  for (; index + kLaneCount<Float4> <= end; index += kLaneCount<Float4>) step(Float4{}, index);
  for (; index < end; ++index) step(float{}, index);
}

template <typename From, typename To>
void CopyPoints(From from, To to, int count, float scale) {
  ForEachPoint(0, count, [=]<typename Lanes>(Lanes, int i) { Store(to, i, Load<Lanes>(from, i) * scale); });
}

// Converts between bins 1 to half - 1 of a real signal and those of its sample pairs taken as points. Each bin mixes
// with its mirror image, and the two directions differ only in the conjugation of the twiddles.
template <bool kInverse, typename From, typename To>
void MixMirroredBins(From from, To to, int half, Planes twiddles, float scale) {
  ForEachPoint(1, half / 2 + 1, [=]<typename Lanes>(Lanes, int k) {
    // The mirror vector ends at half - k, and reversing it lines up the partners. With half = 16
    // and k = 1, four lanes load bins 12 to 15, so 1 meets 15 and 4 meets 12.
    const int mirror = half - k - (kLaneCount<Lanes> - 1);
    const auto low = Load<Lanes>(from, k);
    const auto high = Reversed(Load<Lanes>(from, mirror)).Conjugate();
    const auto twiddle = Load<Lanes>(twiddles, k);
    const auto even = low + high;
    const auto odd = (low - high) * (kInverse ? twiddle.Conjugate() : twiddle);
    Store(to, k, (even + odd) * scale);
    Store(to, mirror, Reversed(((even - odd) * scale).Conjugate()));
  });
}

}  // namespace

void ComplexFft::Forward(const float* in, float* out) {
  CopyPoints(in, core_.input(), size_, 1);
  CopyPoints(core_.Run(), out, size_, 1);
}

void ComplexFft::Inverse(const float* in, float* out, float scale) {
  CopyPoints(in, core_.input().Swapped(), size_, scale);
  CopyPoints(core_.Run().Swapped(), out, size_, 1);
}

RealFft::RealFft(int size)
    : size_(size), core_(size % 2 == 0 ? size / 2 : size), twiddles_(size / 4 + 1), bins_(2 * bin_count()) {
  constexpr double kQuarterTurn = 0.25;
  // The extra quarter turn is the factor -i that the odd samples' share needs, folded in here to
  // save a step in the mixing.
  for (int k = 0; k <= size / 4; ++k) twiddles_.SetRotation(k, kQuarterTurn + static_cast<double>(k) / size);
}

void RealFft::Forward(const float* in, float* out) {
  if (size_ % 2 != 0) return ForwardOdd(in, out);
  const int half = size_ / 2;
  CopyPoints(in, core_.input(), half, 1);
  const Planes points = core_.Run();
  // Point 0 holds the sums of the even-placed and odd-placed samples. For 1, 2, 3, 4 these are 4
  // and 6, giving 10 for bin 0 and -2 for bin 2.
  Store(out, 0, Points<float>{points.re[0] + points.im[0], 0});
  Store(out, half, Points<float>{points.re[0] - points.im[0], 0});
  MixMirroredBins<false>(points, out, half, twiddles_.planes(), 0.5f);
}

void RealFft::Inverse(const float* in, float* out, float scale) {
  if (size_ % 2 != 0) return InverseOdd(in, out, scale);
  const int half = size_ / 2;
  const Planes points = core_.input().Swapped();
  // Without halving, bins 10 and -2 become 8 and 12, twice the sums 4 and 6. That doubling and the
  // half-size run together give the factor n.
  Store(points, 0, Points<float>{in[0] + in[size_], in[0] - in[size_]} * scale);
  MixMirroredBins<true>(in, points, half, twiddles_.planes(), scale);
  CopyPoints(core_.Run().Swapped(), out, half, 1);
}

void RealFft::ForwardOdd(const float* in, float* out) {
  std::copy_n(in, size_, core_.input().re);
  std::fill_n(core_.input().im, size_, 0.0f);
  CopyPoints(core_.Run(), out, bin_count(), 1);
  out[1] = 0;
}

void RealFft::InverseOdd(const float* in, float* out, float scale) {
  const Planes points = core_.input().Swapped();
  CopyPoints(in, points, bin_count(), scale);
  points.im[0] = 0;
  // A real signal's upper bins are conjugates of the lower ones: for size 5, bins 1 and 2 fill 4
  // and 3.
  for (int k = 1; k < bin_count(); ++k) Store(points, size_ - k, Load<float>(points, k).Conjugate());
  std::copy_n(core_.Run().Swapped().re, size_, out);
}

void RealFft::ForwardHalfComplex(const float* in, float* out) {
  Forward(in, bins_.data());
  out[0] = bins_[0];
  // Starting at 2 drops Im X[0]. Size 4 then ends at Re X[2], size 5 at Im X[2].
  std::copy_n(bins_.data() + 2, size_ - 1, out + 1);
}

void RealFft::InverseHalfComplex(const float* in, float* out, float scale) {
  bins_[0] = in[0];
  std::copy_n(in + 1, size_ - 1, bins_.data() + 2);
  Inverse(bins_.data(), out, scale);
}

void RealFft::ForwardPacked(const float* in, float* out) {
  const float* bins = bins_.data();
  Forward(in, bins_.data());
  ForEachPoint(0, size_ / 2, [=]<typename Lanes>(Lanes, int k) { Store(out, k, Load<Lanes>(bins, k).Conjugate()); });
  // Must follow the loop, which has just written minus Im X[0] here.
  out[1] = bins[size_];
}

void RealFft::InversePacked(const float* in, float* out, float scale) {
  float* bins = bins_.data();
  ForEachPoint(0, size_ / 2, [=]<typename Lanes>(Lanes, int k) { Store(bins, k, Load<Lanes>(in, k).Conjugate()); });
  bins[size_] = in[1];
  Inverse(bins, out, scale);
}

}  // namespace fft
