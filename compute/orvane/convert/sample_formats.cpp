/*
 * Builds the table of converters between every pair of sample formats. Each entry is an instance
 * of ConvertBlock, which works out where the samples of a channel start and how far apart they
 * lie, and hands them to ConvertRun; ConvertSample then picks the arithmetic for the two types at
 * compile time. Nothing here keeps state between calls.
 */
#include "compute/orvane/convert/sample_formats.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orvane {
namespace {

// The remainder drops the planar half of the enum: kS16p is 7, and 7 % 6 = 1 gives int16_t, as for
// kS16.
template <int kFormat>
using SampleOf = std::tuple_element_t<kFormat % kU8p, std::tuple<uint8_t, int16_t, int32_t, int64_t, float, double>>;

template <typename Integer>
constexpr int kSilence = std::is_unsigned_v<Integer> ? 128 : 0;

template <typename Integer>
constexpr int kMagnitudeBits = 8 * sizeof(Integer) - 1;

template <typename Integer, typename Real>
constexpr Real kScale = static_cast<Real>(uint64_t{1} << kMagnitudeBits<Integer>);

// The offset of unsigned bytes is removed before the shift and added after it. Byte 200 becomes 72
// << 8 = 18432 in 16 bits; back down, -1000 >> 8 is -4, since the shift rounds downward, and gives
// byte 124.
template <typename To, typename From>
To Rescale(From sample) {
  constexpr int kWidening = kMagnitudeBits<To> - kMagnitudeBits<From>;
  const int64_t centred = sample - kSilence<From>;
  if constexpr (kWidening >= 0) {
    return static_cast<To>((centred << kWidening) + kSilence<To>);
  } else {
    return static_cast<To>((centred >> -kWidening) + kSilence<To>);
  }
}

template <typename To, typename Real>
To Quantise(Real sample) {
  using Limits = std::numeric_limits<To>;
  const Real value = sample * kScale<To, Real> + kSilence<To>;
  // NaN must go first, as it fails both comparisons and would reach the cast. Testing with >= also
  // catches limits that Real cannot hold exactly: as a float, the 32-bit maximum is 2^31, already
  // too large to cast. For 16 bits, 0.5 gives 16384 and 1.0 is held to 32767.
  if (std::isnan(value)) return kSilence<To>;
  if (value >= static_cast<Real>(Limits::max())) return Limits::max();
  if (value <= static_cast<Real>(Limits::min())) return Limits::min();
  return static_cast<To>(std::is_same_v<To, int64_t> ? std::nearbyint(value) : value);
}

template <typename To, typename From>
To ConvertSample(From sample) {
  if constexpr (std::is_integral_v<From> && std::is_integral_v<To>) {
    return Rescale<To>(sample);
  } else if constexpr (std::is_integral_v<From>) {
    return static_cast<To>(sample - kSilence<From>) / kScale<From, To>;
  } else if constexpr (std::is_integral_v<To>) {
    return Quantise<To>(sample);
  } else {
    return static_cast<To>(sample);
  }
}

// Blocks often lie in byte buffers, so no alignment is assumed.
template <typename To, typename From>
void ConvertRun(const char* from, size_t from_step, char* to, size_t to_step, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    From sample;
    std::memcpy(&sample, from + i * from_step, sizeof sample);
    const To converted = ConvertSample<To>(sample);
    std::memcpy(to + i * to_step, &converted, sizeof converted);
  }
}

template <int kFrom, int kTo>
void ConvertBlock(const void* const* from, void* const* to, uint8_t channels, uint32_t frames) {
  using From = SampleOf<kFrom>;
  using To = SampleOf<kTo>;
  if (channels == 0 || frames == 0) return;
  if constexpr (!IsPlanar(kFrom) && !IsPlanar(kTo)) {
    ConvertRun<To, From>(static_cast<const char*>(from[0]), sizeof(From), static_cast<char*>(to[0]), sizeof(To),
                         size_t{channels} * frames);
  } else {
    // Steps are in bytes. From interleaved 16-bit stereo to planar doubles, channel 1 starts at
    // byte 2 and is read every 4 bytes, then written every 8 from the start of to[1].
    const size_t from_step = sizeof(From) * (IsPlanar(kFrom) ? 1 : channels);
    const size_t to_step = sizeof(To) * (IsPlanar(kTo) ? 1 : channels);
    for (int c = 0; c < channels; ++c) {
      const char* source =
          IsPlanar(kFrom) ? static_cast<const char*>(from[c]) : static_cast<const char*>(from[0]) + c * sizeof(From);
      char* target = IsPlanar(kTo) ? static_cast<char*>(to[c]) : static_cast<char*>(to[0]) + c * sizeof(To);
      ConvertRun<To, From>(source, from_step, target, to_step, frames);
    }
  }
}

template <int kFrom, int... kTo>
constexpr SampleConverterRow MakeRow(std::integer_sequence<int, kTo...>) {
  return {ConvertBlock<kFrom, kTo>...};
}

template <int... kFrom>
constexpr std::array<SampleConverterRow, kSampleFormatCount> MakeTable(std::integer_sequence<int, kFrom...> formats) {
  return {MakeRow<kFrom>(formats)...};
}

}  // namespace
}  // namespace orvane

// Rows and columns follow the enum values, so the order of SampleFormat and the type list in
// SampleOf must change together. constinit has the table filled at compile time, ready for static
// initialisers elsewhere.
constinit const std::array<SampleConverterRow, orvane::kSampleFormatCount> audio_convert =
    orvane::MakeTable(std::make_integer_sequence<int, orvane::kSampleFormatCount>());
