/*
 * Lets one template body compute on a single point or on four neighbours, chosen by the lane type.
 * Load gathers points from split planes or interleaved pairs into separate real and imaginary
 * lanes, the operators of Points work lane by lane, and Store writes them back in either layout.
 * Indexes count points, and a four-lane access covers index to index + 3, which the caller must
 * keep inside the array.
 */
#pragma once

#include <cstring>

#include "compute/fft/split_fft.h"

// Complex arithmetic written once for one point (float) and for four neighbours (Float4).
namespace fft {

using Float4 = float __attribute__((vector_size(16)));

template <typename Lanes>
inline constexpr int kLaneCount = sizeof(Lanes) / sizeof(float);

template <typename Lanes>
struct Points {
  Lanes re;
  Lanes im;

  Points operator+(Points other) const { return {re + other.re, im + other.im}; }
  Points operator-(Points other) const { return {re - other.re, im - other.im}; }
  Points operator*(float factor) const { return {re * factor, im * factor}; }
  // Multiplying four lanes by a Points<float> applies the same twiddle to all of them.
  template <typename Other>
  Points operator*(Points<Other> other) const {
    return {re * other.re - im * other.im, re * other.im + im * other.re};
  }
  Points Conjugate() const { return {re, -im}; }
  // As -i (re + i im) = im - i re, the turn needs no multiplication: 2 + 3i becomes 3 - 2i.
  Points TimesMinusI() const { return {im, -re}; }
};

template <typename Lanes>
inline Lanes LoadLanes(const float* from) {
  Lanes lanes;
  // Copying bytes demands no 16-byte alignment, which a caller's float array need not have.
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <typename Lanes>
inline void StoreLanes(float* to, Lanes lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

inline Float4 ZipLow(Float4 a, Float4 b) { return __builtin_shufflevector(a, b, 0, 4, 1, 5); }
inline Float4 ZipHigh(Float4 a, Float4 b) { return __builtin_shufflevector(a, b, 2, 6, 3, 7); }

inline Points<float> Reversed(Points<float> point) { return point; }
inline Points<Float4> Reversed(Points<Float4> p) {
  return {__builtin_shufflevector(p.re, p.re, 3, 2, 1, 0), __builtin_shufflevector(p.im, p.im, 3, 2, 1, 0)};
}

template <typename Lanes>
inline Points<Lanes> Load(Planes from, int index) {
  return {LoadLanes<Lanes>(from.re + index), LoadLanes<Lanes>(from.im + index)};
}

template <typename Lanes>
inline void Store(Planes to, int index, Points<Lanes> points) {
  StoreLanes(to.re + index, points.re);
  StoreLanes(to.im + index, points.im);
}

// The same for an array of (real, imaginary) pairs.
template <typename Lanes>
inline Points<Lanes> Load(const float* pairs, int index) {
  // Four lanes at index 3 read floats 6 to 13. The even places among them are the real parts, the
  // odd ones the imaginary parts.
  const auto first = LoadLanes<Lanes>(pairs + 2 * index);
  const auto second = LoadLanes<Lanes>(pairs + 2 * index + kLaneCount<Lanes>);
  if constexpr (kLaneCount<Lanes> == 1) {
    return {first, second};
  } else {
    return {__builtin_shufflevector(first, second, 0, 2, 4, 6), __builtin_shufflevector(first, second, 1, 3, 5, 7)};
  }
}

inline void Store(float* pairs, int index, Points<float> point) {
  pairs[2 * index] = point.re;
  pairs[2 * index + 1] = point.im;
}

inline void Store(float* pairs, int index, Points<Float4> points) {
  StoreLanes(pairs + 2 * index, ZipLow(points.re, points.im));
  StoreLanes(pairs + 2 * index + 4, ZipHigh(points.re, points.im));
}

}  // namespace fft
