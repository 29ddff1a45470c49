#pragma once

#include <memory>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "BilateralFilter" smooths a one-channel fp32 map while keeping its edges: every output is the mean of the d × d
// window around it, each value weighted by its distance and its difference from the centre; window positions past a
// border are mirrored through the centre. The weights are computed for every neighbour; the table settings are read
// and kept for models that carry them. A map of another channel count, or smaller than d either way, is refused (2).
// The line form is the seven JSON parameters in their JSON order.
namespace vqn {

class VqnBilateralFilter : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual float GetColorValue(float centre, float neighbour) const;
  virtual float GetSpaceValue(int x1, int y1, int x0, int y0) const;
  virtual std::shared_ptr<std::vector<float>> GetColorTable() const { return color_table_; }
  virtual std::shared_ptr<std::vector<float>> GetSpaceTable() const { return space_table_; }

  uint32_t d = 5;
  float sigmaColor = 5.0f;
  float sigmaSpace = 2.0f;
  uint32_t minColor = 0;
  uint32_t maxColor = 100;
  float mapCoefficient = 100.0f;
  bool useTableValue = true;

 private:
  // Never filled: the weights are always computed.
  std::shared_ptr<std::vector<float>> color_table_, space_table_;
};

VqnLayerPtr create_VqnBilateralFilter();

}  // namespace vqn
