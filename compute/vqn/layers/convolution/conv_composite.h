#pragma once

#include <memory>

#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/convolution/inner_layers.h"

// What the composite convolution layers share: the convolution `_conv`, the inner layers in running order (the
// convolution first), and the operations that only walk them or ask the convolution. A subclass makes its inner
// layers when it loads its parameters.
namespace vqn {

class VqnConvComposite : public VqnLayer {
 public:
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Clear() override;
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperConv(std::shared_ptr<VqnConvolution>& helper);

  std::shared_ptr<VqnConvolution> _conv;

 protected:
  explicit VqnConvComposite(const char* tag) : tag_(tag) {}
  // Starts the inner layers afresh with a new convolution of type "Convolution".
  void StartInnerLayers();

  const char* tag_;
  VqnInnerLayers inner_;
};

}  // namespace vqn
