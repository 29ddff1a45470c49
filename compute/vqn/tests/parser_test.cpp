#include <gtest/gtest.h>
#include <json/writer.h>

#include <sstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/net/net_parse.h"
#include "compute/vqn/tests/test_layers.h"
#include "tests/support/home.h"

namespace vqn {
namespace {

// A float layer and one with an int8 class, for these tests only; they sit beside the library's own rows without
// replacing any. The layers the parser inserts are the library's.
class Plain : public VqnLayer {};
VqnLayerPtr create_Plain() { return CreateLayer<Plain>(); }
VqnLayerPtr create_Quantised() { return CreateLayer<Plain, true>(); }

VqnLayerCreatorMap Creators(bool int8) {
  VqnLayerMapInit();
  static std::once_flag once;
  std::call_once(once, [] {
    static constexpr VqnLayerRow kRows[] = {
        {VQNRUNNINGMODE_C, create_Plain, {"TestFloat", "TestMaybeInt8"}},
        {VQNRUNNINGMODE_C_INT8, create_Quantised, {"TestMaybeInt8"}},
    };
    auto& registry = VqnLayerRegistry::ShareRegistry();
    registry.RegisterRows(kRows, ActiveProfile());
  });
  return VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(int8 ? VQNRUNNINGMODE_C_INT8 : VQNRUNNINGMODE_C);
}

std::vector<std::string> Names(const VqnLayerList& layers) {
  std::vector<std::string> names;
  for (const auto& layer : layers) {
    std::string text = layer->layer_name + ":";
    for (const auto& in : layer->input_blob_names) text += in + ",";
    text += ">";
    for (const auto& out : layer->output_blob_names) text += out + ",";
    names.push_back(text);
  }
  return names;
}

TEST(Parser, ReadsBothFormsAndRefusesMalformedOnes) {
  VqnLirtNetParse line(Creators(false), VQNRUNNINGMODE_C);
  struct Case {
    const char* text;
    int code;
    size_t layers;
  };
  const Case cases[] = {
      {"2 3\nInput data 1 1 data data\r\nTestFloat  a  1 1 data a", VQN_OK, 2},
      {"0 0\nnot read", VQN_OK, 0},
      {"2 2\nInput data 1 1 data data\n", VQN_ERR_MODEL_PARAM, 0},
      {"-1 0\n", VQN_ERR_MODEL_PARAM, 0},
      {"1 1\nTestFloat a 2 1 x\n", VQN_ERR_MODEL_PARAM, 0},
      {"1 1\nNoSuchType a 1 1 x y\n", VQN_ERR_NOT_SUPPORTED, 0},
      {"x\n", VQN_ERR_MODEL_PARAM, 0},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.text);
    VqnLayerList layers;
    EXPECT_EQ(line.ParseParam(in, layers), c.code) << c.text;
    if (c.code == VQN_OK) {
      EXPECT_EQ(layers.size(), c.layers) << c.text;
    }
  }
  VqnJsonNetParse json(Creators(false), VQNRUNNINGMODE_C);
  const Case documents[] = {
      {R"({"layer_cnt": 1, "layer_info": [{"layer_type": "TestFloat", "layer_name": "a"}, {"layer_type": "x"}]})",
       VQN_OK, 1},
      {"not json", VQN_ERR_MODEL_PARAM, 0},
      {R"({"layer_cnt": 2, "layer_info": [{"layer_type": "TestFloat"}]})", VQN_ERR_NOT_SUPPORTED, 0},
      {R"({"layer_cnt": "2"})", VQN_ERR_MODEL_PARAM, 0},
      {R"({"layer_cnt": 1, "layer_info": [7]})", VQN_ERR_MODEL_PARAM, 0},
  };
  for (const auto& c : documents) {
    std::istringstream in(c.text);
    VqnLayerList layers;
    EXPECT_EQ(json.ParseParam(in, layers), c.code) << c.text;
    if (c.code == VQN_OK) {
      EXPECT_EQ(layers.size(), c.layers) << c.text;
    }
  }
}

TEST(Parser, AppliesTheFirstHyperParameterSetThatFits) {
  VqnLirtNetParse parser(Creators(false), VQNRUNNINGMODE_C);
  VqnLayerList layers{create_Plain(), create_Plain()};
  layers[0]->layer_name = "a";
  layers[1]->layer_name = "a";
  Json::Value root;
  Json::Value mismatch;
  mismatch["filter"]["cpu_count"].append(VqnDevInfo::GetPhysicalCpuCount() + 1);
  mismatch["layers"][0]["layer_name"] = "a";
  mismatch["layers"][0]["cpu_thread_size"] = 9;
  Json::Value fits;
  fits["filter"] = Json::Value(Json::objectValue);
  fits["layers"][0]["layer_name"] = "a";
  fits["layers"][0]["cpu_thread_size"] = 3;
  root["hyperparam_set"].append(mismatch);
  root["hyperparam_set"].append(fits);
  auto path = test_support::Home() / "hyper.json";
  test_support::WriteFile(path, root.toStyledString());
  ASSERT_EQ(parser.ParseHyperParam(path.string(), layers), VQN_OK);
  EXPECT_EQ(layers[0]->cpu_thread_size, 3);
  EXPECT_EQ(layers[1]->cpu_thread_size, 3);
  test_support::WriteFile(path, R"({"hyperparam_set": 1})");
  EXPECT_EQ(parser.ParseHyperParam(path.string(), layers), VQN_ERR_MODEL_PARAM);
  EXPECT_EQ(parser.ParseHyperParam((test_support::Home() / "none.json").string(), layers), VQN_ERR_MODEL_PARAM);
}

// Input (float) → int8 layer → float layer, whose output is the net's: a Quant before the int8 layer, a Dequant
// after it, and nothing at the float output.
TEST(Parser, InsertsQuantiseLayersAtTheBordersOfInt8Layers) {
  VqnLirtNetParse parser(Creators(true), VQNRUNNINGMODE_C_INT8);
  auto table = test_support::Home() / "table.json";
  test_support::WriteFile(table, R"({"quant_table": [
      {"layer_type": "Input", "output_scale": [1]}, {"layer_type": "Split"},
      {"layer_type": "TestMaybeInt8", "output_scale": [2]}, {"layer_type": "TestFloat", "output_scale": [3]}]})");
  std::istringstream model("3 3\nInput data 1 1 data data\nTestMaybeInt8 q 1 1 data q\nTestFloat f 1 1 q out\n");
  VqnLayerList layers;
  ASSERT_EQ(
      parser.ParseWithTable(model, table.string(), false, false, true, "", {"data"}, {"out"}, nullptr, true, layers),
      VQN_OK);
  EXPECT_EQ(Names(layers),
            (std::vector<std::string>{"data:data,>data,", "Quant_0:data,>data_quant,", "q:data_quant,>q,",
                                      "Dequant_0:q,>q_dequant,", "f:q_dequant,>out,"}));
  EXPECT_EQ(layers[2]->output_scales, (std::vector<float>{2}));

  std::istringstream mismatched("1 1\nTestFloat f 1 1 x y\n");
  VqnLayerList other;
  EXPECT_EQ(
      parser.ParseWithTable(mismatched, table.string(), false, false, true, "", {"x"}, {"y"}, nullptr, true, other),
      VQN_ERR_INVALID_PARAM);
  test_support::WriteFile(table, "{ not json");
  std::istringstream again("1 1\nTestFloat f 1 1 x y\n");
  EXPECT_EQ(parser.ParseWithTable(again, table.string(), false, false, true, "", {"x"}, {"y"}, nullptr, true, other),
            VQN_ERR_QUANT_TABLE);
}

TEST(Parser, RemovesSplitLayersAndRewiresTheirReaders) {
  VqnLirtNetParse parser(Creators(false), VQNRUNNINGMODE_C);
  VqnLayerList layers{create_Plain(), create_Plain(), create_Plain()};
  layers[0]->layer_type = "Split";
  layers[0]->input_blob_names = {"x"};
  layers[0]->output_blob_names = {"y", "z"};
  layers[1]->input_blob_names = {"y"};
  layers[2]->input_blob_names = {"z", "w"};
  ASSERT_EQ(parser.RemoveSplit(layers), VQN_OK);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->input_blob_names, (std::vector<std::string>{"x"}));
  EXPECT_EQ(layers[1]->input_blob_names, (std::vector<std::string>{"x", "w"}));
}

}  // namespace
}  // namespace vqn
