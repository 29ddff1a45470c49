/*
 * Tests the layer base class and the tensors, buffers and registry beneath it, mostly through a
 * small layer that doubles its input. A typical case sets a tensor's dimensions, copies a dense
 * array in, calls Forward, copies the output back out as dense NCHW and compares it with values
 * worked out by hand. Forward is called with prepare_only true to settle shapes and with false to
 * compute. The fixture gives a test its own resource, while the registry is one shared object
 * whose rows outlast the test that added them, so registry tests use type names of their own.
 */
#include <gtest/gtest.h>
#include <json/reader.h>

#include <sstream>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/input_fetch.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn {
namespace {

// A malformed text is recorded as a test failure, but the function still returns, because the
// fatal ASSERT macros cannot be used where a value is returned.
Json::Value ParseJson(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) << errors;
  return value;
}

// A layer that doubles its input, written as the layer families write theirs.
class Twice : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override {
    // Both handles start empty and are filled by the base class helper. They are dereferenced only
    // after a successful call that is not a preparation, so a prepare pass never touches data.
    std::shared_ptr<VqnBuff> in, out;
    int ret = GenerateOutputBlobDataForSameShape(resource, prepare_only, VQN_FP32_NCHW, inputs, outputs, in, out);
    if (ret != VQN_OK || prepare_only) return ret;
    auto& from = static_cast<VqnBuffFp32&>(*in);
    auto& to = static_cast<VqnBuffFp32&>(*out);
    // Runs straight through n · batch_stride floats, row padding included, instead of stepping by
    // row and plane. This relies on both buffers having the same strides, which follows from the
    // same shape and the same layout.
    for (int64_t i = 0; i < from.n * from.batch_stride; ++i) to.data_ptr[i] = 2 * from.data_ptr[i];
    return VQN_OK;
  }
};

VqnLayerPtr create_Twice() { return CreateLayer<Twice>(); }
// The second template argument marks the layer as quantised. Both creators build the same class,
// so is_quantized is what tells the registry tests which of the two they were given.
VqnLayerPtr create_TwiceQuantised() { return CreateLayer<Twice, true>(); }

struct Fixture : ::testing::Test {
  // The order of these two members matters: the resource is created from the manager, so the
  // manager has to be initialised first, and it is also released last.
  std::shared_ptr<VqnRTResourceMgr> manager = CreateVqnRTResourceMgr(nullptr);
  std::shared_ptr<VqnRTResource> resource = manager->CreateRTResource(0);
};

using LayerBase = Fixture;

TEST_F(LayerBase, RunsALayerThroughTheSameShapePattern) {
  auto layer = create_Twice();
  auto input = std::make_shared<VqnTensor>();
  auto output = std::make_shared<VqnTensor>();
  input->SetDimension(2, 3, 2, 5);  // n, w, h, c
  const std::vector<float> values = [] {
    // In NCHW order this is 2 images × 5 channels × 2 rows × 3 columns, 60 values from -7.5 to
    // 51.5. These and their doubles are exact in binary floating point, which is why the results
    // can be compared with EXPECT_EQ.
    std::vector<float> v(2 * 5 * 2 * 3);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i) - 7.5f;
    return v;
  }();
  ASSERT_EQ(input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data()), VQN_OK);
  VqnTensorList inputs{input}, outputs{output};

  ASSERT_EQ(layer->Forward(resource, true, inputs, outputs), VQN_OK);
  EXPECT_EQ(output->c, 5);
  // Fails only if the output is valid as NCHW together with a further layout. An output valid in
  // no layout or in NCHW alone passes.
  EXPECT_FALSE(output->IsDataTypeValid(VQN_FP32_NCHW) && output->valid_types.size() > 1);

  ASSERT_EQ(layer->Forward(resource, false, inputs, outputs), VQN_OK);
  std::vector<float> result(values.size());
  ASSERT_EQ(output->SyncToCustomBuff(resource, VQN_FP32_NCHW, result.data()), VQN_OK);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(result[i], 2 * values[i]) << i;
}

TEST_F(LayerBase, ConvertsAnInputThatIsValidOnlyInAnotherLayout) {
  auto input = std::make_shared<VqnTensor>();
  auto output = std::make_shared<VqnTensor>();
  input->SetDimension(1, 2, 1, 5);
  std::vector<float> values(10);
  // Starting at 1 keeps real values apart from the zeros that fill the unused lanes.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i + 1);
  // Dense NC4HW4 of 5 channels, 2 pixels: two blocks of 2 pixels × 4 lanes.
  std::vector<float> nc4(16, 0.0f);
  // Channel k goes to block k / 4, lane k % 4. For k = 4, x = 1 the target is ((1 · 2 + 1) · 4 +
  // 0) = 12 and the source is values[9]. Slots 13 to 15 stay zero, since the second block holds
  // one real channel.
  for (int k = 0; k < 5; ++k)
    for (int x = 0; x < 2; ++x) nc4[((k / 4) * 2 + x) * 4 + k % 4] = values[static_cast<size_t>(k * 2 + x)];
  ASSERT_EQ(input->SyncFromCustomBuff(resource, VQN_FP32_NC4HW4, VQN_FP32_NC4HW4, nc4.data()), VQN_OK);
  VqnTensorList inputs{input}, outputs{output};
  ASSERT_EQ(create_Twice()->Forward(resource, false, inputs, outputs), VQN_OK);
  // The layer asked for NCHW, so the input was converted on the way. The conversion adds a layout
  // and leaves the original one valid.
  EXPECT_TRUE(input->IsDataTypeValid(VQN_FP32_NC4HW4));
  EXPECT_TRUE(input->IsDataTypeValid(VQN_FP32_NCHW));
  std::vector<float> result(10);
  ASSERT_EQ(output->SyncToCustomBuff(resource, VQN_FP32_NCHW, result.data()), VQN_OK);
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(result[i], 2 * values[i]);
}

// A buffer that two tensors share is copied before one of them writes, also into a caller's empty handle.
TEST_F(LayerBase, CopiesASharedBufferBeforeWritingIt) {
  auto first = std::make_shared<VqnTensor>();
  auto second = std::make_shared<VqnTensor>();
  first->SetDimension(1, 3, 1, 1);
  const float values[] = {1, 2, 3};
  ASSERT_EQ(first->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values), VQN_OK);
  // After this both tensors refer to one buffer, so a write through either would show in the other
  // without the copy tested below.
  ASSERT_EQ(second->SyncFromTensor(first), VQN_OK);
  std::shared_ptr<VqnBuff> written;
  ASSERT_EQ(second->GetDataBuff2Write(VQN_FP32_NCHW, written), VQN_OK);
  static_cast<VqnBuffFp32&>(*written).data_ptr[0] = 9;
  float a[3], b[3];
  ASSERT_EQ(first->SyncToCustomBuff(resource, VQN_FP32_NCHW, a), VQN_OK);
  ASSERT_EQ(second->SyncToCustomBuff(resource, VQN_FP32_NCHW, b), VQN_OK);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(b[0], 9);
  // An untouched element shows that the contents were copied too, and that the write did not land
  // in a fresh, unfilled buffer.
  EXPECT_EQ(b[2], 3);
}

TEST_F(LayerBase, LaysPlanarRowsOutInWholeVectors) {
  VqnBuff::MemRequirementInfo info;
  // CalcRequirement takes n, c, h, w, whereas Initialize takes n, w, h, c like SetDimension. The
  // 2, 3, 2, 3 used further down reads the same in both orders.
  VqnBuffFp32::CalcRequirement(1, 1, 1, 1, info);
  EXPECT_EQ(info.row_stride, 8u);
  // The one value takes a full row of 8 floats: (8 + 1) · 4 + 128 = 164 bytes.
  EXPECT_EQ(info.total_bytes, 164u);
  VqnBuffFp32x16 wide;
  ASSERT_EQ(wide.Initialize(resource, 2, 3, 2, 3), VQN_OK);
  EXPECT_EQ(wide.row_stride, 16);
  // A vector of 16 floats is 64 bytes, so the data has to start on a 64-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.data()) % 64, 0u);
  VqnBuffFp32x16::CalcRequirement(2, 3, 2, 3, info);
  EXPECT_EQ(info.total_bytes, wide.alloc_bytes);
  VqnBuffFp32Nc4hw4 blocks;
  ASSERT_EQ(blocks.Initialize(resource, 1, 2, 1, 5), VQN_OK);
  // Five channels need two blocks, and a block holds 2 pixels of 4 lanes, giving 16 floats for the
  // image.
  EXPECT_EQ(blocks.batch_stride, 2 * 4 * 2);
  EXPECT_EQ(static_cast<const float*>(blocks.data())[8 + 3], 0.0f);  // channel 7 of the second block
}

TEST_F(LayerBase, RefusesSizesNoBufferCanHold) {
  auto tensor = std::make_shared<VqnTensor>();
  // The product is 2^120, far beyond 64 bits, so a size computed without overflow checks could
  // wrap to something small and allocatable. Both element types and the pure calculation must
  // refuse it.
  tensor->SetDimension(1 << 30, 1 << 30, 1 << 30, 1 << 30);
  EXPECT_EQ(tensor->GenerateData(resource, VQN_FP32_NCHW, false), VQN_ERR_INVALID_PARAM);
  EXPECT_EQ(tensor->GenerateData(resource, VQN_INT8_NCHW, false), VQN_ERR_INVALID_PARAM);
  VqnCalcResourceRequirement requirement;
  EXPECT_EQ(tensor->CalcRequirement(VQN_FP32_NCHW, requirement), VQN_ERR_INVALID_PARAM);
}

TEST_F(LayerBase, LoadsBlobNamesFromBothForms) {
  Twice line;
  // The line form is the input count, the output count, then the names. LoadParam removes what it
  // reads, leaving "extra" for a derived layer to parse as its own parameter.
  VqnTokenList tokens{"1", "2", "data", "a", "b", "extra"};
  ASSERT_EQ(line.LoadParam(tokens, false), VQN_OK);
  EXPECT_EQ(line.input_blob_names, (std::vector<std::string>{"data"}));
  EXPECT_EQ(line.output_blob_names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tokens, (VqnTokenList{"extra"}));

  // With true as the second argument the list is taken to hold no blob header, so nothing is
  // consumed.
  VqnTokenList kept{"1", "1", "x", "y"};
  EXPECT_EQ(line.LoadParam(kept, true), VQN_OK);
  EXPECT_EQ(kept.size(), 4u);

  // The counts promise three names and one follows, which is an error in the line form.
  VqnTokenList short_line{"2", "1", "x"};
  EXPECT_EQ(line.LoadParam(short_line, false), VQN_ERR_MODEL_PARAM);
  VqnTokenList negative{"-1", "0"};
  EXPECT_EQ(line.LoadParam(negative, false), VQN_ERR_MODEL_PARAM);

  Twice json;
  // The JSON form is more lenient: a count larger than the array pads the names with empty
  // strings, and absent output keys mean no outputs.
  ASSERT_EQ(json.LoadParamJson(ParseJson(R"({"input_blob_cnt": 2, "input_blobs": ["only"]})"), false), VQN_OK);
  EXPECT_EQ(json.input_blob_names, (std::vector<std::string>{"only", ""}));
  EXPECT_TRUE(json.output_blob_names.empty());
  EXPECT_EQ(json.LoadParamJson(ParseJson(R"({"input_blob_cnt": "two"})"), false), VQN_OK);
  EXPECT_EQ(json.LoadParamJson(ParseJson(R"({"output_blob_cnt": -3})"), false), VQN_ERR_MODEL_PARAM);
}

TEST_F(LayerBase, LoadsQuantisationTables) {
  Twice layer;
  layer.output_blob_names = {"a", "b"};
  // One scale for two outputs is refused. The method string is stored all the same, so a failed
  // load can leave the layer partly changed.
  EXPECT_EQ(layer.LoadTable(ParseJson(R"({"output_scale": [0.5]})"), false, false, true, "m"), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(layer.weight_qat_method, "m");
  EXPECT_EQ(layer.LoadTable(ParseJson(R"({})"), false, true, false, ""), VQN_OK);
  EXPECT_FALSE(layer.reduce_range);

  ASSERT_EQ(layer.LoadTable(ParseJson(R"({"output_scale": [1, 2], "weight_scale": [0.5, 4]})"), true, false, true, ""),
            VQN_OK);
  EXPECT_EQ(layer.output_scales, (std::vector<float>{1, 2}));
  EXPECT_EQ(layer.weight_scales[0], 0.5f);
  EXPECT_EQ(layer.weight_scales[1], 4.0f);
  // This shorter overload stores reciprocals of the table's weight scales, 1 / 0.5 = 2 and 1 / 4 =
  // 0.25, where the longer one above keeps them as written.
  ASSERT_EQ(layer.LoadTable(ParseJson(R"({"weight_scale": [0.5, 4]})"), true, ""), VQN_OK);
  EXPECT_EQ(layer.weight_scales[0], 2.0f);
  EXPECT_EQ(layer.weight_scales[1], 0.25f);

  Twice u8;
  u8.input_blob_names = {"x"};
  u8.output_blob_names = {"y"};
  const char* entry = R"({"input_tensor_qat_scale": [0.1], "input_tensor_qat_zero": [128],
                          "output_tensor_qat_scale": [0.2], "output_tensor_qat_zero": [-1]})";
  ASSERT_EQ(u8.LoadTable4StaticQuantization(ParseJson(entry), "per_tensor"), VQN_OK);
  EXPECT_EQ(u8.input_zero_points, (std::vector<uint8_t>{128}));
  // Zero points are kept as uint8_t, so -1 in the table wraps to 255.
  EXPECT_EQ(u8.output_zero_points, (std::vector<uint8_t>{255}));
  EXPECT_EQ(u8.LoadTable4StaticQuantization(ParseJson(R"({"input_tensor_qat_scale": [0.1, 2]})"), ""),
            VQN_ERR_QUANT_TABLE);
}

TEST_F(LayerBase, CountsTheMemoryOfItsOutputs) {
  auto layer = create_Twice();
  auto input = std::make_shared<VqnTensor>();
  input->SetDimension(1, 1, 1, 1);
  VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
  VqnCalcResourceRequirement requirement;
  // A value no calculation here yields, to show whether the field was written. It survives the
  // first call and is replaced, not added to, by the second.
  requirement.tensorBytes = 99;
  ASSERT_EQ(layer->GetCalcResourceRequirement(resource, inputs, outputs, true, requirement), VQN_OK);
  EXPECT_EQ(requirement.tensorBytes, 99u);
  ASSERT_EQ(layer->GetCalcResourceRequirement(resource, inputs, outputs, false, requirement), VQN_OK);
  EXPECT_EQ(requirement.tensorBytes, (8u + 1u) * 4u + 128u);  // one element: a row of 8 floats
  EXPECT_TRUE(requirement.computed);
}

TEST(LayerRegistry, FillsAModeFromLessSpecialisedOnes) {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_Twice, {"TestTwice", "TestTwiceX"}},
      {VQNRUNNINGMODE_C_INT8, create_TwiceQuantised, {"TestTwice"}},
      {VQNRUNNINGMODE_C, create_Twice, {"TestNewer"}, kProfileCurrent},
      {VQNRUNNINGMODE_C, create_Twice, {"TestOlder"}, kProfileOlder},
  };
  auto& registry = VqnLayerRegistry::ShareRegistry();
  // Registering for the current profile takes the rows without a profile and the row marked
  // current, and drops the one marked older.
  registry.RegisterRows(kRows, kProfileCurrent);

  auto plain = registry.GetLayerCreatorMap(VQNRUNNINGMODE_C);
  EXPECT_EQ(plain.count("TestTwiceX"), 1u);
  EXPECT_EQ(plain.count("TestNewer"), 1u);
  EXPECT_EQ(plain.count("TestOlder"), 0u);

  // No row names this mode. "TestTwice" is found in the plain int8 rows, and "TestTwiceX", which
  // has no int8 row, comes from the float ones.
  auto int8 = registry.GetLayerCreatorMap(VQNRUNNINGMODE_AVX2_INT8);
  ASSERT_EQ(int8.count("TestTwice"), 1u);
  EXPECT_TRUE(int8["TestTwice"]()->is_quantized);
  EXPECT_FALSE(int8["TestTwiceX"]()->is_quantized);
  EXPECT_FALSE(registry.GetFp32LayerCreator(VQNRUNNINGMODE_C_INT8, "TestTwice")()->is_quantized);
  EXPECT_EQ(registry.GetFp32LayerCreator(VQNRUNNINGMODE_C_INT8, "NoSuchType"), nullptr);
  EXPECT_TRUE(registry.GetLayerCreatorMap(VQNRUNNINGMODE_TRT).empty());
}

TEST(LayerRegistry, CountsClassesAndKeepsTheParsersLayersApart) {
  VqnLayerMapInit();
  auto& registry = VqnLayerRegistry::ShareRegistry();
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_Twice, {"TestCountedOnce", "TestCountedOnceX", "TestCountedOnceY"}},
      {VQNRUNNINGMODE_UNKNOWN, create_Twice, {"TestInserted"}},
  };
  // The shared registry may already hold rows from other tests, so the count is compared with its
  // earlier value. The two rows below, four names in total, raise it by one.
  size_t before = registry.registration_count();
  registry.RegisterRows(kRows, kProfileAll);
  EXPECT_EQ(registry.registration_count(), before + 1);
  // A model can name none of the layers the parser inserts, in any mode, yet the parser finds them.
  for (const char* type : {"Quant", "Dequant", "U8Quant", "U8Dequant", "TestInserted"}) {
    // Sweeping the numbers 0 to 63 instead of listing enumerators also covers a mode added later
    // within that range.
    for (int32_t mode = 0; mode < 64; ++mode)
      EXPECT_EQ(registry.GetLayerCreatorMap(static_cast<VqnRunningMode_>(mode)).count(type), 0u) << type << " " << mode;
    EXPECT_NE(registry.GetInsertedLayerCreator(type), nullptr) << type;
  }
}

TEST_F(LayerBase, FetchCopiesARunOfChannels) {
  VqnFetch fetch;
  // After the blob header come the start channel, 2, and the count, where -1 takes the rest: 5 - 2
  // = 3 channels.
  VqnTokenList tokens{"1", "1", "in", "out", "2", "-1"};
  ASSERT_EQ(fetch.LoadParam(tokens, false), VQN_OK);
  VqnTokenList three{"1", "1", "in", "out", "2", "-1", "7"};
  EXPECT_EQ(VqnFetch().LoadParam(three, false), VQN_ERR_MODEL_PARAM);

  auto input = std::make_shared<VqnTensor>();
  input->SetDimension(1, 3, 1, 5);
  std::vector<float> values(15);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i);
  ASSERT_EQ(input->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data()), VQN_OK);
  VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
  ASSERT_EQ(fetch.Forward(resource, false, inputs, outputs), VQN_OK);
  ASSERT_EQ(outputs[0]->c, 3);
  std::vector<float> result(9);
  ASSERT_EQ(outputs[0]->SyncToCustomBuff(resource, VQN_FP32_NCHW, result.data()), VQN_OK);
  // Two skipped channels of 3 values put the first fetched value at index 6.
  for (size_t i = 0; i < result.size(); ++i) EXPECT_EQ(result[i], values[6 + i]);

  // Channels 4 and 5 are asked for, but the last channel of five is 4. The range is refused
  // already in the prepare pass.
  fetch.start = 4;
  fetch.fetchCount = 2;
  EXPECT_EQ(fetch.Forward(resource, true, inputs, outputs), VQN_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace vqn
