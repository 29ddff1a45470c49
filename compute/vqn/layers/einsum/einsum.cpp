/*
 * Contracts two fp32 tensors by a plan read from the layer's JSON description. LoadParamJson
 * checks and stores the plan; Forward calls Prepare when the shapes differ from those last planned
 * for, and Prepare derives strides, buffers and one of six process cases. Forward then rearranges
 * both inputs into dense blocks, multiplies them into out_accumulator through a virtual
 * InnerProcess method, and copies the result to the output tensor. The AVX class overrides just
 * those four methods. Blocks and accumulator are members, so Forward calls on one object must not
 * overlap.
 */
#include "compute/vqn/layers/einsum/einsum.h"

#include <algorithm>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/einsum/einsum_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnEinsum() { return CreateLayer<VqnEinsum>(); }
VqnLayerPtr create_VqnEinsumAVX() { return CreateLayer<VqnEinsumAVX>(); }

std::span<const VqnLayerRow> EinsumRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnEinsum, {"Einsum"}, kProfileCurrent},
      {VQNRUNNINGMODE_AVX, create_VqnEinsumAVX, {"Einsum"}, kProfileCurrent},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnEinsum";
// As an index one past the four real axes it needs no branch at lookups: its stride 0 stays on the
// same element, and dividing by its size 1 changes nothing.
constexpr int32_t kAbsent = 4;  // the virtual axis of size 1 and stride 0
// Larger blocks than any model's would overflow the 32-bit counts of the plan.
constexpr int64_t kMaxElements = 1 << 28;

// Four integers, each from `low` to 3.
bool ReadAxes(const Json::Value& value, int32_t low, VqnEinsum::Axes& axes) {
  if (!value.isArray() || value.size() != 4) return false;
  for (Json::ArrayIndex i = 0; i < 4; ++i) {
    if (!value[i].isInt() || value[i].asInt() < low || value[i].asInt() > 3) return false;
    axes[i] = value[i].asInt();
  }
  return true;
}

// A transposition may move two axes to one place only by summing them out.
bool DistinctPlaces(const VqnEinsum::Axes& transpose) {
  // {0, 1, 1, -1} is refused because axes c and h both move to place 1, while {0, -1, -1, 1}
  // passes, since -1 may repeat.
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b)
      if (transpose[a] != -1 && transpose[a] == transpose[b]) return false;
  return true;
}

// The axis must be 0 to 3; kAbsent has no entry in this table, so callers pass real axes only.
int32_t Size(const VqnTensor& tensor, int axis) {
  const int32_t sizes[4] = {tensor.n, tensor.c, tensor.h, tensor.w};
  return sizes[axis];
}

// Prepare fills both fields through InitTransposeIpt; Forward rebuilds the strides alone, as
// TransposeIpt has no use for the count.
struct Block {
  std::array<int64_t, 5> strides;  // canonical, the fifth for the absent axis
  int64_t count;
};

// The canonical shape of an input and its strides, and the block made for it.
int InitTransposeIpt(const VqnTensor& input, const VqnEinsum::Axes& transpose, const VqnEinsum::Axes& map,
                     VqnBlobDimension_& shape, VqnEinsum::Axes& strides, std::array<int32_t, 5>& dims,
                     std::vector<float>& block, Block& plan) {
  // Places that no input axis moves to keep size 1. An input of 2 × 3 × 4 × 5 with transpose {0,
  // -1, 2, 1} gives d = {2, 5, 4, 1}, so 40 elements with strides {20, 4, 1, 1, 0}; the axis of
  // size 3 is summed out.
  int64_t d[4] = {1, 1, 1, 1};
  for (int k = 0; k < 4; ++k)
    if (transpose[k] != -1) d[transpose[k]] = Size(input, k);
  int64_t count = d[0] * d[1] * d[2] * d[3];
  // A zero extent is refused here too, so Prepare can divide by these sizes.
  if (count < 1 || count > kMaxElements) return VQN_ERR_INVALID_PARAM;
  plan.strides = {d[1] * d[2] * d[3], d[2] * d[3], d[3], 1, 0};
  plan.count = count;
  // These strides are in the order of the output axes, not of the canonical ones. An axis the
  // input lacks maps to kAbsent and gets stride 0, which repeats the same values along that output
  // axis.
  for (int i = 0; i < 4; ++i) strides[i] = static_cast<int32_t>(plan.strides[map[i]]);
  for (int i = 0; i < 4; ++i) dims[i] = static_cast<int32_t>(d[i]);
  dims[4] = 1;
  shape = {dims[0], dims[1], dims[2], dims[3]};
  block.assign(static_cast<size_t>(count), 0.0f);
  return VQN_OK;
}

// The block of one input on every call: each element added at its canonical place, summed-out axes adding up.
int TransposeIpt(VqnTensor& input, const VqnEinsum::Axes& transpose, const Block& plan, std::vector<float>& block) {
  std::shared_ptr<VqnBuff> buffer;
  int ret = input.GetDataBuff2Read(VQN_FP32_NCHW, buffer);
  if (ret != VQN_OK) return ret;
  const auto& data = static_cast<const VqnBuffFp32&>(*buffer);
  int64_t s[4];
  // A summed-out axis gets stride 0, so its elements all land in the same cell and add up there,
  // which is why the block is cleared first. In the 2 × 3 × 4 × 5 example, element (1, 2, 3, 4)
  // goes to 1·20 + 2·0 + 3·1 + 4·4 = 39, the last of the 40 cells.
  for (int k = 0; k < 4; ++k) s[k] = plan.strides[transpose[k] == -1 ? kAbsent : transpose[k]];
  std::fill(block.begin(), block.end(), 0.0f);
  for (int32_t n = 0; n < input.n; ++n)
    for (int32_t c = 0; c < input.c; ++c)
      for (int32_t h = 0; h < input.h; ++h)
        for (int32_t w = 0; w < input.w; ++w) block[n * s[0] + c * s[1] + h * s[2] + w * s[3]] += At(data, n, c, h, w);
  return VQN_OK;
}

// The largest element a kernel reads of an operand: the outer axes by their strides, the last axis by 1 or K.
int64_t LastRead(const VqnEinsum::Axes& strides, const int sizes[4], int axes, bool runs, bool sums, int64_t k) {
  // The result is an index counted from 0, so a value equal to the block's element count is
  // already outside.
  int64_t last = 0;
  for (int a = 0; a + 1 < axes; ++a) last += int64_t{sizes[a] - 1} * strides[a];
  int64_t along = sizes[axes - 1] - 1;
  // Each position reads K neighbouring values, and an operand that runs moves on by K per step.
  // With a last axis of 5 and K = 3 it ends at 4·3 + 3 - 1 = 14; one that stands still ends at 2.
  if (sums) return last + (runs ? along * k : 0) + k - 1;
  return last + (runs ? along : 0);
}

}  // namespace

// Everything is read into locals and copied to the members after the last check, so a refused
// description leaves this class's plan as it was.
int VqnEinsum::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["out_axis_num"].isInt()) return VQN_ERR_MODEL_PARAM;
  int axes = param["out_axis_num"].asInt();
  if (axes < 1 || axes > 4) {
    VQN_LOGE(kTag, "out_axis_num %d is not 1 to 4, layer:%s", axes, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  const Json::Value& compare = param["out_size_need_compare"];
  const Json::Value& info = param["out_size_info"];
  if (!compare.isArray() || compare.size() != Json::ArrayIndex(axes) || !info.isArray() ||
      info.size() != Json::ArrayIndex(axes))
    return VQN_ERR_MODEL_PARAM;
  std::vector<bool> need_compare;
  std::vector<std::vector<int32_t>> size_info;
  for (int i = 0; i < axes; ++i) {
    if (!compare[i].isBool() || !info[i].isArray()) return VQN_ERR_MODEL_PARAM;
    need_compare.push_back(compare[i].asBool());
    // An output size is taken from one pair of input and axis, or from the larger of two such
    // pairs when a comparison is asked for, hence 2 or 4 entries.
    Json::ArrayIndex entries = need_compare.back() ? 4 : 2;
    if (info[i].size() != entries) return VQN_ERR_MODEL_PARAM;
    std::vector<int32_t> entry;
    for (Json::ArrayIndex e = 0; e < entries; ++e) {
      int limit = e % 2 == 0 ? 1 : 3;  // an input, then one of its axes
      if (!info[i][e].isInt() || info[i][e].asInt() < 0 || info[i][e].asInt() > limit) return VQN_ERR_MODEL_PARAM;
      entry.push_back(info[i][e].asInt());
    }
    size_info.push_back(entry);
  }
  Axes transposes[2], maps[2];
  if (!ReadAxes(param["transpose_ipt0"], -1, transposes[0]) || !ReadAxes(param["transpose_ipt1"], -1, transposes[1]) ||
      !ReadAxes(param["ipt0_map"], -1, maps[0]) || !ReadAxes(param["ipt1_map"], -1, maps[1]))
    return VQN_ERR_MODEL_PARAM;
  if (!DistinctPlaces(transposes[0]) || !DistinctPlaces(transposes[1])) {
    VQN_LOGE(kTag, "two axes of an input move to one place, layer:%s", layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  // The maps are used directly as indices into strides and sizes, so -1 has to become kAbsent. The
  // transpositions keep their -1, which InitTransposeIpt and TransposeIpt test for.
  for (auto& map : maps)
    for (auto& axis : map)
      if (axis == -1) axis = kAbsent;
  out_axis_num = axes;
  out_size_need_compare = need_compare;
  out_size_info = size_info;
  transpose_ipt0 = transposes[0];
  transpose_ipt1 = transposes[1];
  ipt0_map = maps[0];
  ipt1_map = maps[1];
  // The next call may bring the same shapes with a different plan, which the shape comparison in
  // Forward would not notice.
  prepared = false;
  return VQN_OK;
}

int VqnEinsum::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.size() < 2 || !inputs[0] || !inputs[1]) return VQN_ERR_INVALID_PARAM;
  // Axes from out_axis_num on keep size 1, so a result with two axes is n × c × 1 × 1.
  int32_t sizes[4] = {1, 1, 1, 1};
  for (int i = 0; i < out_axis_num; ++i) {
    const auto& entry = out_size_info[i];
    sizes[i] = Size(*inputs[entry[0]], entry[1]);
    // Covers broadcasting: with the entry {0, 1, 1, 1} and inputs of 1 and 8 channels, the output
    // axis gets size 8.
    if (out_size_need_compare[i]) sizes[i] = std::max(sizes[i], Size(*inputs[entry[2]], entry[3]));
  }
  dimension = {sizes[0], sizes[1], sizes[2], sizes[3]};
  return VQN_OK;
}

// Works out all that depends on the shapes. The prepared flag is cleared first and set last, so
// after a failure halfway the next call plans again instead of running on a partial plan.
int VqnEinsum::Prepare(const VqnTensorList& inputs, const VqnTensor& output) {
  prepared = false;
  Block blocks[2];
  int ret = InitTransposeIpt(*inputs[0], transpose_ipt0, ipt0_map, ipt0_dimension, ipt0_strides, ipt0_dims, ipt0_buffer,
                             blocks[0]);
  if (ret == VQN_OK)
    ret = InitTransposeIpt(*inputs[1], transpose_ipt1, ipt1_map, ipt1_dimension, ipt1_strides, ipt1_dims, ipt1_buffer,
                           blocks[1]);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "the inputs make no blocks, layer:%s", layer_name.c_str());
    return ret;
  }
  ipt0_size = static_cast<int32_t>(blocks[0].count);
  ipt1_size = static_cast<int32_t>(blocks[1].count);
  const int sizes[4] = {output.n, output.c, output.h, output.w};
  out_count = sizes[0] * sizes[1] * sizes[2] * sizes[3];
  out_accumulator.assign(static_cast<size_t>(out_count), 0.0f);
  out_strides = {sizes[1] * sizes[2] * sizes[3], sizes[2] * sizes[3], sizes[3], 1};
  // What the output axes leave of input 0 is summed.
  int64_t k = ipt0_size;
  // For a matrix product of 2 × 3 and 3 × 4, input 0 has 6 elements and maps {0, absent} for the
  // two output axes: 6 / 2 / 1 leaves K = 3.
  for (int i = 0; i < out_axis_num; ++i) k /= ipt0_dims[ipt0_map[i]];
  contract_len = static_cast<int32_t>(std::max<int64_t>(k, 1));
  const int last = out_axis_num - 1;
  // Bit 1 says input 0 runs along the last output axis, bit 2 that input 1 does, bit 4 that
  // products are summed. In the matrix product only input 1 runs and K is 3, so the case is 2 + 4
  // = 6. Cases 0 and 4, where neither input runs, have no kernel.
  process_case = (ipt0_map[last] != kAbsent ? 1u : 0u) + (ipt1_map[last] != kAbsent ? 2u : 0u) + (k > 1 ? 4u : 0u);
  if (process_case == 0 || process_case == 4) {
    VQN_LOGE(kTag, "Don't Support This Case: %u", process_case);
    return VQN_ERR_INVALID_PARAM;
  }
  // The kernel's first operand runs along the last axis only when both do; each must stay inside its block.
  bool first_is_input1 = process_case == 1 || process_case == 5;
  bool both_run = (process_case & 3) == 3, sums = process_case & 4;
  // Cases 1 and 5 swap the operands just as the switch in Forward does. The two places must agree,
  // or each bound would be checked against the wrong block.
  const Axes& first = first_is_input1 ? ipt1_strides : ipt0_strides;
  const Axes& second = first_is_input1 ? ipt0_strides : ipt1_strides;
  int64_t first_count = first_is_input1 ? ipt1_size : ipt0_size, second_count = first_is_input1 ? ipt0_size : ipt1_size;
  // The second operand runs in each case that gets here, so its flag is simply true. The matrix
  // product passes: input 0 ends at 1·3 + 2 = 5 of 6 elements, and input 1, stored as 4 × 3, at
  // 3·3 + 2 = 11 of 12.
  if (LastRead(first, sizes, out_axis_num, both_run, sums, contract_len) >= first_count ||
      LastRead(second, sizes, out_axis_num, true, sums, contract_len) >= second_count) {
    VQN_LOGE(kTag, "the plan reads outside its inputs, layer:%s", layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // The output's shape is part of the key as well, since the sizes, out_strides and the
  // accumulator's length come from it.
  planned_ = {VqnBlobDimension_{inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w},
              VqnBlobDimension_{inputs[1]->n, inputs[1]->c, inputs[1]->h, inputs[1]->w},
              VqnBlobDimension_{output.n, output.c, output.h, output.w}};
  prepared = true;
  return VQN_OK;
}

int VqnEinsum::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  if (inputs.size() < 2 || outputs.empty() || !inputs[0] || !inputs[1] || !outputs[0] || out_axis_num < 1)
    return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "gen data failed, rets:%d", ret);
    return ret;
  }
  VqnTensor& output = *outputs[0];
  auto shape = [](const VqnTensor& t) { return VqnBlobDimension_{t.n, t.c, t.h, t.w}; };
  auto same = [](const VqnBlobDimension_& a, const VqnBlobDimension_& b) {
    return a.n == b.n && a.c == b.c && a.h == b.h && a.w == b.w;
  };
  // Other shapes need another plan.
  if (!prepared || !same(planned_[0], shape(*inputs[0])) || !same(planned_[1], shape(*inputs[1])) ||
      !same(planned_[2], shape(output)))
    if ((ret = Prepare(inputs, output)) != VQN_OK) return ret;
  // The plan and its buffers now exist, so a later call with the same shapes goes straight to the
  // arithmetic.
  if (prepare_only) return VQN_OK;
  Block blocks[2];
  for (int i = 0; i < 2; ++i) {
    const auto& dims = i == 0 ? ipt0_dims : ipt1_dims;
    // TransposeIpt needs strides by canonical axis, whereas ipt0_strides and ipt1_strides are by
    // output axis, so they are rebuilt here from the stored sizes.
    blocks[i].strides = {int64_t{dims[1]} * dims[2] * dims[3], int64_t{dims[2]} * dims[3], dims[3], 1, 0};
  }
  if ((ret = TransposeIpt(*inputs[0], transpose_ipt0, blocks[0], ipt0_buffer)) != VQN_OK ||
      (ret = TransposeIpt(*inputs[1], transpose_ipt1, blocks[1], ipt1_buffer)) != VQN_OK)
    return ret;
  std::fill(out_accumulator.begin(), out_accumulator.end(), 0.0f);
  const float* a = ipt0_buffer.data();
  const float* b = ipt1_buffer.data();
  float* out = out_accumulator.data();
  const int n = output.n, c = output.c, h = output.h, w = output.w, axes = out_axis_num, k = contract_len;
  // The kernels take the operand that stands still along the last axis first. In cases 1 and 5
  // that is input 1, so blocks and strides are swapped together, which leaves the products
  // unchanged. The default branch is case 7, as Prepare refuses 0 and 4.
  switch (process_case) {
    case 1:
      InnerProcess_ZS(b, a, ipt1_strides, ipt0_strides, n, c, h, w, axes, out_strides, out);
      break;
    case 2:
      InnerProcess_ZS(a, b, ipt0_strides, ipt1_strides, n, c, h, w, axes, out_strides, out);
      break;
    case 3:
      InnerProcess_SS(a, b, ipt0_strides, ipt1_strides, n, c, h, w, axes, out_strides, out);
      break;
    case 5:
      InnerProcess_ZMSM(b, a, ipt1_strides, ipt0_strides, n, c, h, w, axes, k, out_strides, out);
      break;
    case 6:
      InnerProcess_ZMSM(a, b, ipt0_strides, ipt1_strides, n, c, h, w, axes, k, out_strides, out);
      break;
    default:
      InnerProcess_SMSM(a, b, ipt0_strides, ipt1_strides, n, c, h, w, axes, k, out_strides, out);
      break;
  }
  std::shared_ptr<VqnBuff> to;
  if ((ret = output.GetDataBuff2Write(VQN_FP32_NCHW, to)) != VQN_OK) {
    VQN_LOGE(kTag, "get data buff to write failed");
    return ret;
  }
  auto& target = static_cast<VqnBuffFp32&>(*to);
  const float* from = out;
  // The accumulator is dense, while At finds where each row of the tensor starts, so no distance
  // between rows is assumed; only the values within a row must be adjacent.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < c; ++j)
      for (int y = 0; y < h; ++y, from += w) std::copy(from, from + w, &At(target, i, j, y, 0));
  return VQN_OK;
}

int VqnEinsum::InnerProcess_ZS(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                               int w, int axes, const Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  // The two flags say whether x runs along the last axis and whether products are summed; without
  // a sum K is passed as 1.
  lanes::EinsumKernel<lanes::Scalar, false, false>(x, y, xs, ys, sizes, axes, 1, os, out);
  return VQN_OK;
}

int VqnEinsum::InnerProcess_SS(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                               int w, int axes, const Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  // Both operands advance together, as in an elementwise product of two maps.
  lanes::EinsumKernel<lanes::Scalar, true, false>(x, y, xs, ys, sizes, axes, 1, os, out);
  return VQN_OK;
}

int VqnEinsum::InnerProcess_ZMSM(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                 int w, int axes, int k, const Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  // Here x stays on its K values while y moves on to the next K for each position: in the matrix
  // product, one row of input 0 meets each column of input 1 in turn.
  lanes::EinsumKernel<lanes::Scalar, false, true>(x, y, xs, ys, sizes, axes, k, os, out);
  return VQN_OK;
}

int VqnEinsum::InnerProcess_SMSM(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                 int w, int axes, int k, const Axes& os, float* out) {
  const int sizes[4] = {n, c, h, w};
  // Both operands move on by K per position, as in a batch of dot products that keeps its batch
  // axis: 8 pairs of vectors of length 16 give 8 sums with K = 16.
  lanes::EinsumKernel<lanes::Scalar, true, true>(x, y, xs, ys, sizes, axes, k, os, out);
  return VQN_OK;
}

int VqnEinsumAVX::InnerProcess_ZS(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                  int w, int axes, const Axes& os, float* out) {
  // The qualified name reaches the plain method directly; an unqualified call would dispatch back
  // to this override without end.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnEinsum::InnerProcess_ZS(x, y, xs, ys, n, c, h, w, axes, os, out);
  return InnerProcess_ZS_AVX(x, y, xs, ys, n, c, h, w, axes, os, out);
}

int VqnEinsumAVX::InnerProcess_SS(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                  int w, int axes, const Axes& os, float* out) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnEinsum::InnerProcess_SS(x, y, xs, ys, n, c, h, w, axes, os, out);
  return InnerProcess_SS_AVX(x, y, xs, ys, n, c, h, w, axes, os, out);
}

int VqnEinsumAVX::InnerProcess_ZMSM(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                    int w, int axes, int k, const Axes& os, float* out) {
  // The choice is made inside the override, so planning, rearranging and copying in Forward are
  // the same with and without AVX2.
  if (!VqnDevInfo::IsSupportAVX2(nullptr))
    return VqnEinsum::InnerProcess_ZMSM(x, y, xs, ys, n, c, h, w, axes, k, os, out);
  return InnerProcess_ZMSM_AVX(x, y, xs, ys, n, c, h, w, axes, k, os, out);
}

int VqnEinsumAVX::InnerProcess_SMSM(const float* x, const float* y, const Axes& xs, const Axes& ys, int n, int c, int h,
                                    int w, int axes, int k, const Axes& os, float* out) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr))
    return VqnEinsum::InnerProcess_SMSM(x, y, xs, ys, n, c, h, w, axes, k, os, out);
  // Operand order and K arrive as Forward's switch set them and must be passed on unchanged, since
  // Prepare checked the bounds for exactly that arrangement.
  return InnerProcess_SMSM_AVX(x, y, xs, ys, n, c, h, w, axes, k, os, out);
}

}  // namespace vqn
