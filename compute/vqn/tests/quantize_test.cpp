#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/quantize.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"

namespace vqn {
namespace {

TEST(Quantize, ScalarConversionsRoundHalvesAwayAndClamp) {
  struct Case {
    float in;
    int int8, uint8;
  };
  const Case cases[] = {{2.5f, 3, 3},
                        {-2.5f, -3, 0},
                        {127.6f, 127, 128},
                        {-300, -128, 0},
                        {-0.4f, 0, 0},
                        {255.5f, 127, 255},
                        {std::numeric_limits<float>::quiet_NaN(), -128, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(float2int8(c.in), c.int8) << c.in;
    EXPECT_EQ(float2uint8(c.in), c.uint8) << c.in;
  }
  EXPECT_EQ(float2int32(3.0e9f), 2147483647);
  EXPECT_EQ(float2uint32(-1), 0u);
  float scale = 0;
  ChooseQuantizationParams(-0.00005f, 0.00002f, scale);
  EXPECT_EQ(scale, 1270000.0f);
  ChooseQuantizationParams(-2, 1, scale);
  EXPECT_EQ(scale, 63.5f);
  uint8_t zero = 0;
  ChooseQuantizationParams(-1, 1, scale, zero);
  EXPECT_EQ(scale, 127.5f);
  EXPECT_EQ(zero, 128);
}

TEST(Quantize, VectorFormsRoundHalvesToEvenInWholeVectors) {
  ASSERT_TRUE(VqnDevInfo::IsSupportAVX2Inner()) << "the vector forms need AVX2";
  std::vector<float> halves(19, 2.5f);
  std::vector<int8_t> out(19);
  QuantizeBuffAVX(halves.data(), out.data(), 1.0f, 19);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], 2) << i;
  for (int i = 16; i < 19; ++i) EXPECT_EQ(out[i], 3) << i;
}

// Over odd sizes and two images, the int8 buffer round-trips within half a step and padding stays zero.
TEST(Quantize, RoundTripsThroughTheInt8Layout) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  auto tensor = std::make_shared<VqnTensor>();
  tensor->SetDimension(2, 37, 3, 3);
  auto values = testing::SeededValues(11, 2 * 3 * 3 * 37, 5.0f);
  ASSERT_EQ(tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data()), VQN_OK);
  float scale = 0;
  ASSERT_EQ(StatisticsRange(tensor, scale), VQN_OK);
  float largest = 0;
  for (float v : values) largest = std::max(largest, std::fabs(v));
  EXPECT_FLOAT_EQ(scale, 127.0f / largest);

  std::shared_ptr<VqnBuff> fp32, int8 = std::make_shared<VqnBuffInt8>(), back = std::make_shared<VqnBuffFp32>();
  ASSERT_EQ(tensor->GetDataBuff(VQN_FP32_NCHW, fp32), VQN_OK);
  ASSERT_EQ(int8->Initialize(resource, 2, 37, 3, 3), VQN_OK);
  ASSERT_EQ(back->Initialize(resource, 2, 37, 3, 3), VQN_OK);
  ASSERT_EQ(Quantize(static_cast<VqnBuffFp32*>(fp32.get()), static_cast<VqnBuffInt8*>(int8.get()), scale), VQN_OK);
  ASSERT_EQ(Dequantize(static_cast<VqnBuffInt8*>(int8.get()), static_cast<VqnBuffFp32*>(back.get()), scale), VQN_OK);
  std::vector<float> result(values.size());
  ASSERT_EQ(back->SyncToCustomBuff(VQN_FP32_NCHW, result.data()), VQN_OK);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(result[i], values[i], 0.5f / scale + 1e-6f) << i;
  const auto* bytes = static_cast<const int8_t*>(int8->data());
  for (int64_t row = 0; row < 2 * 3 * 3; ++row)
    for (int x = 37; x < 64; ++x) EXPECT_EQ(bytes[row * 64 + x], 0);
}

TEST(Quantize, StaticUint8PadsEveryPixelToFourChannels) {
  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  for (int channels : {1, 3}) {
    VqnBuffNhwcFp32 src;
    VqnBuffNhwc4UInt8 dst;
    ASSERT_EQ(src.Initialize(resource, 2, 9, 1, channels), VQN_OK);
    ASSERT_EQ(dst.Initialize(resource, 2, 9, 1, channels), VQN_OK);
    std::vector<float> values(2 * 9 * static_cast<size_t>(channels));
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i) * 0.3f - 1.0f;
    ASSERT_EQ(src.SyncFromCustomBuff(VQN_FP32_NHWC, values.data()), VQN_OK);
    ASSERT_EQ(StaticQuantizeToUInt8(&src, &dst, 10, 0.1f), VQN_OK);
    const auto* q = static_cast<const uint8_t*>(dst.data());
    for (size_t p = 0; p < 18; ++p)
      for (int k = 0; k < 4; ++k) {
        if (k >= channels) {
          EXPECT_EQ(q[p * 4 + k], 0);
          continue;
        }
        float want = std::round(values[p * channels + k] / (0.1f + 0.00001f) + 10);
        EXPECT_NEAR(q[p * 4 + k], std::clamp(want, 0.0f, 255.0f), 1.0f) << p << ":" << k;
      }
  }
}

}  // namespace
}  // namespace vqn

#include "compute/vqn/base/utils.h"
#include "compute/vqn/data/tensor_dump.h"
#include "tests/support/home.h"

namespace vqn {
namespace {

TEST(Dumps, NameFilesAndWriteTensorsAsText) {
  EXPECT_EQ(GetFileName("a/b/"), "a/b/");
  EXPECT_EQ(GetFileName("c:\\x\\m.bin"), "m.bin");
  EXPECT_EQ(GetFileCatalog("/m.bin"), "");
  EXPECT_EQ(GetFileCatalog("a/b/m.bin"), "a/b");
  EXPECT_EQ(FileNameWithoutExt(".hidden"), ".hidden");
  EXPECT_EQ(FileNameWithoutExt("dir.old/model"), "dir");
  EXPECT_EQ(VqnGetDataTypeSize(2), 0);
  EXPECT_EQ(VqnGetDataTypeSize(11), 2);
  EXPECT_EQ(VqnGetDataTypeSize(12), 0);

  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  auto tensor = std::make_shared<VqnTensor>();
  tensor->SetDimension(2, 2, 1, 1);
  const float values[] = {1, 2, 3, 4};
  ASSERT_EQ(tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values), VQN_OK);
  auto path = test_support::Home() / "dump.txt";
  DumpTensor2File(tensor, path.string());
  EXPECT_EQ(test_support::ReadFile(path),
            "tensor size [2,1,1,2]\nchannel [0]:\nrow [0]:\n1.000000 2.000000 \n\nchannel [0]:\nrow [0]:\n"
            "3.000000 4.000000 \n\n");
  auto bin = test_support::Home() / "dump.bin";
  DumpFp32Tensor2Bin(tensor, bin.string());
  EXPECT_EQ(test_support::ReadFile(bin), std::string(reinterpret_cast<const char*>(values), sizeof values));
}

}  // namespace
}  // namespace vqn
