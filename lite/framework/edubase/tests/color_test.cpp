#include <gmock/gmock.h>
#include <sys/mman.h>

#include <bit>
#include <cmath>
#include <random>
#include <span>

#include "lite/framework/edubase/color/kernels/kernels.h"
#include "lite/framework/edubase/color/kernels/mmx_blocks.h"
#include "lite/framework/edubase/color/kernels/sse2_blocks.h"
#include "tests/support/process.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Conversion = void(const uint8_t*, uint8_t*, unsigned, unsigned);
using testing::ElementsAre;

constexpr uint8_t kUntouched = 0xA5;

Bytes Random(size_t size) {
  std::mt19937 random(size);
  Bytes bytes(size);
  // Extremes are frequent, so that every clamp is met.
  for (uint8_t& byte : bytes) byte = std::clamp(static_cast<int>(random() % 356) - 50, 0, 255);
  return bytes;
}

// Ends at a page that cannot be touched, so that a vector access past its end crashes.
class Fenced : public std::span<uint8_t> {
 public:
  explicit Fenced(const Bytes& contents) : usable_((contents.size() / kPage + 1) * kPage) {
    base_ = static_cast<uint8_t*>(mmap(nullptr, usable_ + kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    mprotect(base_, usable_, PROT_READ | PROT_WRITE);
    span::operator=({base_ + usable_ - contents.size(), contents.size()});
    std::ranges::copy(contents, begin());
  }
  ~Fenced() { munmap(base_, usable_ + kPage); }

 private:
  static constexpr size_t kPage = 4096;
  size_t usable_;
  uint8_t* base_;
};

struct Size {
  size_t I420() const { return (width & ~1u) * (height & ~1u) * 3 / 2; }
  size_t Stride(int bytes) const { return (width * bytes + 3) / 4 * 4; }
  size_t Rgb(int bytes) const { return Stride(bytes) * height; }

  unsigned width;
  unsigned height;
};

std::vector<Size> Sizes() {
  std::vector<Size> sizes = {{642, 362}};
  for (unsigned width = 1; width <= 70; ++width) {
    for (const unsigned height : {1, 2, 5, 6}) sizes.push_back({width, height});
  }
  return sizes;
}

Bytes Convert(auto convert, const Bytes& source, size_t out_size, Size size, auto... more) {
  const Fenced in(source);
  const Fenced out(Bytes(out_size, kUntouched));
  convert(in.data(), out.data(), size.width, size.height, more...);
  return {out.begin(), out.end()};
}

struct Family {
  int bytes;
  bool to_rgb;
  ColorKernel* portable;
  std::vector<ColorKernel*> vector;
};

TEST(ColorKernels, EveryVectorKernelEqualsItsPortableOne) {
  const Family families[] = {
      {2, true, YV12_RGB16_c, {YV12_RGB16_mmx_core, YV12_RGB16_sse2_core}},
      {3, true, YV12_RGB24_c, {YV12_RGB24_mmx_core, YV12_RGB24_sse2_core}},
      {4, true, YV12_RGB32_c, {YV12_RGB32_mmx_core, YV12_RGB32_sse2_core}},
      {4, true, I420ToARGB_AVX2, {I420ToARGB_SSSE3}},
      {2, false, RGB16_YV12_c, {RGB16_YV12_mmx_core, RGB16_YV12_sse2_core}},
      {3, false, RGB24_YV12_c, {RGB24_YV12_mmx_core, RGB24_YV12_sse2_core}},
      {4, false, RGB32_YV12_c, {RGB32_YV12_mmx_core, RGB32_YV12_sse2_core}},
      {3, false, RGB24ToI420_AVX2, {RGB24ToI420_SSSE3}},
      {4, false, ARGBToI420_AVX2, {ARGBToI420_SSSE3}},
  };
  for (const Family& family : families) {
    for (const Size size : Sizes()) {
      const size_t rgb = family.portable == RGB24ToI420_AVX2 ? size.width * size.height * 3 : size.Rgb(family.bytes);
      const Bytes source = Random(family.to_rgb ? size.I420() : rgb);
      const auto run = [&](ColorKernel* kernel) {
        return Convert(kernel, source, family.to_rgb ? rgb : size.I420(), size, family.to_rgb ? &g_yuv2rgb : &g_rgb2yuv,
                       set_yuvptr_YV12);
      };
      for (ColorKernel* kernel : family.vector) {
        ASSERT_TRUE(run(kernel) == run(family.portable))
            << "family " << &family - families << " at " << size.width << "x" << size.height;
      }
    }
  }
}

double Rounded(double value) { return std::round(std::clamp(value, 0.0, 255.0)); }

TEST(ColorKernels, TheBlocksThatNoKernelUses) {
  const __m128i zero{};
  const __m128i two = _mm_set1_epi16(2);
  const __m128i last_pixel_one = _mm_setr_epi16(0, 0, 0, 0, 1, 0, 0, 0);
  __m128i average;
  fun_MO_SSE2_4AVE_V2(zero, last_pixel_one, zero, zero, zero, zero, &average);
  EXPECT_EQ(_mm_extract_epi16(average, 0), 1);
  fun_MO_SSE2_4AVE_PART(two, last_pixel_one, zero, two, &average);
  EXPECT_EQ(_mm_extract_epi16(average, 0), (2 + 2 + 0 + 1 + 2) >> 2);

  const auto all = [](int16_t value) { return _mm_set1_pi16(value); };
  __m64 lanes;
  fun_MO_madds_4Y_2(all(1), all(10), all(1), all(2), all(3), all(4), _mm_setr_pi32(0, 2), 1, &lanes);
  const auto words = std::bit_cast<std::array<int16_t, 4>>(lanes);
  _mm_empty();
  EXPECT_THAT(words, ElementsAre(2, 41, 6, 81));
}

TEST(ColorConversion, ToRgbFollowsBt601) {
  for (const auto& [convert, bytes] : {std::pair<Conversion*, int>{I420_RGB24, 3}, {I420_RGB32, 4}}) {
    for (const Size size : {Size{36, 64}, Size{67, 64}, Size{67, 65}}) {
      const Bytes yuv = Random(size.I420());
      const Bytes rgb = Convert(convert, yuv, size.Rgb(bytes), size);
      const unsigned width = size.width & ~1u;
      const unsigned area = width * 64;
      for (unsigned i = 0; i < area; ++i) {
        const unsigned chroma = area + i / width / 2 * (width / 2) + i % width / 2;
        const double y = yuv[i], u = yuv[chroma] - 128, v = yuv[chroma + area / 4] - 128;
        const uint8_t* pixel = &rgb[i / width * size.Stride(bytes) + i % width * bytes];
        ASSERT_NEAR(pixel[0], Rounded(y + 1.772 * u), 1);
        ASSERT_NEAR(pixel[1], Rounded(y - 0.344136 * u - 0.714136 * v), 1);
        ASSERT_NEAR(pixel[2], Rounded(y + 1.402 * v), 1);
      }
      EXPECT_EQ(rgb.back() == kUntouched, size.width % 2 == 1);
    }
  }
}

TEST(ColorConversion, FromRgbFollowsBt601) {
  for (const auto& [convert, bytes] : {std::pair<Conversion*, int>{RGB24_I420, 3}, {RGB32_I420, 4}}) {
    for (const Size size : {Size{36, 64}, Size{36, 65}}) {
      const Bytes rgb = Random(size.Rgb(bytes));
      const Bytes yuv = Convert(convert, rgb, size.I420(), size);
      const unsigned area = 36 * 64;
      std::vector<double> chroma(area / 2, 128);
      for (unsigned i = 0; i < area; ++i) {
        const double b = rgb[i * bytes], g = rgb[i * bytes + 1], r = rgb[i * bytes + 2];
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        ASSERT_NEAR(yuv[i], Rounded(y), 1);
        const unsigned block = i / 72 * 18 + i % 36 / 2;
        chroma[block] += (b - y) / 1.772 / 4;
        chroma[area / 4 + block] += (r - y) / 1.402 / 4;
      }
      for (unsigned i = 0; i < area / 2; ++i) ASSERT_NEAR(yuv[area + i], Rounded(chroma[i]), 2);
    }
  }
}

TEST(ColorConversion, SixteenBitPixels) {
  EXPECT_THAT(Convert(I420_RGB16, {81, 81, 81, 81, 90, 240}, 8, {2, 2}),
              ElementsAre(0x61, 0xE8, 0x61, 0xE8, 0x61, 0xE8, 0x61, 0xE8));
  EXPECT_THAT(Convert(RGB16_I420, {0xE0, 7, 0xE0, 7, 0xE0, 7, 0xE0, 7}, 6, {2, 2}),
              ElementsAre(148, 148, 148, 148, 45, 22));
}

Bytes Ffmpeg(const Bytes& frame, const std::string& from, const std::string& filter, const std::string& to) {
  const std::string out =
      test_support::OutputOf({"ffmpeg", "-v", "error", "-f", "rawvideo", "-pix_fmt", from, "-s", "36x10", "-i", "-",
                              "-vf", filter, "-f", "rawvideo", "-pix_fmt", to, "-"},
                             {.input = {frame.begin(), frame.end()}});
  return {out.begin(), out.end()};
}

TEST(ColorLayouts, AgreeWithFfmpeg) {
  struct Case {
    Conversion* convert;
    int bits;
    std::string from, filter, to;
    int tolerance = 0;  // The average of two chroma rows may be rounded either way.
  };
  const std::string yv12 = "format=yuv420p,shuffleplanes=0:2:1";
  const Case cases[] = {
      {I420_NV12, 12, "yuv420p", "null", "nv12"},       {NV12_I420, 12, "nv12", "null", "yuv420p"},
      {NV21_I420, 12, "nv21", "null", "yuv420p"},       {I420_YV12, 12, "yuv420p", yv12, "yuv420p"},
      {UYVY_I420, 16, "uyvy422", "null", "yuv420p", 1}, {UYVY_YV12, 16, "uyvy422", yv12, "yuv420p", 1},
      {YUY2_YV12, 16, "yuyv422", yv12, "yuv420p", 1},   {RGB24_RGB32, 24, "bgr24", "null", "bgra"},
      {RGB32_RGB24, 32, "bgra", "null", "bgr24"},
  };
  for (const Case& test : cases) {
    const Bytes source = Random(36 * 10 * test.bits / 8);
    const Bytes expected = Ffmpeg(source, test.from, test.filter, test.to);
    ASSERT_FALSE(expected.empty());
    const Bytes ours = Convert(test.convert, source, expected.size(), {36, 10});
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_NEAR(ours[i], expected[i], test.tolerance) << test.from << i;
  }
  Bytes frame = Random(36 * 10 * 3 / 2);
  const Bytes rotated = Ffmpeg(frame, "yuv420p", "hflip,vflip", "yuv420p");
  FlipYUV420_180D(frame.data(), 36, 10);
  EXPECT_EQ(frame, rotated);
}

TEST(ColorLayouts, OddAndAbsurdSizesStayInsideTheFrame) {
  for (const Size size : Sizes()) {
    const Bytes frame = Random(size.I420());
    EXPECT_EQ(Convert(NV12_I420, Convert(I420_NV12, frame, frame.size(), size), frame.size(), size), frame);
  }
  for (Conversion* convert : {I420_RGB32, RGB16_I420, RGB32_I420, NV21_I420, UYVY_I420, I420_YV12, RGB32_RGB24}) {
    for (const Size size : {Size{-2u, 2}, Size{2, -2u}, Size{65536, 65536}, Size{0, 2}}) {
      EXPECT_THAT(Convert(convert, {0}, 1, size), ElementsAre(kUntouched));
    }
  }
}

TEST(ColorLayouts, FlipsAndFills) {
  Bytes picture = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
  FlipRGB_2(picture.data(), 1, 3, 3);
  EXPECT_THAT(picture, ElementsAre(7, 8, 9, 0, 4, 5, 6, 0, 1, 2, 3, 0));
  Bytes part(8);
  FlipRGB_3(part.data(), picture.data(), 1, 2, 0, 3, 3);
  EXPECT_THAT(part, ElementsAre(1, 2, 3, 0, 4, 5, 6, 0));
  FillYUV420Black(picture.data(), 4, 2);
  EXPECT_THAT(picture, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 128, 128, 128, 128));
}

}  // namespace
