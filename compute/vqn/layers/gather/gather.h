#pragma once

#include <array>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "Gather": output channel i is data channel index[i]. The data and the indices each come from an input or from a
// table in the weights file; only the channel axis is gathered. Plain fp32 form; described only in the JSON form.
// Not in the teacher client's older build.
namespace vqn {

class VqnGather : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  bool data_use_weight = false;
  int32_t data_weight_len = 0;
  std::array<int32_t, 4> data_shape{1, 1, 1, 1};  // n, c, h, w
  bool idx_use_weight = false;
  int32_t idx_weight_len = 0;
  std::array<int32_t, 4> idx_shape{1, 1, 1, 1};
  std::vector<float> data_table;  // rows padded to 8 floats, as in a buffer
  std::vector<float> idx_table;
  int32_t axis = 1;
  int32_t idx_input = 1;

 private:
  int RefreshShapes(const VqnTensorList& inputs);
};

VqnLayerPtr create_VqnGather();

}  // namespace vqn
