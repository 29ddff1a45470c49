/*
 * Compares the eight- and sixteen-lane functions with the double-precision library over evenly
 * spread values and chosen edge cases, then fixes exact bits or bounds where the vector versions
 * part from the library. Apply cuts an input of any length into full groups for a probe, and
 * ExpectClose builds on it. Each test asserts the CPU feature before it calls a probe that needs
 * it, since the instructions would fault without it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/tests/vector_math_probe.h"

namespace vqn {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

using Probe = void (*)(const float*, float*);

// Runs `probe` over `in` in groups of `width`, the last group filled with copies of its first value.
std::vector<float> Apply(Probe probe, int width, const std::vector<float>& in) {
  std::vector<float> out;
  for (size_t first = 0; first < in.size(); first += width) {
    // Sixteen lanes are the most a probe takes, so `width` must not exceed that. With 306 values
    // at width 8, 38 full groups are followed by one of 2 values and 6 copies, whose results are
    // dropped.
    float lanes[16], results[16];
    for (int i = 0; i < width; ++i) lanes[i] = first + i < in.size() ? in[first + i] : in[first];
    probe(lanes, results);
    for (int i = 0; i < width && first + i < in.size(); ++i) out.push_back(results[i]);
  }
  return out;
}

std::vector<float> Spread(float from, float to, int count) {
  std::vector<float> values;
  // Both ends are included, so `count` must be at least 2; from -100 to 100 in 801 values the step
  // is 0.25.
  for (int i = 0; i < count; ++i) values.push_back(from + (to - from) * float(i) / float(count - 1));
  return values;
}

// Within `tolerance` of the double-precision function, relative to max(1, |expected|).
void ExpectClose(Probe probe, int width, double (*reference)(double), const std::vector<float>& in, double tolerance,
                 const char* name) {
  auto out = Apply(probe, width, in);
  for (size_t i = 0; i < in.size(); ++i) {
    double expected = reference(in[i]);
    EXPECT_NEAR(out[i], expected, tolerance * std::max(1.0, std::fabs(expected))) << name << "(" << in[i] << ")";
  }
}

// Bits tell what == on floats cannot: NaN equals nothing, and -0 equals +0.
uint32_t BitsOf(float x) { return std::bit_cast<uint32_t>(x); }

TEST(VectorMath, LogarithmMatchesTheLibraryAndMarksInvalidArguments) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2(nullptr));
  std::vector<float> in = Spread(1e-3f, 50.0f, 301);
  // The middle pair are neighbouring floats on either side of the square root of one half.
  for (float x : {1e-30f, 3e30f, 0.70710677f, 0.70710683f, 1.5f}) in.push_back(x);
  ExpectClose(probe::Log8, 8, std::log, in, 2e-7, "log256");
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX512(nullptr));
  ExpectClose(probe::Log16, 16, std::log, in, 2e-7, "log512");

  const float smallest_normal = std::numeric_limits<float>::min();
  for (auto [probe, width] : {std::pair<Probe, int>{probe::Log8, 8}, std::pair<Probe, int>{probe::Log16, 16}}) {
    // Zero and negatives give all bits set. The denormal 1e-40 and NaN come out like the smallest
    // normal number, ln(2^-126) = -87.3365, and infinity like the largest finite float, about
    // 88.7228.
    auto out = Apply(probe, width, {0.0f, -1.0f, -kInf, 1.0f, 2.0f, 1e-40f, smallest_normal, kNaN, kInf});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(BitsOf(out[i]), 0xFFFFFFFFu) << width << " lane " << i;
    EXPECT_EQ(out[3], 0.0f);
    EXPECT_FLOAT_EQ(out[4], 0.693147182f);
    for (int i = 5; i < 8; ++i) EXPECT_NEAR(out[i], -87.3365479f, 1e-4) << width << " lane " << i;
    EXPECT_TRUE(std::isfinite(out[8]));
    EXPECT_NEAR(out[8], 88.7228394f, 1e-4);
  }
}

TEST(VectorMath, SineAndCosineMatchTheLibraryInEveryOctant) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2(nullptr));
  std::vector<float> in = Spread(-100.0f, 100.0f, 801);
  for (float x : {0.0f, -0.0f, 0.78539819f, 1.5707964f, 3.1415927f, -4.712389f, 1000.25f}) in.push_back(x);
  // Sine and cosine stay within 1, so max(1, |expected|) is 1 and the bound is an absolute 3e-5.
  ExpectClose(probe::Sin8, 8, std::sin, in, 3e-7 * 100, "sin256");
  ExpectClose(probe::Cos8, 8, std::cos, in, 3e-7 * 100, "vaz256");
  // Small arguments are close in the relative sense too.
  ExpectClose(probe::Sin8, 8, std::sin, Spread(-1.0f, 1.0f, 101), 2e-7, "sin256");
  ExpectClose(probe::Cos8, 8, std::cos, Spread(-1.0f, 1.0f, 101), 2e-7, "vaz256");
  auto out = Apply(probe::Sin8, 8, {-0.0f, 0.0f});
  EXPECT_TRUE(std::signbit(out[0]));
  EXPECT_FALSE(std::signbit(out[1]));
}

TEST(VectorMath, ArcTangentMatchesTheLibraryAndKeepsItsSymmetry) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2(nullptr));
  std::vector<float> in = Spread(-30.0f, 30.0f, 601);
  for (float x : {1.0f, -1.0f, 1.0000001f, 1e-20f, 1e20f, -1e20f, kInf, -kInf}) in.push_back(x);
  ExpectClose(probe::Atan8, 8, std::atan, in, 3e-7, "atan256");
  auto out = Apply(probe::Atan8, 8, {-0.0f, 0.5f, -0.5f, 7.0f, -7.0f});
  EXPECT_EQ(BitsOf(out[0]), 0u);  // arctan(−0) is +0
  EXPECT_EQ(out[2], -out[1]);
  EXPECT_EQ(out[4], -out[3]);
}

TEST(VectorMath, ExponentialKeepsItsBoundsAndHorizontalSumsWrap) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2(nullptr));
  // 89 lies past the logarithm of the largest float, about 88.72, yet the result must stay finite.
  // The lower cut falls between -87.7 and -87.6: the first gives exactly 0, though its true
  // exponential is about 8e-39.
  auto out = Apply(probe::Exp8, 8, {0.0f, 1.0f, 89.0f, kNaN, -87.7f, -87.6f});
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(BitsOf(out[1]), 0x402DF854u);
  EXPECT_TRUE(std::isfinite(out[2]));
  EXPECT_EQ(out[2], out[3]);  // NaN is taken as the upper bound
  EXPECT_NEAR(out[2], 2.40614e38f, 1e33f);
  EXPECT_EQ(BitsOf(out[4]), 0u);
  EXPECT_GT(out[5], 0.0f);
  // 8 * (2^31 - 1) = 2^34 - 8, which wraps to -8 in 32 bits.
  EXPECT_EQ(probe::SumInt8(INT32_MAX), -8);
}

}  // namespace
}  // namespace vqn
