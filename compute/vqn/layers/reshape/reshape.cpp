/*
 * Copies a tensor's elements, in NCHW order, into an output of other sizes, for fp32 and int8.
 * Loading fills n, c, h and w, where -1 asks for a size to be worked out from the rest. The fp32
 * layer resolves them in GetOutputblobDimension and leaves its fields alone; the int8 layer
 * resolves them in Forward and keeps the results in its fields. Both require the new sizes to hold
 * exactly the input's element count, because CopyInOrder moves its read position without an end
 * check.
 */
#include "compute/vqn/layers/reshape/reshape.h"

#include <cstdlib>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/elements.h"
#include "compute/vqn/layers/common/fp32_io.h"

namespace vqn {

VqnLayerPtr create_VqnReshape() { return CreateLayer<VqnReshape>(); }
VqnLayerPtr create_VqnReshapeINT8() { return CreateLayer<VqnReshapeINT8, true>(); }

std::span<const VqnLayerRow> ReshapeRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnReshape, {"Reshape"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnReshapeINT8, {"Reshape"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnReshape";
// Marks an n that the JSON form left out, which later means the input's batch size. It differs
// from -1 so that an explicit -1 can still be inferred.
constexpr int32_t kAbsent = -2;
constexpr int32_t kInferred = -1;

// Walks the output in NCHW order while reading the input in the same order.
template <typename T>
void CopyInOrder(const PlanarElements<T>& from, const PlanarElements<T>& to) {
  // The read position runs like an odometer: x wraps into y, y into ch, and ch into b. When 1 x 2
  // x 2 x 3 is copied to 1 x 1 x 3 x 4, output row 0, column 3 comes from channel 0, row 1, column
  // 0.
  int32_t b = 0, ch = 0, y = 0, x = 0;
  for (int32_t i = 0; i < to.n; ++i)
    for (int32_t k = 0; k < to.c; ++k)
      for (int32_t r = 0; r < to.h; ++r) {
        T* row = &to.at(i, k, r, 0);
        for (int32_t col = 0; col < to.w; ++col) {
          row[col] = from.at(b, ch, y, x);
          if (++x < from.w) continue;
          x = 0;
          if (++y < from.h) continue;
          y = 0;
          if (++ch < from.c) continue;
          ch = 0;
          ++b;
        }
      }
}

}  // namespace

int VqnReshape::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (param["n"].isNull()) {
    n = kAbsent;
  } else {
    if (!param["n"].isInt()) return VQN_ERR_MODEL_PARAM;
    n = param["n"].asInt();
  }
  // Unlike n, these three are required: a missing key is null and fails the integer test.
  for (auto [key, field] : {std::pair{"w", &w}, std::pair{"h", &h}, std::pair{"c", &c}}) {
    if (!param[key].isInt()) return VQN_ERR_MODEL_PARAM;
    *field = param[key].asInt();
  }
  return VQN_OK;
}

int VqnReshape::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // The line form carries exactly w, h and c, in that order, and does not touch n.
  if (tokens.size() != 3) return VQN_ERR_MODEL_PARAM;
  w = static_cast<int32_t>(std::strtol(tokens[0].c_str(), nullptr, 10));
  h = static_cast<int32_t>(std::strtol(tokens[1].c_str(), nullptr, 10));
  c = static_cast<int32_t>(std::strtol(tokens[2].c_str(), nullptr, 10));
  tokens.clear();
  return VQN_OK;
}

int VqnReshape::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  int64_t total = int64_t{in.n} * in.c * in.h * in.w;
  // An n of 0 also takes the input's batch size, while an n of -1 stays open.
  int64_t sizes[4] = {n == 0 || n == kAbsent ? in.n : n, c, h, w};
  int open = 0;
  int64_t known = 1;
  // Each size below 1 counts as open, so a -1 beside a 0 is refused like two -1 values.
  for (int64_t size : sizes) {
    if (size < 1) ++open;
    if (size != kInferred) known *= size;
  }
  if (open >= 2) {
    VQN_LOGE(kTag, "Reshape can not support multiple negative param");
    return VQN_ERR_INVALID_PARAM;
  }
  // For a 2 x 3 x 4 x 4 input, total is 96. With n absent, c = -1, h = 1 and w = 16, known is 2 *
  // 1 * 16 = 32 and c becomes 3. The test on known prevents a division by zero.
  for (int64_t& size : sizes)
    if (size == kInferred && known > 0) size = total / known;
  // The new shape must hold exactly the input's elements, or the copy would run past one of the two.
  if (sizes[0] * sizes[1] * sizes[2] * sizes[3] != total) {
    VQN_LOGE(kTag, "shape %lld x %lld x %lld x %lld does not hold %lld elements, layer:%s",
             static_cast<long long>(sizes[0]), static_cast<long long>(sizes[1]), static_cast<long long>(sizes[2]),
             static_cast<long long>(sizes[3]), static_cast<long long>(total), layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {static_cast<int32_t>(sizes[0]), static_cast<int32_t>(sizes[1]), static_cast<int32_t>(sizes[2]),
               static_cast<int32_t>(sizes[3])};
  return VQN_OK;
}

int VqnReshape::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "generateblobdata failed, ret:%d", ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  if ((ret = ReadWriteBuffers(kTag, VQN_FP32_NCHW, inputs, outputs, from_buffer, to_buffer)) != VQN_OK) return ret;
  CopyInOrder(ElementsOf(static_cast<VqnBuffFp32&>(*from_buffer)), ElementsOf(static_cast<VqnBuffFp32&>(*to_buffer)));
  return VQN_OK;
}

int VqnReshapeINT8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  constexpr const char* tag = "vqn.VqnReshapeINT8";
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  int64_t total = int64_t{in.n} * in.c * in.h * in.w;
  if (n == kAbsent) n = in.n;
  // A second open size, or a zero among the divisors, would make the inference undefined.
  int open = (n == kInferred) + (w == kInferred) + (h == kInferred) + (c == kInferred);
  int64_t known =
      int64_t{n == kInferred ? 1 : n} * (w == kInferred ? 1 : w) * (h == kInferred ? 1 : h) * (c == kInferred ? 1 : c);
  if (open > 1 || (open == 1 && known <= 0)) {
    VQN_LOGE(tag, "Reshape can not support multiple negative param");
    return VQN_ERR_INVALID_PARAM;
  }
  // At most one size is open here, so the order of these tests does not matter; null means that
  // all four were given. With total 24 and n, c, h, w of 1, -1, 2, 3, known is 6 and c becomes 4.
  int32_t* open_size = n == kInferred ? &n : w == kInferred ? &w : h == kInferred ? &h : c == kInferred ? &c : nullptr;
  if (open_size) *open_size = static_cast<int32_t>(total / known);
  // This also catches a division with a remainder: total 24 and known 5 give 4, and 20 is not 24.
  if (int64_t{n} * w * h * c != total) {
    VQN_LOGE(tag, "input size error, _n,_c,_h,_w:%d %d %d %d, n, c, h, w:%d %d %d %d", n, c, h, w, in.n, in.c, in.h,
             in.w);
    return VQN_ERR_INTERNAL;
  }
  // Buffers are requested only after the sizes are settled, so a shape that does not fit fails
  // before that work.
  int ret = PrepareInput(tag, VQN_INT8_NCHW, layer_name, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  std::shared_ptr<VqnBuff> from_buffer, to_buffer;
  ret = MoveBuffers(tag, VQN_INT8_NCHW, resource, prepare_only, inputs, outputs, {n, c, h, w}, from_buffer, to_buffer);
  if (ret != VQN_OK || prepare_only) return ret;
  CopyInOrder(ElementsOf(static_cast<VqnBuffInt8&>(*from_buffer)), ElementsOf(static_cast<VqnBuffInt8&>(*to_buffer)));
  return VQN_OK;
}

}  // namespace vqn
