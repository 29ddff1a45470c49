#pragma once

#include <memory>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "SENetBlock": a squeeze-and-excitation gate made of plain layers that read their keys from the block's description:
// pooling → permute → linear → ReLU → linear ("M_num_input", "M_num_output") → the same permute → hard sigmoid, and
// the input combined element by element with the resulting gate. The block owns the layers and the tensors between
// them, and forwards their failures.
namespace vqn {

class VqnPooling;
class VqnPermute;
class VqnLinear;
class VqnReLU;
class VqnHSigmoid;
class VqnEltwise;

class VqnSENetBlock : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The block exists only in the JSON form.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The two linear layers' weights and biases, the first's first.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Clear() override;
  int SyncParamToDev() override;
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;
  bool support_inplace() override { return false; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  virtual int CreateHelperPooling(std::shared_ptr<VqnPooling>& slot);
  virtual int CreateHelperPermute(std::shared_ptr<VqnPermute>& slot);
  virtual int CreateHelperLinear(std::shared_ptr<VqnLinear>& slot);
  virtual int CreateHelperReLU(std::shared_ptr<VqnReLU>& slot);
  virtual int CreateHelperHSigmoid(std::shared_ptr<VqnHSigmoid>& slot);
  virtual int CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot);

  std::shared_ptr<VqnPooling> pooling;
  std::shared_ptr<VqnPermute> permute;
  std::shared_ptr<VqnLinear> in_linear;
  std::shared_ptr<VqnReLU> relu;
  std::shared_ptr<VqnLinear> out_linear;
  std::shared_ptr<VqnHSigmoid> hsigmoid;
  std::shared_ptr<VqnEltwise> eltwise;

 private:
  struct Step {
    VqnLayer* layer;
    int from;  // 0 the block's inputs, k the tensor after step k
    const char* name;
  };
  // The chain in running order; the last step combines the block's input with the gate.
  std::vector<Step> Chain() const;
  // The tensors between the steps, made on first use.
  void MakeTensors();
  VqnTensorList& ListOf(int index, VqnTensorList& inputs);

  std::vector<VqnTensorList> between_;  // T1 … T7
};

VqnLayerPtr create_VqnSENetBlock();

}  // namespace vqn
