#pragma once

#include "compute/vqn/layers/common/int8_layer.h"

// "Concat": joins its inputs along channels (axis 1), rows (2) or columns (3). Plain (fp32), AVX-512 (fp32 with
// 16-float rows) and int8 forms; never worked on in place by its producers.
namespace vqn {

class VqnConcat : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;
  bool forbid_being_inplaced() override { return true; }

  int32_t axis = 1;

 protected:
  int Run(const char* tag, int32_t type, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnConcatAVX512 : public VqnConcat {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int32_t perfer_input_data_type() override { return VQN_FP32_NCHW_X16; }
};

// Each int8 input dequantised with its own scale, joined, and quantised with the output's.
class VqnConcatINT8 : public VqnInt8Layer<VqnConcat> {
 public:
  VqnConcatINT8() : VqnInt8Layer("vqn.VqnConcatINT8") {}
};

VqnLayerPtr create_VqnConcat();
VqnLayerPtr create_VqnConcatAVX512();
VqnLayerPtr create_VqnConcatINT8();

}  // namespace vqn
