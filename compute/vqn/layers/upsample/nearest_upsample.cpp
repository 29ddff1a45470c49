/*
 * Enlarges each plane by a whole-number stride, repeating the nearest earlier input value in both
 * directions. Either loader validates the stride, GetOutputblobDimension multiplies the sides by
 * it, and Forward passes that shape to MoveFp32 with a copying loop. Source maps an output index
 * back to its input index for rows and columns alike.
 */
#include "compute/vqn/layers/upsample/nearest_upsample.h"

#include <cstdlib>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnNearestUpsample() { return CreateLayer<VqnNearestUpsample>(); }

std::span<const VqnLayerRow> NearestUpsampleRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnNearestUpsample, {"NearestUnsampling"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnNearestUpsample";
// Far beyond any model; keeps the output sides within 32 bits for inputs below 65536.
constexpr long kMaxStride = 1 << 12;

// Enlarging 3 values to 6 gives a ratio of 0.5, so the positions 0, 0.5, 1, 1.5, 2 and 2.5 select
// inputs 0, 0, 1, 1, 2 and 2. The cap at in_size - 1 keeps a position that was rounded upwards
// inside the input.
int32_t Source(int32_t out_index, int32_t in_size, int32_t out_size) {
  float position = static_cast<float>(out_index) * (static_cast<float>(in_size) / static_cast<float>(out_size));
  float last = static_cast<float>(in_size - 1);
  return static_cast<int32_t>(position < last ? position : last);
}

}  // namespace

int VqnNearestUpsample::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& value = layer["layer_param"]["stride"];
  // The type is tested first, so asInt is only called on a value that fits an int.
  if (!value.isInt() || value.asInt() < 1 || value.asInt() > kMaxStride) return VQN_ERR_MODEL_PARAM;
  stride = value.asInt();
  return VQN_OK;
}

int VqnNearestUpsample::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 1) {
    VQN_LOGE(kTag, "param_tokens.size() is %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // Text without digits gives 0, which the range check below refuses.
  long value = std::strtol(tokens.front().c_str(), nullptr, 10);
  tokens.clear();
  // A stride of 0 would give an empty output and divide by its size.
  if (value < 1 || value > kMaxStride) {
    VQN_LOGE(kTag, "stride %ld is invalid, layer:%s", value, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  stride = static_cast<int32_t>(value);
  return VQN_OK;
}

int VqnNearestUpsample::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // The products are formed in 64 bits so that the limits can be tested before narrowing. The
  // largest accepted side, 65535 at stride 4096, becomes 268431360.
  int64_t h = int64_t{in.h} * stride, w = int64_t{in.w} * stride;
  if (h > INT32_MAX || w > INT32_MAX || in.h > 65535 || in.w > 65535) return VQN_ERR_INVALID_PARAM;
  dimension = {in.n, in.c, static_cast<int32_t>(h), static_cast<int32_t>(w)};
  return VQN_OK;
}

int VqnNearestUpsample::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  int ret = PrepareFp32Input(kTag, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  VqnBlobDimension_ shape{};
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) return ret;
  return MoveFp32(kTag, resource, prepare_only, inputs, outputs, shape, [&](const VqnBuffFp32& from, VqnBuffFp32& to) {
    for (int32_t i = 0; i < to.n; ++i)
      for (int32_t k = 0; k < to.c; ++k)
        for (int32_t y = 0; y < to.h; ++y) {
          // The source row is the same for a whole output row, so it is found once, outside the
          // loop over x. An input side of 0 makes the output side 0, and Source is then not
          // called.
          int32_t source_row = Source(y, from.h, to.h);
          for (int32_t x = 0; x < to.w; ++x) At(to, i, k, y, x) = At(from, i, k, source_row, Source(x, from.w, to.w));
        }
  });
}

}  // namespace vqn
