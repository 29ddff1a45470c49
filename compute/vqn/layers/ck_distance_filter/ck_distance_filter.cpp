/*
 * Turns an image into a one-plane distance map and smooths it, by running two inner layers one
 * after the other. LoadParamJson creates both through the virtual CreateHelper methods, so the AVX
 * class swaps in its own inner layers and inherits the rest. LoadBin and Forward need both objects
 * and Config needs the distance layer, so parameters must be loaded before the weights, and the
 * weights before a real run. The tensor in inner_blobs is the output of the first inner layer and
 * the input of the second.
 */
#include "compute/vqn/layers/ck_distance_filter/ck_distance_filter.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"

namespace vqn {

VqnLayerPtr create_VqnCKUVDistanceFilter() { return CreateLayer<VqnCKUVDistanceFilter>(); }
VqnLayerPtr create_VqnCKUVDistanceFilterAVX() { return CreateLayer<VqnCKUVDistanceFilterAVX>(); }

// The table is static, so the returned span stays valid after the call.
std::span<const VqnLayerRow> CKUVDistanceFilterRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnCKUVDistanceFilter, {"CKUVDistanceFilter"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKUVDistanceFilterAVX, {"CKUVDistanceFilter"}},
  };
  return kRows;
}

int VqnCKUVDistanceFilter::CreateHelperCKUVDistance(std::shared_ptr<VqnCKUVDistance>& layer) {
  layer = std::make_shared<VqnCKUVDistance>();
  return VQN_OK;
}

int VqnCKUVDistanceFilter::CreateHelperFilter(std::shared_ptr<VqnFilter>& layer) {
  layer = std::make_shared<VqnFilter>();
  return VQN_OK;
}

int VqnCKUVDistanceFilterAVX::CreateHelperCKUVDistance(std::shared_ptr<VqnCKUVDistance>& layer) {
  layer = std::make_shared<VqnCKUVDistanceAVX>();
  return VQN_OK;
}

int VqnCKUVDistanceFilterAVX::CreateHelperFilter(std::shared_ptr<VqnFilter>& layer) {
  layer = std::make_shared<VqnFilterAVX>();
  return VQN_OK;
}

// Both inner layers read the same JSON object as this layer. A failure part-way can leave
// inner_distance set and inner_filter null, which is why LoadBin and Forward test both pointers.
int VqnCKUVDistanceFilter::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  if ((ret = CreateHelperCKUVDistance(inner_distance)) != VQN_OK) return ret;
  inner_distance->layer_type = "CKUVDistance";
  if ((ret = inner_distance->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(tag(), "load _ckuvdistance param failed");
    return ret;
  }
  // Set after the inner load, so it replaces any name that load took from the shared description.
  // A layer named "key" gets "key_ckuvdistance" and "key_filter".
  inner_distance->layer_name = layer_name + "_ckuvdistance";
  if ((ret = CreateHelperFilter(inner_filter)) != VQN_OK) return ret;
  inner_filter->layer_type = "Filter";
  if ((ret = inner_filter->LoadParamJson(layer, true)) != VQN_OK) {
    VQN_LOGE(tag(), "load _filter param failed");
    return ret;
  }
  inner_filter->layer_name = layer_name + "_filter";
  return VQN_OK;
}

int VqnCKUVDistanceFilter::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(tag(), "the line form is not supported");
  return VQN_ERR_NOT_SUPPORTED;
}

// Both inner layers read from one stream without repositioning it, so the distance layer's weights
// must come before the filter's. Swapping the two calls would hand each layer the other's data.
int VqnCKUVDistanceFilter::LoadBin(std::istream& weights) {
  if (!inner_distance || !inner_filter) {
    VQN_LOGE(tag(), "layer_param was not loaded");
    return VQN_ERR_NOT_SUPPORTED;
  }
  inner_distance->owner_net = owner_net;
  int ret = inner_distance->LoadBin(weights);
  if (ret != VQN_OK) {
    VQN_LOGE(tag(), "load ckuvdistance bin failed");
    return ret;
  }
  inner_filter->owner_net = owner_net;
  if ((ret = inner_filter->LoadBin(weights)) != VQN_OK) {
    VQN_LOGE(tag(), "load filter bin failed");
    return ret;
  }
  return VQN_OK;
}

int VqnCKUVDistanceFilter::Config(const char* text) {
  if (!inner_distance) {
    VQN_LOGE(tag(), "layer_param was not loaded");
    return VQN_ERR_NOT_SUPPORTED;
  }
  return inner_distance->Config(text);
}

// The result has one channel whatever the input has: 2 images of 3 x 480 x 640 give 2 x 1 x 480 x
// 640. It reads inputs[0] untested, so the list must not be empty; Forward skips its shaping call
// in that case.
int VqnCKUVDistanceFilter::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  dimension = {inputs[0]->n, 1, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnCKUVDistanceFilter::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                   VqnTensorList& outputs) {
  if (!inner_distance || !inner_filter) {
    VQN_LOGE(tag(), "layer_param was not loaded");
    return VQN_ERR_NOT_SUPPORTED;
  }
  // Shapes the outputs early; a failure shows again when the inner filter generates them.
  if (!inputs.empty()) GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  // The distance plane is made on the first call that needs it; a preparation pass makes it anew.
  if (prepare_only || inner_blobs.size() != 1) inner_blobs = {std::make_shared<VqnTensor>()};
  // The preparation pass ends before either inner layer is called, so their own set-up and checks
  // first happen in a real run.
  if (prepare_only) return VQN_OK;
  int ret = inner_distance->Forward(resource, false, inputs, inner_blobs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag(), "forward ckuvdistance failed");
    return ret;
  }
  if ((ret = inner_filter->Forward(resource, false, inner_blobs, outputs)) != VQN_OK) {
    VQN_LOGE(tag(), "forward filter failed");
    return ret;
  }
  return VQN_OK;
}

int VqnCKUVDistanceFilter::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

}  // namespace vqn
