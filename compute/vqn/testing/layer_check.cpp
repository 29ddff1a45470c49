#include "compute/vqn/testing/layer_check.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/runtime/rt_resource.h"

namespace vqn::testing {
namespace {

// Fills every element a layer must not read (row tails of the planar layouts, lanes past the channels) with NaN.
void PoisonPadding(VqnTensor& tensor) {
  for (auto& buffer : tensor.buffers) {
    if (!buffer) continue;
    if (auto* planar = dynamic_cast<VqnBuffFp32*>(buffer.get())) {
      for (int i = 0; i < planar->n; ++i)
        for (int k = 0; k < planar->c; ++k)
          for (int y = 0; y < planar->h; ++y)
            for (int64_t x = planar->w; x < planar->row_stride; ++x)
              planar->data_ptr[i * planar->batch_stride + k * planar->plane_stride + y * planar->row_stride + x] =
                  std::numeric_limits<float>::quiet_NaN();
    }
  }
}

}  // namespace

std::vector<VqnRunningMode_> FloatModesOfThisProcessor() {
  std::vector<VqnRunningMode_> modes{VQNRUNNINGMODE_C};
  if (VqnDevInfo::IsSupportAVX2Inner()) {
    modes.push_back(VQNRUNNINGMODE_AVX);
    modes.push_back(VQNRUNNINGMODE_AVX_NC4HW4);
  }
  if (VqnDevInfo::IsSupportAVX512(nullptr)) modes.push_back(VQNRUNNINGMODE_AVX512);
  return modes;
}

LayerCheckResult CheckLayer(const LayerCase& test, const Evaluator& evaluator, VqnRunningMode_ mode) {
  LayerCheckResult result;
  VqnLayerMapInit();
  auto creators = VqnLayerRegistry::ShareRegistry().GetLayerCreatorMap(mode);
  auto creator = creators.find(test.layer.type);
  if (creator == creators.end()) {
    result.code = VQN_ERR_NOT_SUPPORTED;
    result.message = "no layer of type " + test.layer.type;
    return result;
  }
  VqnLayerPtr layer = creator->second();
  layer->layer_type = test.layer.type;
  layer->layer_name = test.layer.name;
  layer->input_blob_names = test.layer.inputs;
  layer->output_blob_names = test.layer.outputs;
  VqnTokenList tokens(test.layer.tokens.begin(), test.layer.tokens.end());
  Json::Value description;
  description["layer_param"] = test.layer.params;
  result.code = test.from_json ? layer->LoadParamJson(description, true) : layer->LoadParam(tokens, true);
  if (result.code != VQN_OK) {
    result.message = "parameters refused";
    return result;
  }
  std::string bytes(reinterpret_cast<const char*>(test.layer.weights.data()), test.layer.weights.size() * 4);
  std::istringstream weights(bytes);
  if ((result.code = layer->LoadBin(weights)) != VQN_OK) {
    result.message = "weights refused";
    return result;
  }
  if ((result.code = layer->SyncParamToDev()) != VQN_OK) return result;

  auto manager = CreateVqnRTResourceMgr(nullptr);
  auto resource = manager->CreateRTResource(0);
  resource->reuse_memory = false;
  std::map<std::string, Blob> given;
  VqnTensorList inputs, outputs;
  for (size_t i = 0; i < test.inputs.size(); ++i) {
    const auto& shape = test.inputs[i];
    uint32_t seed = i < test.seeds.size() ? test.seeds[i] : static_cast<uint32_t>(i + 1);
    auto values = SeededValues(seed, size_t(shape.n) * shape.c * shape.h * shape.w, 3.0f);
    given[test.layer.inputs.at(i)] = FromFloats(values, shape.n, shape.c, shape.h, shape.w);
    auto tensor = std::make_shared<VqnTensor>();
    tensor->SetDimension(shape.n, shape.w, shape.h, shape.c);
    tensor->SyncFromCustomBuff(resource, VQN_FP32_NCHW, VQN_FP32_NCHW, values.data());
    PoisonPadding(*tensor);
    inputs.push_back(tensor);
  }
  for (size_t i = 0; i < test.layer.outputs.size(); ++i) outputs.push_back(std::make_shared<VqnTensor>());
  if ((result.code = layer->Forward(resource, true, inputs, outputs)) != VQN_OK) {
    result.message = "shaping failed";
    return result;
  }
  if ((result.code = layer->Forward(resource, false, inputs, outputs)) != VQN_OK) {
    result.message = "run failed";
    return result;
  }
  ModelSpec model;
  model.layers = {test.layer};
  auto want = evaluator.Run(model, given);
  for (size_t o = 0; o < outputs.size(); ++o) {
    const Blob& expected = want.at(test.layer.outputs[o]);
    auto& tensor = *outputs[o];
    if (tensor.n != expected.n || tensor.c != expected.c || tensor.h != expected.h || tensor.w != expected.w) {
      result.message = "output " + std::to_string(o) + " has another shape";
      result.code = VQN_ERR_INVALID_PARAM;
      return result;
    }
    std::vector<float> got(expected.values.size());
    if ((result.code = tensor.SyncToCustomBuff(resource, VQN_FP32_NCHW, got.data())) != VQN_OK) {
      result.message = "output not readable";
      return result;
    }
    double scale = 1;
    for (double v : expected.values) scale = std::max(scale, std::fabs(v));
    for (size_t i = 0; i < got.size(); ++i) {
      double error = std::fabs(got[i] - expected.values[i]) / scale;
      if (std::isnan(got[i]) != std::isnan(expected.values[i])) error = std::numeric_limits<double>::infinity();
      result.worst_error = std::max(result.worst_error, error);
      if (error > test.tolerance && result.message.empty())
        result.message = "output " + std::to_string(o) + " element " + std::to_string(i) + ": " +
                         std::to_string(got[i]) + " for " + std::to_string(expected.values[i]);
    }
  }
  return result;
}

}  // namespace vqn::testing
