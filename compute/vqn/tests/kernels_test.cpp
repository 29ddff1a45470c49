/*
 * Exercises the low-level float kernels on small inputs whose results can be worked out by hand:
 * channel packing, bilinear interpolation, border creation and cutting, blur and box filters, and
 * PReLU on packed blocks. Where vector code must agree with scalar code the comparison is exact,
 * so the order of additions and multiplications is part of what is tested. The border tests share
 * a fixture that moves plain float arrays into tensors and back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/kernels/bilinear_rows.h"
#include "compute/vqn/kernels/borders.h"
#include "compute/vqn/kernels/large_filters.h"
#include "compute/vqn/kernels/pack_c4.h"
#include "compute/vqn/kernels/prelu_nc4hw4.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"

namespace vqn {
namespace {

TEST(Kernels, PackC4ZeroesTheLanesPastTheChannels) {
  std::vector<float> planes(5 * 3);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<float>(i + 1);
  // Five channels need two blocks of 3 * 4 floats. Filling with -1 shows that the padding lanes
  // are really written with zeros, not just left alone.
  std::vector<float> packed(2 * 3 * 4, -1.0f), back(planes.size());
  PackC4(packed.data(), planes.data(), 3, 5);
  // Channel c, value i lands at (c / 4) * 12 + 4 * i + c % 4, so channel 2, value 1 is at index 6
  // and channel 4, value 2 at index 20.
  EXPECT_EQ(packed[4 * 1 + 2], planes[2 * 3 + 1]);          // channel 2, value 1
  EXPECT_EQ(packed[3 * 4 + 4 * 2 + 0], planes[4 * 3 + 2]);  // channel 4, value 2
  // The second block holds only channel 4, in lane 0, so lanes 1 to 3 are padding.
  for (int i = 0; i < 3; ++i)
    for (int lane = 1; lane < 4; ++lane) EXPECT_EQ(packed[12 + 4 * i + lane], 0.0f);
  UnpackC4(back.data(), packed.data(), 3, 5);
  EXPECT_EQ(back, planes);
}

TEST(Kernels, BilinearRowsMultiplyThenAdd) {
  // Twenty values are just enough: the row test reads up to index 16 and the line test up to 8 +
  // 11 = 19.
  std::vector<float> src = testing::SeededValues(2, 20);
  std::vector<uint16_t> x0(12), x1(12);
  std::vector<float> alpha(12), dst(12), line(12);
  for (int i = 0; i < 12; ++i) {
    x0[i] = static_cast<uint16_t>(i);
    x1[i] = static_cast<uint16_t>(i + 5);
    alpha[i] = 0.1f * i;
  }
  for (bool vectors : {false, true}) {
    bilinear_row_f32_c1(src.data(), dst.data(), 12, x0.data(), x1.data(), alpha.data(), vectors);
    // Equality is exact, so the kernel must round after the multiplication and again after the
    // addition; a fused multiply-add rounds once and could differ in the last bit.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(dst[i], src[i] + (src[i + 5] - src[i]) * alpha[i]) << i;
  }
  bilinear_line_f32(src.data(), src.data() + 8, line.data(), 12, 0.25f);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(line[i], src[i] + (src[i + 8] - src[i]) * 0.25f);
}

TEST(Kernels, MirroredBorderExcludesTheEdge) {
  const float row[] = {1, 2, 3, 4};
  float out[8];
  CopyMakeBorder(row, 1, 4, 4, out, 1, 8, 8, 1);
  // Two samples are added on each side. Position -1 mirrors to index 1 and -2 to index 2, giving
  // 3, 2 on the left without repeating the edge value 1.
  const float want[] = {3, 2, 1, 2, 3, 4, 3, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]);
  EXPECT_EQ(GaussianKernel(3, 0), (std::vector<float>{0.25f, 0.5f, 0.25f}));
}

// A constant plane stays constant through every filter; the box is the mean of its window, whatever its size.
TEST(Kernels, FiltersKeepAConstantPlane) {
  const int rows = 9, cols = 13;
  std::vector<float> plane(rows * cols, 2.5f), out(rows * cols);
  // Size 9 equals the row count, so in every row but the middle one the window reaches into the
  // border.
  for (int size : {1, 3, 5, 9}) {
    x86GaussianBlur_flarge(rows, cols, cols, plane.data(), size, 0, cols, out.data(), 1);
    for (float v : out) EXPECT_NEAR(v, 2.5f, 1e-5f) << "gaussian " << size;
    x86boxFilter_flarge(rows, cols, cols, plane.data(), size, size, cols, out.data(), 1);
    for (float v : out) EXPECT_NEAR(v, 2.5f, 1e-5f) << "box " << size;
  }
  // An impulse spreads into the box's window, each value its area's share.
  std::vector<float> impulse(rows * cols, 0.0f);
  // The 5 x 5 box divides by 25, so each output whose window covers the impulse becomes 1. Those
  // are rows 2 to 6 and columns 4 to 8: (2, 4) is the corner and (1, 6) lies just outside.
  impulse[4 * cols + 6] = 25.0f;
  x86boxFilter_flarge(rows, cols, cols, impulse.data(), 5, 5, cols, out.data(), 1);
  EXPECT_NEAR(out[4 * cols + 6], 1.0f, 1e-6f);
  EXPECT_NEAR(out[2 * cols + 4], 1.0f, 1e-6f);
  EXPECT_NEAR(out[1 * cols + 6], 0.0f, 1e-6f);
}

struct BorderFixture : ::testing::Test {
  std::shared_ptr<VqnRTResourceMgr> manager = CreateVqnRTResourceMgr(nullptr);
  std::shared_ptr<VqnRTResource> resource = manager->CreateRTResource(0);

  // Takes the extents as n, c, h, w, while SetDimension wants n, w, h, c. They must be set before
  // the copy, which gets only a bare pointer, and values must hold n * c * h * w floats.
  std::shared_ptr<VqnTensor> Tensor(int n, int c, int h, int w, const std::vector<float>& values) {
    auto tensor = std::make_shared<VqnTensor>();
    tensor->SetDimension(n, w, h, c);
    EXPECT_EQ(tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data()), VQN_OK);
    return tensor;
  }
  std::vector<float> Values(const std::shared_ptr<VqnTensor>& tensor) {
    std::vector<float> values(static_cast<size_t>(tensor->n) * tensor->c * tensor->h * tensor->w);
    EXPECT_EQ(tensor->SyncToCustomBuff(resource, VQN_FP32_NCHW, values.data()), VQN_OK);
    return values;
  }
};

using Borders = BorderFixture;

TEST_F(Borders, AddAndCutRoundTripOverTwoImages) {
  auto values = testing::SeededValues(4, 2 * 2 * 3 * 5);
  auto src = Tensor(2, 2, 3, 5, values);
  auto padded = std::make_shared<VqnTensor>();
  auto cut = std::make_shared<VqnTensor>();
  // The four widths run top, left, bottom, right: height 3 + 1 + 3 = 7 and width 5 + 2 + 4 = 11.
  // Cutting must use the same four to get the source back.
  ASSERT_EQ(CreateTensorWithConstValueBorder(resource, false, src, padded, 1, 2, 3, 4, 7.0f, 1, VQN_FP32_NCHW), VQN_OK);
  ASSERT_EQ(padded->h, 7);
  ASSERT_EQ(padded->w, 11);
  auto bordered = Values(padded);
  EXPECT_EQ(bordered[0], 7.0f);
  EXPECT_EQ(bordered.back(), 7.0f);
  ASSERT_EQ(CreateTensorByCuttingBorder(resource, padded, cut, 1, 2, 3, 4, VQN_FP32_NCHW), VQN_OK);
  EXPECT_EQ(Values(cut), values);

  // With 2 rows on top and 1 column on each side, a padded row is 7 wide and the first source row
  // becomes row 2, so index 7 * 2 + 6 is its right border.
  ASSERT_EQ(CreateTensorWithReplicateBorder(resource, false, src, padded, 2, 1, 0, 1, VQN_FP32_NCHW), VQN_OK);
  auto replicated = Values(padded);
  EXPECT_EQ(replicated[0], values[0]);          // corner takes the corner sample
  EXPECT_EQ(replicated[7 * 2 + 6], values[4]);  // right border of the first row
  // Cutting 2 + 2 rows from 3 and 3 + 3 columns from 5 leaves nothing, so it must be refused.
  EXPECT_EQ(CreateTensorByCuttingBorder(resource, src, cut, 2, 3, 2, 3, VQN_FP32_NCHW), VQN_ERR_INVALID_PARAM);
}

TEST_F(Borders, CacheBorderCarriesTheTailOfTheLastCall) {
  // Carries state between calls and must be the same vector each time. While empty it supplies
  // zeros; after the first call it provides that input's last two columns, 3 and 4.
  std::vector<float> cache;
  auto dst = std::make_shared<VqnTensor>();
  auto first = Tensor(1, 1, 1, 4, {1, 2, 3, 4});
  ASSERT_EQ(CreateTensorWithCacheValueBorder(resource, false, first, dst, 0, 2, 0, 0, cache, 1, VQN_FP32_NCHW), VQN_OK);
  EXPECT_EQ(Values(dst), (std::vector<float>{0, 0, 1, 2, 3, 4}));
  auto second = Tensor(1, 1, 1, 4, {5, 6, 7, 8});
  ASSERT_EQ(CreateTensorWithCacheValueBorder(resource, false, second, dst, 0, 2, 0, 0, cache, 1, VQN_FP32_NCHW),
            VQN_OK);
  EXPECT_EQ(Values(dst), (std::vector<float>{3, 4, 5, 6, 7, 8}));
}

TEST(Kernels, PReLUOnBlocksUsesEachChannelsSlope) {
  std::vector<float> data(2 * 4 * 2, -4.0f), out(data.size());
  data[0] = 2.0f;
  // Slopes are given for the padded count of 8 although c is 6, because whole blocks of four lanes
  // are processed.
  const float slopes[] = {0.5f, 1, 2, 3, 4, 5, 6, 7};
  VqnBuffFp32Nc4hw4Proxy in, to;
  in.n = to.n = 1;
  in.c = to.c = 6;
  in.plane_stride = to.plane_stride = 8;  // two pixels a block
  in.batch_stride = to.batch_stride = 16;
  in.data = data.data();
  to.data = out.data();
  VqnPReLUAVXNc4hw4Impl::Forward_avx(&in, &to, 8, slopes, 1);
  // Positive values pass unchanged. Each negative one is multiplied by its channel's slope, so
  // channel 7 gives -4 * 7 = -28.
  EXPECT_EQ(out[0], 2.0f);
  EXPECT_EQ(out[1], -4.0f);
  EXPECT_EQ(out[8 + 3], -28.0f);  // second block, lane 3: channel 7's slope
  VqnPReLUAVXNc4hw4Impl::ForwardInplace_avx(&in, 1, slopes, 1);
  // With a slope count of 1, the first slope serves all channels. This is channel 1, whose own
  // slope of 1 would have left -4, so -2 shows that 0.5 was used.
  EXPECT_EQ(data[5], -2.0f);
}

}  // namespace
}  // namespace vqn

#include "compute/vqn/base/dev_info.h"

namespace vqn {
namespace {

// The vector passes sum each lane in the scalar order: a plane of noise gives the same bits either way.
TEST(Kernels, VectorFilterPassesMatchTheScalarOrder) {
  // Without AVX2 the test fails here instead of reaching instructions the processor lacks.
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2Inner()) << "the vector passes need AVX2";
  auto row = testing::SeededValues(8, 40);
  auto copy = row;
  const float weights[] = {0.1f, 0.2f, 0.4f, 0.2f, 0.1f};
  // The pass overwrites its input, so the expected sums are taken from the untouched row.
  // Thirty-two outputs with five weights read up to index 31 + 4 = 35 of 40.
  int done = HorizontalPassAvx2(copy.data(), 32, weights, 5);
  ASSERT_EQ(done, 32);
  for (int j = 0; j < 32; ++j) {
    float sum = 0;
    for (int k = 0; k < 5; ++k) sum += row[j + k] * weights[k];
    EXPECT_EQ(copy[j], sum) << j;
  }
  std::vector<float> a = testing::SeededValues(9, 16), b = testing::SeededValues(10, 16),
                     c = testing::SeededValues(11, 16);
  const float* rows[] = {a.data(), b.data(), c.data()};
  std::vector<float> out(16);
  // The pointer is to the middle entry, so that rows[-1] and rows[1] are valid for a radius of 1.
  ASSERT_EQ(VerticalPassAvx2(rows + 1, 1, nullptr, 0.5f, false, out.data(), 16), 16);
  // The outer pair is added first and then joined to the centre row; another grouping could round
  // differently and break the exact match.
  for (int j = 0; j < 16; ++j) EXPECT_EQ(out[j], (b[j] + (c[j] + a[j])) * 0.5f) << j;
}

}  // namespace
}  // namespace vqn
