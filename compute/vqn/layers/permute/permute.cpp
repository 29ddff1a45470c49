/*
 * Reorders the channel, row and column axes of a tensor by copying element by element, with the
 * same template serving float and int8 data. Either loader fills c_dim, h_dim and w_dim, each
 * naming the input axis that an output axis is taken from. GetOutputblobDimension and Move both
 * read these fields, so the output shape and the index mapping agree. Loading must succeed before
 * either is used, because Move indexes an array of three with the axis numbers.
 */
#include "compute/vqn/layers/permute/permute.h"

#include <cstdlib>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/elements.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnPermute() { return CreateLayer<VqnPermute>(); }
VqnLayerPtr create_VqnPermuteINT8() { return CreateLayer<VqnPermuteINT8, true>(); }

std::span<const VqnLayerRow> PermuteRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPermute, {"Permute"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnPermuteINT8, {"Permute"}},
  };
  return kRows;
}

namespace {

// This range keeps GetDimSize off its default branch and the writes to source in Move within
// bounds.
bool IsAxis(int32_t axis) { return axis >= 0 && axis <= 2; }

}  // namespace

int VqnPermute::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  for (auto [key, field] : {std::pair{"w_dim", &w_dim}, std::pair{"h_dim", &h_dim}, std::pair{"c_dim", &c_dim}}) {
    if (!param[key].isInt()) return VQN_ERR_MODEL_PARAM;
    *field = param[key].asInt();
  }
  // The range is checked only after all three fields are stored. Repeated axes are accepted.
  return IsAxis(w_dim) && IsAxis(h_dim) && IsAxis(c_dim) ? VQN_OK : VQN_ERR_MODEL_PARAM;
}

int VqnPermute::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // What the base class leaves in the list must be exactly the three axes, in the order width,
  // height, channel. The tokens "2 1 0" therefore mean no reordering.
  if (tokens.size() != 3) return VQN_ERR_MODEL_PARAM;
  w_dim = static_cast<int32_t>(std::strtol(tokens[0].c_str(), nullptr, 10));
  h_dim = static_cast<int32_t>(std::strtol(tokens[1].c_str(), nullptr, 10));
  c_dim = static_cast<int32_t>(std::strtol(tokens[2].c_str(), nullptr, 10));
  tokens.clear();
  return IsAxis(w_dim) && IsAxis(h_dim) && IsAxis(c_dim) ? VQN_OK : VQN_ERR_MODEL_PARAM;
}

int32_t VqnPermute::GetDimSize(int32_t axis, const VqnTensor& tensor) {
  switch (axis) {
    case 0:
      return tensor.c;
    case 1:
      return tensor.h;
    case 2:
      return tensor.w;
    default:
      return -1;
  }
}

int VqnPermute::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // With c_dim 1, h_dim 2 and w_dim 0, an input of 3 channels, 4 rows and 5 columns gives 4
  // channels, 5 rows and 3 columns.
  dimension = {in.n, GetDimSize(c_dim, in), GetDimSize(h_dim, in), GetDimSize(w_dim, in)};
  return VQN_OK;
}

int VqnPermute::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  return Move<float>("vqn.VqnPermute", resource, prepare_only, inputs, outputs);
}

int VqnPermuteINT8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  return Move<int8_t>("vqn.VqnPermuteINT8", resource, prepare_only, inputs, outputs);
}

template <typename T>
int VqnPermute::Move(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                     VqnTensorList& outputs) {
  constexpr int32_t type = PlanarBuffer<T>::kDataType;
  using Buffer = typename PlanarBuffer<T>::Type;
  int ret = PrepareInput(tag, type, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  // The shape must be known before MoveBuffers, which receives it for the output.
  VqnBlobDimension_ shape{};
  GetOutputblobDimension(0, shape, inputs);
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  ret = MoveBuffers(tag, type, resource, prepare_only, inputs, outputs, shape, from_buffer, to_buffer);
  // A preparation pass stops here, before the buffers are touched.
  if (ret != VQN_OK || prepare_only) return ret;
  auto from = ElementsOf(static_cast<Buffer&>(*from_buffer));
  auto to = ElementsOf(static_cast<Buffer&>(*to_buffer));
  for (int32_t b = 0; b < to.n; ++b)
    for (int32_t i = 0; i < to.c; ++i)
      for (int32_t j = 0; j < to.h; ++j)
        for (int32_t k = 0; k < to.w; ++k) {
          // Later assignments win when two parameters name the same axis.
          int32_t source[3] = {0, 0, 0};
          // The loops run over output positions and look up the input position. With c_dim 1,
          // h_dim 2 and w_dim 0, output (i, j, k) reads input channel k, row i, column j. An axis
          // that no field names stays at index 0.
          source[w_dim] = k;
          source[h_dim] = j;
          source[c_dim] = i;
          to.at(b, i, j, k) = from.at(b, source[0], source[1], source[2]);
        }
  return VQN_OK;
}

}  // namespace vqn
