#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "compute/vqn/api/vqn_engine_api.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/testing/model_writer.h"
#include "tests/support/home.h"

// Nets of image-operator layers for tests: images of unpadded planes, a net written in the JSON form and run through
// the C API in one running mode.
namespace vqn::test_nets {

using testing::LayerSpec;
using testing::ModelSpec;

struct Image {
  int c, h, w;
  std::vector<float> data;  // planes back to back, rows unpadded
  float& at(int k, int y, int x) { return data[(static_cast<size_t>(k) * h + y) * w + x]; }
  float at(int k, int y, int x) const { return data[(static_cast<size_t>(k) * h + y) * w + x]; }
};

inline Image Seeded(int c, int h, int w, uint32_t seed, float low, float high) {
  auto values = testing::SeededValues(seed, static_cast<size_t>(c) * h * w, 1.0f);
  Image image{c, h, w, {}};
  for (float v : values) image.data.push_back(low + (v * 0.5f + 0.5f) * (high - low));
  return image;
}

// A net of Input layers for `inputs` and then `layers`, run through the C API in one running mode.
class Net {
 public:
  Net(ModelSpec spec, std::vector<std::string> input_names, int32_t mode) : spec_(std::move(spec)) {
    VqnInitParam_* init = nullptr;
    EXPECT_EQ(MISTRA_VqnGetInitParam4CPU(0, &init), VQN_OK);
    init->parallel_task_count = 0;
    EXPECT_EQ(MISTRA_VqnInitialize(init, &context_), VQN_OK);
    names_ = std::move(input_names);
    for (const auto& name : names_) inputs_.push_back(name.c_str());
    for (const auto& name : spec_.outputs) outputs_.push_back(name.c_str());
    for (const auto& input : spec_.inputs) dims_.push_back({input.n, input.c, input.h, input.w});
    auto model = testing::WriteJsonModel(spec_, test_support::Home(), "ck");
    model_file_ = model.model.string();
    weights_ = model.weights.string();
    VqnModelEngineParam_ param{};
    param.model_file = model_file_.c_str();
    param.weights_file = weights_.empty() ? nullptr : weights_.c_str();
    param.input_names = inputs_.data();
    param.input_count = static_cast<int32_t>(inputs_.size());
    param.output_names = outputs_.data();
    param.output_count = static_cast<int32_t>(outputs_.size());
    param.input_dims = dims_.data();
    param.running_mode = mode;
    param.input_data_type = VQN_FP32_NCHW;
    param.output_data_type = VQN_FP32_NCHW;
    code = MISTRA_VqnModelEngineCreate(context_, &param, &engine_);
  }
  ~Net() {
    if (engine_) MISTRA_VqnModelEngineDestroy(engine_);
    MISTRA_VqnUninitialize(context_);
  }

  // One output of `channels` planes of the first input's extent.
  int Run(std::vector<Image*> in, Image& out) {
    std::vector<void*> ins, outs{out.data.data()};
    for (auto* image : in) ins.push_back(image->data.data());
    return MISTRA_VqnModelEngineDoProcess(engine_, ins.data(), outs.data());
  }
  int Config(const char* layer, const char* text) { return MISTRA_VqnModelEngineConfig(engine_, layer, text); }

  int code = -1;

 private:
  ModelSpec spec_;
  std::vector<std::string> names_;
  std::vector<const char*> inputs_, outputs_;
  std::vector<VqnBlobDimension_> dims_;
  std::string model_file_, weights_;
  VqnContextHandle context_ = nullptr;
  VqnEngineHandle engine_ = nullptr;
};

inline ModelSpec OneLayer(LayerSpec layer, const std::vector<std::pair<std::string, std::array<int, 3>>>& inputs) {
  ModelSpec spec;
  for (const auto& [name, shape] : inputs) {
    spec.inputs.push_back({name, 1, shape[0], shape[1], shape[2]});
    spec.layers.push_back({"Input", name, {name}, {name}});
  }
  spec.outputs = layer.outputs;
  spec.layers.push_back(std::move(layer));
  return spec;
}

inline std::vector<int32_t> Modes() {
  std::vector<int32_t> modes{VQNRUNNINGMODE_C};
  if (VqnDevInfo::IsSupportAVX2(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX);
  return modes;
}

// The result of running a net once on seeded inputs of its input shapes; the creation's code when that fails.
inline int RunOnce(const ModelSpec& spec) {
  std::vector<std::string> names;
  std::vector<Image> images;
  for (const auto& input : spec.inputs) {
    names.push_back(input.name);
    images.push_back(Seeded(input.c, input.h, input.w, 1, 0, 1));
  }
  Net net(spec, names, VQNRUNNINGMODE_C);
  if (net.code != VQN_OK) return net.code;
  std::vector<Image*> in;
  for (auto& image : images) in.push_back(&image);
  Image out{4, images[0].h, images[0].w, std::vector<float>(4 * images[0].h * images[0].w)};
  return net.Run(in, out);
}

}  // namespace vqn::test_nets
