#pragma once

#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "Pad": a border around every plane, either a constant or, for models that run on a stream cut into pieces, the
// values the previous run left at the end of its rows (carried from run to run). Only the row and column sizes take
// effect. Plain fp32 form; described only in the JSON form. Not in the teacher client's older build.
namespace vqn {

class VqnPadLayer : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  // Drops the carried values; the next run starts from zeros.
  int ClearCalcCache() override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t pad_n_begin = 0, pad_c_begin = 0, pad_h_begin = 0, pad_w_begin = 0;
  int32_t pad_n_end = 0, pad_c_end = 0, pad_h_end = 0, pad_w_end = 0;
  int32_t cache_mode = 0;
  float constant_value = 0;
  std::vector<float> cache;
  bool cache_active = false;
};

VqnLayerPtr create_VqnPadLayer();

}  // namespace vqn
