#pragma once

#include "compute/vqn/layers/common/int8_layer.h"
#include "compute/vqn/layers/convolution/resource_tensors.h"
#include "compute/vqn/layers/pooling/pooling_impl.h"

// "Pooling": the maximum or average of every channel over sliding windows (kernel, stride, zero padding) or over
// the whole plane. Plain, AVX, AVX-512 and int8 forms. With padding, windows are pooled from a zero-bordered copy
// of the input that each run-time resource keeps for itself.
namespace vqn {

enum VqnPoolingType : int32_t { VQN_POOLING_MAX = 0, VQN_POOLING_AVERAGE = 1 };

class VqnPooling : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  // The padded copies: made afresh for every resource (or the one given), dropped by Clear.
  int SyncParamToDev() override;
  int SyncParamToDev(const VqnResourcePtr& resource);
  int Clear() override;
  // Adds the resource's padded copy, counted in the preferred input data type.
  int GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs, VqnTensorList& outputs,
                                 bool in_place, VqnCalcResourceRequirement& requirement) override;

  int32_t pooling_type = VQN_POOLING_MAX;
  int32_t kernel = 0;  // the kernel width when width and height are equal, else 0
  int32_t kernel_w = 0;
  int32_t kernel_h = 0;
  int32_t stride = 1;  // likewise
  int32_t stride_w = 1;
  int32_t stride_h = 1;
  int32_t pad = 0;  // above 0: the four sizes below apply
  int32_t pad_top = 0;
  int32_t pad_left = 0;
  int32_t pad_bottom = 0;
  int32_t pad_right = 0;
  bool global_pooling = false;

  // Both take Forward's arguments; Forward calls the first for whole planes, the second for windows.
  virtual int PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs);
  virtual int PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs);

 protected:
  // Generates the output in data type `type` and, unless only shapes are asked for, fills the two views. `compute`
  // is false when nothing is left to do.
  // `in` views the padded copy when `windowed` and padding is on.
  int Prepare(const char* tag, int32_t type, bool windowed, const VqnResourcePtr& resource, bool prepare_only,
              VqnTensorList& inputs, VqnTensorList& outputs, VqnBuffFp32Proxy& in, VqnBuffFp32Proxy& out,
              bool& compute);

 private:
  // Pads the first input into the resource's copy when padding is on; `source` is what the windows read.
  int PadSource(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                std::shared_ptr<VqnTensor>& source);

  VqnResourceTensors padded_inputs_{1};
};

class VqnPoolingAVX : public VqnPooling {
 public:
  int PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                    VqnTensorList& outputs) override;
  int PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                    VqnTensorList& outputs) override;
};

class VqnPoolingAVX512 : public VqnPoolingAVX {
 public:
  int PoolingGlobal(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                    VqnTensorList& outputs) override;
  int PoolingCommon(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                    VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

class VqnPoolingINT8 : public VqnInt8Layer<VqnPooling> {
 public:
  VqnPoolingINT8() : VqnInt8Layer("vqn.VqnPoolingINT8") {}
};

VqnLayerPtr create_VqnPooling();
VqnLayerPtr create_VqnPoolingAVX();
VqnLayerPtr create_VqnPoolingAVX512();
VqnLayerPtr create_VqnPoolingINT8();

}  // namespace vqn
