#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "ReduceMean": the mean of an fp32 tensor over height and width (kind 0), channels (1), height (2) or width (3),
// keeping the reduced axis with size 1. The kind comes from the JSON form's "axes"; a layer described in the line
// form keeps kind 0. Plain and AVX forms.
namespace vqn {

class VqnReduceMean : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t kind = 0;

 protected:
  int Run(const char* tag, bool vector, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnReduceMeanAVX : public VqnReduceMean {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

VqnLayerPtr create_VqnReduceMean();
VqnLayerPtr create_VqnReduceMeanAVX();

}  // namespace vqn
