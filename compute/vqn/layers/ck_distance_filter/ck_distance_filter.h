#pragma once

#include <memory>

#include "compute/vqn/layers/chroma_key/chroma_key.h"
#include "compute/vqn/layers/filter/filter.h"

// "CKUVDistanceFilter": the key-colour distance of an RGB image, smoothed by a filter kernel, in one layer. It owns an
// inner "CKUVDistance" and an inner "Filter", both read from its own description (one "layer_param" with "r", "g",
// "b", "kernel_w" and "kernel_h"; the kernel's weights in the weights file), and runs them through a one-plane tensor
// of its own. The AVX class's inner layers are the AVX ones, each choosing its vector path per call. `Config` goes to
// the inner distance layer and gives its result. There is no line form (3).
namespace vqn {

class VqnCKUVDistanceFilter : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Config(const char* text) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperCKUVDistance(std::shared_ptr<VqnCKUVDistance>& layer);
  virtual int CreateHelperFilter(std::shared_ptr<VqnFilter>& layer);

  std::shared_ptr<VqnCKUVDistance> inner_distance;
  std::shared_ptr<VqnFilter> inner_filter;
  VqnTensorList inner_blobs;

 protected:
  virtual const char* tag() const { return "vqn.VqnCKUVDistanceFilter"; }
};

class VqnCKUVDistanceFilterAVX : public VqnCKUVDistanceFilter {
 public:
  int CreateHelperCKUVDistance(std::shared_ptr<VqnCKUVDistance>& layer) override;
  int CreateHelperFilter(std::shared_ptr<VqnFilter>& layer) override;

 protected:
  const char* tag() const override { return "vqn.VqnCKUVDistanceFilterAVX"; }
};

VqnLayerPtr create_VqnCKUVDistanceFilter();
VqnLayerPtr create_VqnCKUVDistanceFilterAVX();

}  // namespace vqn
