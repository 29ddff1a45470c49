#pragma once

#include <cstdint>
#include <vector>

#include "compute/vqn/layer/vqn_layer.h"

// "Lut": carries a beauty level, a whitening level and a square table of 4-byte entries read from the weights, and
// takes new levels at run time through `Config`. It computes nothing: running it is unsupported (3). Its output has
// the shape of its input.
namespace vqn {

class VqnLut : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  // The beauty level, the whitening level and the table size.
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // table_size × table_size entries of 4 bytes.
  int LoadBin(std::istream& weights) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  // A JSON object whose integer "beauty_level" and "whitening_level" replace the levels; anything else is ignored.
  int Config(const char* text) override;

  virtual void set_beauty_level(uint32_t level);
  virtual void set_whitening_level(uint32_t level);

  int32_t beauty_level = 0;
  int32_t whitening_level = 0;
  int32_t table_size = 0;
  std::vector<uint8_t> table;
};

VqnLayerPtr create_VqnLut();

}  // namespace vqn
