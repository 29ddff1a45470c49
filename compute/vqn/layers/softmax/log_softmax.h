#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// "LogSoftmax": ln(e^x / Σ e^x) over the channels of every position, plain only; runs in place. Like the softmax it
// does not subtract the maximum first.
namespace vqn {

class VqnLogSoftmax : public VqnLayer {
 public:
  // The line form carries three tokens of its own, which the layer does not read.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  bool support_inplace() override { return true; }
};

VqnLayerPtr create_VqnLogSoftmax();

}  // namespace vqn
