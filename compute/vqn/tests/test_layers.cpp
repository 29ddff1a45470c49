/*
 * Provides two layers in two forms: classes that the runtime creates by type name, and reference
 * functions for the evaluator. The spec builders at the end tie them together, since the type
 * string, the channel count and the order of weights written there are what both sides read. The
 * affine layer needs its parameters before its weights, because the channel count sizes them, and
 * both before it runs.
 */
#include "compute/vqn/tests/test_layers.h"

#include <cstdlib>
#include <mutex>

#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_registry.h"
#include "compute/vqn/layer/weight_reader.h"

namespace vqn::test_layers {
namespace {

class Affine final : public VqnLayer {
 public:
  // The base class reads first; after it exactly one token, the channel count, must be left. atoi
  // turns text that is not a number into 0, which the last check refuses.
  int LoadParam(VqnTokenList& tokens, bool names_given) override {
    int ret = VqnLayer::LoadParam(tokens, names_given);
    if (ret != VQN_OK) return ret;
    if (tokens.size() != 1) return VQN_ERR_MODEL_PARAM;
    channels_ = std::atoi(tokens.front().c_str());
    tokens.pop_front();
    return channels_ > 0 ? VQN_OK : VQN_ERR_MODEL_PARAM;
  }
  int LoadParamJson(const Json::Value& layer, bool names_given) override {
    int ret = VqnLayer::LoadParamJson(layer, names_given);
    if (ret != VQN_OK) return ret;
    // A missing key reads as a JSON null, so isInt() refuses it just as it refuses a string.
    const Json::Value& channels = layer["layer_param"]["channels"];
    if (!channels.isInt()) return VQN_ERR_MODEL_PARAM;
    channels_ = channels.asInt();
    return channels_ > 0 ? VQN_OK : VQN_ERR_MODEL_PARAM;
  }
  int LoadBin(std::istream& weights) override {
    // channels_ must already be set by one of the parameter loaders. Scales come first, then
    // offsets: with 3 channels, channel 1 uses weights_[1] and weights_[4].
    weights_.resize(2 * static_cast<size_t>(channels_));
    return ReadWeights<float>(weights, weights_, "vqn.TestAffine");
  }
  // Possible because each output value depends only on the input value at the same offset, so
  // Apply can read and write one buffer.
  bool support_inplace() override { return true; }
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override {
    std::shared_ptr<VqnBuff> in, out;
    int ret = GenerateOutputBlobDataForSameShape(resource, prepare_only, VQN_FP32_NCHW, inputs, outputs, in, out);
    // A preparing pass ends here, before Apply touches any values.
    if (ret != VQN_OK || prepare_only) return ret;
    Apply(static_cast<VqnBuffFp32&>(*in), static_cast<VqnBuffFp32&>(*out));
    return VQN_OK;
  }
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override {
    std::shared_ptr<VqnBuff> buffer;
    int ret = GenerateOutputBlobDataForSameShapeInplaceMode(resource, prepare_only, VQN_FP32_NCHW, tensors, buffer);
    if (ret != VQN_OK || prepare_only) return ret;
    auto& b = static_cast<VqnBuffFp32&>(*buffer);
    Apply(b, b);
    return VQN_OK;
  }

 private:
  void Apply(const VqnBuffFp32& from, VqnBuffFp32& to) const {
    // The bound by channels_ keeps k inside the scales and channels_ + k inside the offsets,
    // whatever channel count the blob has.
    for (int i = 0; i < from.n; ++i)
      for (int k = 0; k < from.c && k < channels_; ++k)
        for (int y = 0; y < from.h; ++y)
          for (int x = 0; x < from.w; ++x) {
            // Built from the strides, not from w, h and c, so padding between rows or planes is
            // stepped over. One offset serves both buffers, which must therefore share a layout.
            int64_t at = i * from.batch_stride + k * from.plane_stride + y * from.row_stride + x;
            to.data_ptr[at] = weights_[static_cast<size_t>(k)] * from.data_ptr[at] + weights_[channels_ + k];
          }
  }

  int channels_ = 0;
  std::vector<float> weights_;
};

class Sum final : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override {
    if (inputs.size() != 2) return VQN_ERR_INVALID_PARAM;
    std::shared_ptr<VqnBuff> a, out, b;
    int ret = GenerateOutputBlobDataForSameShape(resource, prepare_only, VQN_FP32_NCHW, inputs, outputs, a, out);
    if (ret != VQN_OK || prepare_only) return ret;
    // The helper above hands over only the first input, so the second is fetched here in the same
    // format, and only in a computing pass.
    ret = inputs[1]->GetDataBuff2Read(VQN_FP32_NCHW, b);
    if (ret != VQN_OK) return ret;
    auto& x = static_cast<VqnBuffFp32&>(*a);
    auto& y = static_cast<VqnBuffFp32&>(*b);
    auto& z = static_cast<VqnBuffFp32&>(*out);
    for (int i = 0; i < x.n; ++i)
      for (int k = 0; k < x.c; ++k)
        for (int r = 0; r < x.h; ++r)
          for (int q = 0; q < x.w; ++q) {
            // The strides of x address all three buffers, so both inputs need the same shape and
            // layout.
            int64_t at = i * x.batch_stride + k * x.plane_stride + r * x.row_stride + q;
            z.data_ptr[at] = x.data_ptr[at] + y.data_ptr[at];
          }
    return VQN_OK;
  }
};

// Inside this unnamed namespace `Affine` and `Sum` mean the classes. Outside it the spec builders
// of the same names are visible too and the bare names would be ambiguous, so the layers are
// instantiated here.
VqnLayerPtr create_Affine() { return CreateLayer<Affine>(); }
VqnLayerPtr create_Sum() { return CreateLayer<Sum>(); }

}  // namespace

void Register() {
  static std::once_flag once;
  // The flag makes repeated calls harmless, even from several threads: later ones add no second
  // set of rows.
  std::call_once(once, [] {
    static constexpr VqnLayerRow kRows[] = {
        {VQNRUNNINGMODE_C, create_Affine, {"TestAffine"}},
        {VQNRUNNINGMODE_C, create_Sum, {"TestSum"}},
    };
    VqnLayerRegistry::ShareRegistry().RegisterRows(kRows, ActiveProfile());
  });
}

void AddReferences(testing::Evaluator& evaluator) {
  evaluator.Register("TestAffine", [](const testing::LayerSpec& layer, const std::vector<testing::Blob>& in) {
    // A copy of the input, changed in place and returned, so the shape carries over.
    testing::Blob y = in.at(0);
    int channels = std::atoi(layer.tokens.at(0).c_str());
    for (int i = 0; i < y.n; ++i)
      for (int k = 0; k < y.c && k < channels; ++k)
        for (int r = 0; r < y.h; ++r)
          for (int q = 0; q < y.w; ++q)
            y.at(i, k, r, q) = double{layer.weights[k]} * y.at(i, k, r, q) + double{layer.weights[channels + k]};
    return std::vector<testing::Blob>{y};
  });
  evaluator.Register("TestSum", [](const testing::LayerSpec&, const std::vector<testing::Blob>& in) {
    testing::Blob y = in.at(0);
    // Adds the flat arrays index by index, so the second input needs at least as many values as
    // the first.
    for (size_t i = 0; i < y.values.size(); ++i) y.values[i] += in.at(1).values[i];
    return std::vector<testing::Blob>{y};
  });
}

testing::LayerSpec Affine(const std::string& name, const std::string& in, const std::string& out, int channels,
                          uint32_t seed) {
  // The channel count goes in twice: as the token that LoadParam and the reference read, and below
  // as the named value that LoadParamJson reads, so one spec serves both ways of loading.
  testing::LayerSpec layer{"TestAffine", name, {in}, {out}, {std::to_string(channels)}};
  layer.params["channels"] = channels;
  layer.weights = testing::SeededValues(seed, 2 * static_cast<size_t>(channels), 2.0f);
  return layer;
}

testing::LayerSpec Sum(const std::string& name, const std::string& a, const std::string& b, const std::string& out) {
  return {"TestSum", name, {a, b}, {out}};
}

}  // namespace vqn::test_layers
