#pragma once

#include <map>

#include "compute/vqn/layers/common/int8_layer.h"

// "Concat": joins its inputs along channels (axis 1), rows (2) or columns (3). Plain (fp32), AVX-512 (fp32 with
// 16-float rows), channel-block and int8 forms; never worked on in place by its producers.
//
// Copy-free joining: along channels, with one image, the planar forms make their inputs' memory consecutive pieces of
// the output's before a run (`AdjustTensorMemory`), so that the producers write straight into the output. A run
// then only confirms the pieces are still in place, for each run-time resource, and copies when they are not (as
// after a shape change); the next run's adjustment places them again. An input keeps the output's memory alive for
// as long as it uses it.
namespace vqn {

class VqnConcat : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  bool forbid_being_inplaced() override { return true; }
  int AdjustTensorMemory(const VqnResourcePtr& resource, VqnTensorList& tensors) override;
  int ClearCalcCache() override;
  int SyncParamToDev() override;
  // Whether every input holds valid data lying, in order, inside the output's memory.
  virtual int IsConsecutive(const VqnTensorList& inputs, const VqnTensorList& outputs, bool& consecutive);

  int32_t axis = 1;

 protected:
  int Run(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
  int IsConsecutiveAs(int32_t type, const VqnTensorList& inputs, const VqnTensorList& outputs, bool& consecutive);
  int PlaceInputs(const char* tag, int32_t type, const VqnResourcePtr& resource, VqnTensorList& tensors);

  // Per run-time resource: its inputs were last found in place.
  std::map<const VqnRTResource*, bool> consecutive_;
};

class VqnConcatAVX512 : public VqnConcat {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
  int AdjustTensorMemory(const VqnResourcePtr& resource, VqnTensorList& tensors) override;
  int IsConsecutive(const VqnTensorList& inputs, const VqnTensorList& outputs, bool& consecutive) override;
};

// Along channels, every image; rows and columns are joined as the plain form joins them. Inputs of whole blocks are
// copied block by block, others are unpacked into planes in the resource's scratch and packed again.
class VqnConcatAVXNc4hw4 : public VqnConcat {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NC4HW4; }
};

// Each int8 input dequantised with its own scale, joined, and quantised with the output's.
class VqnConcatINT8 : public VqnInt8Layer<VqnConcat> {
 public:
  VqnConcatINT8() : VqnInt8Layer("vqn.VqnConcatINT8") {}
  // Int8 inputs are dequantised into shadows, so they are never placed inside the output.
  int AdjustTensorMemory(const VqnResourcePtr&, VqnTensorList&) override { return VQN_OK; }
};

VqnLayerPtr create_VqnConcat();
VqnLayerPtr create_VqnConcatAVX512();
VqnLayerPtr create_VqnConcatAVXNc4hw4();
VqnLayerPtr create_VqnConcatINT8();

}  // namespace vqn
