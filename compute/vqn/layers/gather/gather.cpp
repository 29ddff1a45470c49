/*
 * Builds an output whose channels are copies of data channels picked by a list of indices. The
 * JSON loader decides for data and indices separately whether they come from the weights file or
 * from an input, and LoadBin then reads the tables in that order. RefreshShapes brings the shapes
 * of the parts that come from inputs up to date, so both the dimension query and Forward call it
 * first. Forward reduces either source to a pointer and strides, after which one copy loop serves
 * each combination.
 */
#include "compute/vqn/layers/gather/gather.h"

#include <cstring>
#include <span>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnGather() { return CreateLayer<VqnGather>(); }

std::span<const VqnLayerRow> GatherRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnGather, {"Gather"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnGather";
// This bounds the element count of a table's shape, before its rows are padded.
constexpr int64_t kMaxTable = 1LL << 28;

// Widths of 5, 8 and 9 become 8, 8 and 16.
int64_t RoundUp8(int64_t value) { return (value + 7) / 8 * 8; }

// Takes the first four entries as n, c, h, w, each at least 1. The product is checked after each
// factor, so it is at most 2^28 before the next multiplication by a 32-bit value and cannot
// overflow 64 bits.
bool ReadShape(const Json::Value& value, std::array<int32_t, 4>& shape) {
  if (!value.isArray() || value.size() < 4) return false;
  int64_t total = 1;
  for (Json::ArrayIndex i = 0; i < 4; ++i) {
    if (!value[i].isInt() || value[i].asInt() < 1) return false;
    shape[i] = value[i].asInt();
    total *= shape[i];
    if (total > kMaxTable) return false;
  }
  return true;
}

}  // namespace

int VqnGather::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& p = layer["layer_param"];
  if (!p["data_use_weight"].isBool()) return VQN_ERR_MODEL_PARAM;
  data_use_weight = p["data_use_weight"].asBool();
  if (data_use_weight) {
    if (!p["data_weight_len"].isInt() || !ReadShape(p["data_weight_shape"], data_shape)) return VQN_ERR_MODEL_PARAM;
    data_weight_len = p["data_weight_len"].asInt();
  }
  if (!p["idx_use_weight"].isBool()) return VQN_ERR_MODEL_PARAM;
  idx_use_weight = p["idx_use_weight"].asBool();
  if (idx_use_weight) {
    if (!p["idx_weight_len"].isInt() || !ReadShape(p["idx_weight_shape"], idx_shape)) return VQN_ERR_MODEL_PARAM;
    idx_weight_len = p["idx_weight_len"].asInt();
    // The table is read densely by the index shape, so it must hold that shape.
    if (int64_t{idx_shape[0]} * idx_shape[1] * idx_shape[2] * idx_shape[3] != idx_weight_len)
      return VQN_ERR_MODEL_PARAM;
  }
  if (!p["axis"].isInt()) return VQN_ERR_MODEL_PARAM;
  axis = p["axis"].asInt();
  if (axis != 1) {
    VQN_LOGE(kTag, "Gather Only support on c axis, run on %d", axis);
    return VQN_ERR_MODEL_PARAM;
  }
  // With the data in a table, the indices are the first input rather than the second.
  idx_input = data_use_weight ? 0 : 1;
  return VQN_OK;
}

int VqnGather::LoadBin(std::istream& weights) {
  if (data_use_weight) {
    // The file holds w values for each row without padding, while the table keeps the padded
    // layout that Forward's strides expect. At w = 5 each row takes 8 floats, of which the last 3
    // stay 0.
    auto [n, c, h, w] = data_shape;
    int64_t row = RoundUp8(w);
    data_table.assign(static_cast<size_t>(int64_t{n} * c * h * row), 0.0f);
    for (int64_t r = 0; r < int64_t{n} * c * h; ++r) {
      int ret = ReadWeights<float>(weights, std::span(data_table.data() + r * row, w), kTag);
      if (ret != VQN_OK) return ret;
    }
  }
  if (idx_use_weight) {
    // Indices stay dense, with no padded rows, and must be read after the data because the stream
    // holds them in that order.
    idx_table.assign(idx_weight_len, 0.0f);
    return ReadWeights<float>(weights, std::span(idx_table), kTag);
  }
  return VQN_OK;
}

int VqnGather::RefreshShapes(const VqnTensorList& inputs) {
  // Each part without a table needs one input, so the count is 0, 1 or 2. Checking it here is what
  // makes the accesses to inputs[0] and inputs[idx_input] below valid.
  size_t needed = (data_use_weight ? 0 : 1) + (idx_use_weight ? 0 : 1);
  if (inputs.size() < needed) {
    VQN_LOGE(kTag, "%zu inputs, %zu needed, layer:%s", inputs.size(), needed, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // A shape that belongs to a table stays as loaded; one that belongs to an input is overwritten
  // at each call, since inputs may change size between runs.
  if (!data_use_weight) data_shape = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  if (!idx_use_weight) {
    const auto& index = *inputs[idx_input];
    idx_shape = {index.n, index.c, index.h, index.w};
  }
  // Every image of the data takes its indices from the same image of the index blob.
  if (idx_shape[0] < data_shape[0]) {
    VQN_LOGE(kTag, "indices for %d images, data of %d, layer:%s", idx_shape[0], data_shape[0], layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  return VQN_OK;
}

int VqnGather::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (index != 0) {
    VQN_LOGE(kTag, "the output_idx is %d", index);
    return VQN_ERR_INTERNAL;
  }
  int ret = RefreshShapes(inputs);
  if (ret != VQN_OK) return ret;
  // The channel count comes from the indices and the rest from the data: data of 1 × 8 × 4 × 4
  // with 3 index channels gives 1 × 3 × 4 × 4.
  dimension = {data_shape[0], idx_shape[1], data_shape[2], data_shape[3]};
  return VQN_OK;
}

int VqnGather::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  if (outputs.empty()) return VQN_ERR_INVALID_PARAM;
  int ret = RefreshShapes(inputs);
  if (ret != VQN_OK) return ret;
  for (size_t i = 0; i < inputs.size() && i < 2; ++i)
    if ((ret = inputs[i]->GenerateData(resource, VQN_FP32_NCHW, !prepare_only)) != VQN_OK) {
      VQN_LOGE(kTag, "generate bot data failed, layer_name:%s", layer_name.c_str());
      return ret;
    }
  VqnBlobDimension_ shape{data_shape[0], idx_shape[1], data_shape[2], data_shape[3]};
  auto& out = outputs[0];
  // SetDimension takes n, w, h, c, unlike the n, c, h, w order of the shape above.
  if ((ret = out->SetDimension(shape.n, shape.w, shape.h, shape.c)) != VQN_OK) {
    VQN_LOGE(kTag, "set dimension failed");
    return ret;
  }
  if ((ret = out->GenerateData(resource, VQN_FP32_NCHW, false)) != VQN_OK) {
    VQN_LOGE(kTag, "generate data failed");
    return ret;
  }
  if (prepare_only) return VQN_OK;

  // The data: its planes, rows padded to 8 floats either way.
  const float* data = data_table.data();
  // These strides describe the table and are replaced if the data is an input. With c = 3, h = 2
  // and w = 5, a row is 8 floats, a plane 16 and a batch 48, so row 1 of channel 2 starts at 2 ·
  // 16 + 8 = 40.
  int64_t data_batch = int64_t{data_shape[1]} * data_shape[2] * RoundUp8(data_shape[3]);
  int64_t data_plane = int64_t{data_shape[2]} * RoundUp8(data_shape[3]);
  int64_t data_row = RoundUp8(data_shape[3]);
  // The buffers are declared at this level so that they stay held while the raw pointers taken
  // from them are in use.
  std::shared_ptr<VqnBuff> data_buffer, index_buffer, out_buffer;
  if (!data_use_weight) {
    if ((ret = inputs[0]->GetDataBuff2Read(VQN_FP32_NCHW, data_buffer)) != VQN_OK) {
      VQN_LOGE(kTag, "get data buff to read failed");
      return ret;
    }
    const auto& buffer = static_cast<const VqnBuffFp32&>(*data_buffer);
    data = buffer.data_ptr;
    data_batch = buffer.batch_stride;
    data_plane = buffer.plane_stride;
    data_row = buffer.row_stride;
  }
  // The indices: the first value of each index plane.
  const float* indices = idx_table.data();
  int64_t index_batch = int64_t{idx_shape[1]} * idx_shape[2] * idx_shape[3];
  int64_t index_plane = int64_t{idx_shape[2]} * idx_shape[3];
  if (!idx_use_weight) {
    if ((ret = inputs[idx_input]->GetDataBuff2Read(VQN_FP32_NCHW, index_buffer)) != VQN_OK) {
      VQN_LOGE(kTag, "get data buff to read failed");
      return ret;
    }
    const auto& buffer = static_cast<const VqnBuffFp32&>(*index_buffer);
    // No row stride is needed, because an index is read from the start of its plane.
    indices = buffer.data_ptr;
    index_batch = buffer.batch_stride;
    index_plane = buffer.plane_stride;
  }
  if ((ret = out->GetDataBuff2Write(VQN_FP32_NCHW, out_buffer)) != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed");
    return ret;
  }
  auto& to = static_cast<VqnBuffFp32&>(*out_buffer);
  // Indices are checked as the loop reaches them, so a refused one returns with the earlier
  // channels already copied.
  for (int32_t b = 0; b < shape.n; ++b)
    for (int32_t i = 0; i < shape.c; ++i) {
      float value = indices[b * index_batch + i * index_plane];
      // An index outside the data would copy from outside it.
      if (!(value > -1.0f && value < static_cast<float>(data_shape[1]))) {
        VQN_LOGE(kTag, "index %f outside %d channels, layer:%s", value, data_shape[1], layer_name.c_str());
        return VQN_ERR_INVALID_PARAM;
      }
      // The cast drops the fraction: 2.9 picks channel 2, and −0.5, which the test above lets
      // through, picks channel 0. NaN fails both comparisons and so was refused before this cast.
      auto k = static_cast<int32_t>(value);
      // Rows are copied one at a time because source and output may have different strides; w
      // floats are written and the output's padding is left alone.
      for (int32_t y = 0; y < shape.h; ++y)
        std::memcpy(&At(to, b, i, y, 0), data + b * data_batch + k * data_plane + y * data_row,
                    sizeof(float) * shape.w);
    }
  return VQN_OK;
}

}  // namespace vqn
