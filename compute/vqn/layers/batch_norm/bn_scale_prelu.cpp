/*
 * Runs a batch norm, a scale and a PReLU as one layer by holding three helper layers and passing
 * each call on to them in that order. Loading the parameters creates the helpers; LoadBin then
 * feeds them from one stream, and the batch norm can run only after that, because it builds its
 * factors from the weights. Forward writes the batch norm's result to the output and lets the
 * other two work on it in place. BatchNormRows lists this layer beside the plain, AVX and AVX-512
 * batch norms.
 */
#include "compute/vqn/layers/batch_norm/bn_scale_prelu.h"

#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnBnScalePReLU() { return CreateLayer<VqnBnScalePReLU>(); }

std::span<const VqnLayerRow> BatchNormRows() {
  // Static, because the returned span only points at the rows and must stay valid after the call.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnTorchBn, {"TorchBn", "TorchBnFixedParam"}},
      {VQNRUNNINGMODE_AVX, create_VqnTorchBnAVX, {"TorchBn", "TorchBnFixedParam"}},
      {VQNRUNNINGMODE_AVX512, create_VqnTorchBnAVX512, {"TorchBn", "TorchBnFixedParam"}},
      {VQNRUNNINGMODE_C, create_VqnBnScalePReLU, {"TorchBnScalePRelu"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnBnScalePReLU";

}  // namespace

// LoadHelpers reaches the three CreateHelper methods through virtual calls, so a subclass can
// supply another form of a helper and keep the loading and running code as it is.
int VqnBnScalePReLU::CreateHelperBn(std::shared_ptr<VqnTorchBn>& helper) {
  helper = std::make_shared<VqnTorchBn>();
  return VQN_OK;
}

int VqnBnScalePReLU::CreateHelperScale(std::shared_ptr<VqnScale>& helper) {
  helper = std::make_shared<VqnScale>();
  return VQN_OK;
}

int VqnBnScalePReLU::CreateHelperPReLU(std::shared_ptr<VqnPReLU>& helper) {
  helper = std::make_shared<VqnPReLU>();
  return VQN_OK;
}

// Both parameter loaders end here and differ only in what `load` hands to a helper. The first
// failure is logged and returned unchanged, and the helpers after it stay unloaded.
template <typename Load>
int VqnBnScalePReLU::LoadHelpers(Load&& load) {
  // New helpers replace those of an earlier load, so nothing carries over from it.
  CreateHelperBn(bn);
  CreateHelperScale(scale);
  CreateHelperPReLU(prelu);
  struct Step {
    VqnLayer* helper;
    const char* failure;
    const char* suffix;
  };
  // The order is part of the model format: with a token list, each helper starts where the one
  // before it stopped.
  const Step steps[] = {{bn.get(), "load bn param failed", "_bn"},
                        {scale.get(), "load scale param failed", "_scale"},
                        {prelu.get(), "load prelu param failed", "_prelu"}};
  for (const Step& step : steps) {
    // Set before the load, since a loader may look at its layer type.
    step.helper->layer_type = layer_type;
    int ret = load(*step.helper);
    if (ret != VQN_OK) {
      VQN_LOGE(kTag, "%s", step.failure);
      return ret;
    }
    // A layer "a" gets helpers "a_bn", "a_scale" and "a_prelu". The batch norm adds "_scale" again
    // for its inner layer when the weights are read, which gives "a_bn_scale".
    step.helper->layer_name = layer_name + step.suffix;
  }
  return VQN_OK;
}

int VqnBnScalePReLU::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  // Each helper receives the whole layer object and picks its own keys from the shared
  // "layer_param".
  return LoadHelpers([&](VqnLayer& helper) { return helper.LoadParamJson(layer, true); });
}

int VqnBnScalePReLU::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The helpers share one list by reference. The batch norm removes its two tokens from the front,
  // so the scale finds its own first, and the PReLU after that.
  return LoadHelpers([&](VqnLayer& helper) { return helper.LoadParam(tokens, true); });
}

// Shows only that the helpers were created, not that they loaded: LoadHelpers creates them before
// it reads anything.
int VqnBnScalePReLU::CheckHelpers() const {
  if (bn && scale && prelu) return VQN_OK;
  VQN_LOGE(kTag, "no helper layers, layer:%s", layer_name.c_str());
  return VQN_ERR_INTERNAL;
}

int VqnBnScalePReLU::LoadBin(std::istream& weights) {
  int ret = CheckHelpers();
  if (ret != VQN_OK) return ret;
  const std::pair<VqnLayer*, const char*> steps[] = {
      {bn.get(), "load bn bin failed"}, {scale.get(), "load scale bin failed"}, {prelu.get(), "load prelu bin failed"}};
  for (const auto& [helper, failure] : steps) {
    // Must come before the helper's LoadBin, because the batch norm copies its owner to its inner
    // scale layer while it reads the weights.
    helper->owner_net = owner_net;
    // The helpers read the same stream without seeking here, so each record has to follow the
    // previous one directly.
    if ((ret = helper->LoadBin(weights)) != VQN_OK) {
      VQN_LOGE(kTag, "%s", failure);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnBnScalePReLU::SyncParamToDev() {
  int ret = CheckHelpers();
  if (ret != VQN_OK) return ret;
  for (VqnLayer* helper :
       {static_cast<VqnLayer*>(bn.get()), static_cast<VqnLayer*>(scale.get()), static_cast<VqnLayer*>(prelu.get())}) {
    helper->owner_net = owner_net;
    if ((ret = helper->SyncParamToDev()) != VQN_OK) {
      VQN_LOGE(kTag, "sync param to dev failed");
      return ret;
    }
  }
  return VQN_OK;
}

// Works before loading too: helpers that do not exist yet are skipped, and the result is VQN_OK
// whatever the helpers return.
int VqnBnScalePReLU::Clear() {
  for (VqnLayer* helper :
       {static_cast<VqnLayer*>(bn.get()), static_cast<VqnLayer*>(scale.get()), static_cast<VqnLayer*>(prelu.get())})
    if (helper) helper->Clear();
  return VQN_OK;
}

// None of the three steps changes the shape, so the output takes that of input 0 and the index is
// ignored.
int VqnBnScalePReLU::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnBnScalePReLU::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  int ret = CheckHelpers();
  if (ret != VQN_OK) return ret;
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  if ((ret = outputs[0]->SetDimension(in.n, in.w, in.h, in.c)) != VQN_OK) return ret;
  // Only this step reads the inputs. The scale and the PReLU then rewrite the outputs in place, so
  // no tensor is needed between the steps. `prepare_only` goes to all three, so each can make its
  // own preparations.
  if ((ret = bn->Forward(resource, prepare_only, inputs, outputs)) != VQN_OK) {
    VQN_LOGE(kTag, "forward bn failed");
    return ret;
  }
  if ((ret = scale->ForwardInplace(resource, prepare_only, outputs)) != VQN_OK) {
    VQN_LOGE(kTag, "forward _scale failed");
    return ret;
  }
  if ((ret = prelu->ForwardInplace(resource, prepare_only, outputs)) != VQN_OK) {
    VQN_LOGE(kTag, "forward _prelu failed");
    return ret;
  }
  return VQN_OK;
}

// Each step overwrites the tensors the next one reads. After a failure they may already hold the
// result of the earlier steps, so the input cannot be taken as intact.
int VqnBnScalePReLU::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  int ret = CheckHelpers();
  if (ret != VQN_OK) return ret;
  if ((ret = bn->ForwardInplace(resource, prepare_only, tensors)) != VQN_OK) {
    VQN_LOGE(kTag, "forward bn failed");
    return ret;
  }
  if ((ret = scale->ForwardInplace(resource, prepare_only, tensors)) != VQN_OK) {
    VQN_LOGE(kTag, "forward _scale failed");
    return ret;
  }
  if ((ret = prelu->ForwardInplace(resource, prepare_only, tensors)) != VQN_OK) {
    VQN_LOGE(kTag, "forward _prelu failed");
    return ret;
  }
  return VQN_OK;
}

}  // namespace vqn
