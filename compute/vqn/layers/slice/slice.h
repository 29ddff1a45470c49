#pragma once

#include "compute/vqn/layer/vqn_layer.h"

// Four data-movement layers in plain fp32 form: "Split" hands its input to every output without copying, "Slice"
// cuts start .. end out of one axis, "Shuffle" interleaves channel groups, "Repeat" tiles rows and columns. The
// teacher client's older build adds an AVX slice along channels.
namespace vqn {

class VqnSplit : public VqnLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

class VqnSlice : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t start = 0;
  int32_t end = 0;   // 0 or below: counted from the axis's extent
  int32_t axis = 0;  // 0 n, 1 c, 2 h, 3 w

 protected:
  // The run along the axis of extent `extent`; 2 when it does not lie inside it.
  int Range(int32_t extent, int32_t& first, int32_t& count) const;
  int Cut(const char* tag, int32_t along, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
};

class VqnSliceAVX : public VqnSlice {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

class VqnShuffle : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;

  int32_t group = 0;
};

class VqnRepeat : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The line form cannot describe it.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t repeat_n = 1;
  int32_t repeat_c = 1;
  int32_t repeat_h = 1;
  int32_t repeat_w = 1;
};

VqnLayerPtr create_VqnSplit();
VqnLayerPtr create_VqnSlice();
VqnLayerPtr create_VqnSliceAVX();
VqnLayerPtr create_VqnShuffle();
VqnLayerPtr create_VqnRepeat();

}  // namespace vqn
