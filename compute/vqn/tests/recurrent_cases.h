#pragma once

#include <gtest/gtest.h>
#include <json/value.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"
#include "compute/vqn/testing/model_writer.h"

// What the tests of the sequence layers share: one layer made from the table for a running mode and kept across calls,
// so that the state it carries from call to call can be seen, with NaN in the row padding of every input.
namespace vqn::recurrent_cases {

inline float Sigmoid(double x) { return static_cast<float>(1.0 / (1.0 + std::exp(-x))); }

// Dense n × c × 1 × w sequences: step t of image a at (a · c + t) · w.
struct Sequence {
  int n = 1, c = 0, w = 0;
  std::vector<float> values;
  const float* step(int a, int t) const { return values.data() + (static_cast<size_t>(a) * c + t) * w; }
  float* step(int a, int t) { return values.data() + (static_cast<size_t>(a) * c + t) * w; }
};

inline Sequence SeededSequence(uint32_t seed, int n, int steps, int width, float scale = 2.0f) {
  return {n, steps, width, testing::SeededValues(seed, static_cast<size_t>(n) * steps * width, scale)};
}

// Steps [first, first + count) of every image.
inline Sequence Steps(const Sequence& s, int first, int count) {
  Sequence part{s.n, count, s.w, {}};
  for (int a = 0; a < s.n; ++a)
    for (int t = first; t < first + count; ++t) part.values.insert(part.values.end(), s.step(a, t), s.step(a, t) + s.w);
  return part;
}

inline std::string Bytes(const std::vector<float>& values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(float));
}

class LayerRun {
 public:
  // Loads the layer of `type` for `mode` from `params` (the keys of "layer_param") and `weights`; `code()` says how.
  LayerRun(VqnRunningMode_ mode, const std::string& type, const Json::Value& params, const std::string& weights,
           const Json::Value& table = Json::nullValue) {
    VqnLayerMapInit();
    auto creators = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode);
    auto creator = creators.find(type);
    if (creator == creators.end()) {
      code_ = VQN_ERR_NOT_SUPPORTED;
      return;
    }
    layer_ = creator->second();
    layer_->layer_type = type;
    layer_->layer_name = "layer";
    layer_->input_blob_names = {"in0"};
    layer_->output_blob_names = {"out0"};
    Json::Value description;
    description["layer_param"] = params;
    if ((code_ = layer_->LoadParamJson(description, true)) != VQN_OK) return;
    if (!table.isNull() && (code_ = layer_->LoadTable(table, true, "")) != VQN_OK) return;
    std::istringstream stream(weights);
    if ((code_ = layer_->LoadBin(stream)) != VQN_OK) return;
    code_ = layer_->SyncParamToDev();
    manager_ = CreateVqnRTResourceMgr(nullptr);
    resource_ = manager_->CreateRTResource(0);
    resource_->reuse_memory = false;
  }

  int code() const { return code_; }
  VqnLayer& layer() { return *layer_; }

  // Runs one call on `in`; the output (n × c × 1 × its width) or the failing code.
  int Run(const Sequence& in, Sequence& out) {
    auto input = std::make_shared<VqnTensor>();
    input->SetDimension(in.n, in.w, 1, in.c);
    input->SyncFromCustomBuff(resource_, VQN_FP32_NCHW, VQN_FP32_NCHW, in.values.data());
    Poison(*input);
    VqnTensorList inputs{input}, outputs{std::make_shared<VqnTensor>()};
    int ret = layer_->Forward(resource_, true, inputs, outputs);
    if (ret == VQN_OK) ret = layer_->Forward(resource_, false, inputs, outputs);
    if (ret != VQN_OK) return ret;
    const VqnTensor& result = *outputs[0];
    out = {result.n, result.c, result.w, std::vector<float>(static_cast<size_t>(result.n) * result.c * result.w)};
    return outputs[0]->SyncToCustomBuff(resource_, VQN_FP32_NCHW, out.values.data());
  }

 private:
  static void Poison(VqnTensor& tensor) {
    for (auto& buffer : tensor.buffers)
      if (auto* planar = dynamic_cast<VqnBuffFp32*>(buffer.get()))
        for (int64_t p = 0; p < int64_t(planar->n) * planar->c * planar->h; ++p)
          for (int64_t x = planar->w; x < planar->row_stride; ++x)
            planar->data_ptr[p * planar->row_stride + x] = std::numeric_limits<float>::quiet_NaN();
  }

  int code_ = VQN_OK;
  VqnLayerPtr layer_;
  std::shared_ptr<VqnRTResourceMgr> manager_;
  VqnResourcePtr resource_;
};

// The largest difference, or infinity when the shapes differ.
inline double WorstError(const Sequence& got, const Sequence& want) {
  if (got.n != want.n || got.c != want.c || got.w != want.w || got.values.size() != want.values.size())
    return std::numeric_limits<double>::infinity();
  double worst = 0;
  for (size_t i = 0; i < got.values.size(); ++i) {
    double error = std::fabs(double(got.values[i]) - want.values[i]);
    if (std::isnan(error)) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, error);
  }
  return worst;
}

// A layer fed `in` one step a call gives what another gives for the whole sequence at once; after ClearCalcCache the
// first step comes out as it did the first time.
inline void ExpectStepByStepEqualsWhole(LayerRun& whole, LayerRun& steps, const Sequence& in, const std::string& form) {
  Sequence all, first;
  ASSERT_EQ(whole.Run(in, all), 0) << form;
  std::vector<float> joined;
  for (int t = 0; t < in.c; ++t) {
    Sequence one;
    ASSERT_EQ(steps.Run(Steps(in, t, 1), one), 0) << form;
    joined.insert(joined.end(), one.values.begin(), one.values.end());
    if (t == 0) first = one;
  }
  EXPECT_EQ(joined, all.values) << form;
  ASSERT_EQ(steps.layer().ClearCalcCache(), 0);
  Sequence again;
  ASSERT_EQ(steps.Run(Steps(in, 0, 1), again), 0) << form;
  EXPECT_EQ(again.values, first.values) << form;
}

}  // namespace vqn::recurrent_cases
