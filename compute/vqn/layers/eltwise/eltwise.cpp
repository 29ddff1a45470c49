/*
 * Loads, checks and runs the element-wise layer in its float and uint8 forms. The float forms pass
 * one kernel pointer and one data type to a shared routine, which validates shapes, generates the
 * output and then folds the inputs into it one after another. The NC4HW4 form has its own loop
 * over flat buffers and hands mixed shapes to the plain layer. The uint8 forms share a preparation
 * step that orders the operands, then add in real values and requantise. The vector forms test the
 * CPU at run time and fall back to a simpler form.
 */
#include "compute/vqn/layers/eltwise/eltwise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/eltwise/eltwise_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnEltwise() { return CreateLayer<VqnEltwise>(); }
VqnLayerPtr create_VqnEltwiseAVX() { return CreateLayer<VqnEltwiseAVX>(); }
VqnLayerPtr create_VqnEltwiseAVX512() { return CreateLayer<VqnEltwiseAVX512>(); }
VqnLayerPtr create_VqnEltwiseAVXNc4hw4() { return CreateLayer<VqnEltwiseAVXNc4hw4>(); }

VqnLayerPtr create_VqnEltwiseINT8() { return CreateLayer<VqnEltwiseINT8, true>(); }
VqnLayerPtr create_VqnEltwiseNhwc4UInt8() { return CreateLayer<VqnEltwiseNhwc4UInt8, true>(); }
VqnLayerPtr create_VqnEltwiseAVX2Nhwc4UInt8() { return CreateLayer<VqnEltwiseAVX2Nhwc4UInt8, true>(); }

// The table is static, so the returned span stays valid after the call. The rows share one layer
// name and differ in running mode and factory.
std::span<const VqnLayerRow> EltwiseRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnEltwise, {"Eltwise"}},
      {VQNRUNNINGMODE_AVX, create_VqnEltwiseAVX, {"Eltwise"}},
      {VQNRUNNINGMODE_AVX512, create_VqnEltwiseAVX512, {"Eltwise"}},
      {VQNRUNNINGMODE_AVX_NC4HW4, create_VqnEltwiseAVXNc4hw4, {"Eltwise"}},
      {VQNRUNNINGMODE_C_INT8, create_VqnEltwiseINT8, {"Eltwise"}},
      {VQNRUNNINGMODE_QAT_C_UINT8, create_VqnEltwiseNhwc4UInt8, {"Eltwise"}},
      {VQNRUNNINGMODE_QAT_AVX2_UINT8, create_VqnEltwiseAVX2Nhwc4UInt8, {"Eltwise"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnEltwise";
// Upper bound of 65536 on a coefficient count read from the token form, applied before anything is
// allocated from it.
constexpr int32_t kMaxCoefficients = 1 << 16;

// Gives the scalar lane instantiation the signature of the `Kernel` pointer, so that `Run` can
// drive it like the vector ones.
void PlainKernel(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, const VqnEltwiseStep* step) {
  lanes::EltwiseKernel<lanes::Scalar>(*in, *out, *step);
}

}  // namespace

// The operation is required, while the coefficients are optional: without `num_coeffs` the member
// keeps its current count, and a count of 0 ends the parsing before the array is looked at.
// Otherwise the array must hold exactly that many numbers.
int VqnEltwise::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["op_type"].isInt()) return VQN_ERR_MODEL_PARAM;
  operation = param["op_type"].asInt();
  if (param.isMember("num_coeffs")) {
    if (!param["num_coeffs"].isInt() || param["num_coeffs"].asInt() < 0) return VQN_ERR_MODEL_PARAM;
    _num_coeffs = param["num_coeffs"].asInt();
  }
  if (_num_coeffs == 0) return VQN_OK;
  const Json::Value& values = param["num_coeffs_param"];
  if (!values.isArray()) return VQN_ERR_MODEL_PARAM;
  if (values.size() != static_cast<Json::ArrayIndex>(_num_coeffs)) {
    VQN_LOGE(kTag, "the param cnt is error, _num_coeffs:%d, param_tokens.size();%d", _num_coeffs,
             static_cast<int>(values.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // Values are gathered in a local array and moved into the member only once all have parsed, so a
  // non-numeric entry leaves `coefficients` as it was.
  std::shared_ptr<float[]> read(new float[_num_coeffs]);
  for (int32_t i = 0; i < _num_coeffs; ++i) {
    if (!values[i].isNumeric()) return VQN_ERR_MODEL_PARAM;
    read[i] = values[i].asFloat();
  }
  coefficients = std::move(read);
  return VQN_OK;
}

// Consumes tokens from the front, after the base class has taken its own: operation, count, then
// the coefficients. For example 1, 2, 0.5, -0.5 is a sum that weights its first input by 0.5 and
// its second by -0.5.
int VqnEltwise::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() < 2) return VQN_ERR_MODEL_PARAM;
  operation = static_cast<int32_t>(std::strtol(tokens.front().c_str(), nullptr, 10));
  tokens.pop_front();
  long count = std::strtol(tokens.front().c_str(), nullptr, 10);
  tokens.pop_front();
  // The range is tested while the count is still a `long`, so the narrowing to 32 bits below
  // cannot change its value.
  if (count < 0 || count > kMaxCoefficients) return VQN_ERR_MODEL_PARAM;
  _num_coeffs = static_cast<int32_t>(count);
  if (_num_coeffs == 0) return VQN_OK;
  // With operation and count popped, what is left must be exactly the coefficients; a surplus
  // token is rejected as well as a lacking one.
  if (tokens.size() != static_cast<size_t>(_num_coeffs)) {
    VQN_LOGE(kTag, "the param cnt is error, _num_coeffs:%d, param_tokens.size();%d", _num_coeffs,
             static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  coefficients.reset(new float[_num_coeffs]);
  for (int32_t i = 0; i < _num_coeffs; ++i) {
    coefficients[i] = std::strtof(tokens.front().c_str(), nullptr);
    tokens.pop_front();
  }
  return VQN_OK;
}

// Takes the largest size per axis, which is the broadcast size when the smaller one is 1: [1,8,8]
// with [16,8,1] gives [16,8,8]. The batch comes from the first input alone. Whether the shapes are
// compatible is not decided here but in `Run`.
int VqnEltwise::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  for (const auto& input : inputs) {
    dimension.c = std::max(dimension.c, input->c);
    dimension.h = std::max(dimension.h, input->h);
    dimension.w = std::max(dimension.w, input->w);
  }
  return VQN_OK;
}

int VqnEltwise::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  return Run(kTag, VQN_FP32_NCHW, PlainKernel, resource, prepare_only, inputs, outputs);
}

// Everything that can be judged from shapes is checked before the output is generated, so a
// preparation pass reports the same shape errors as a real one. `kernel` must match `type`, since
// it walks the buffers obtained in that type.
int VqnEltwise::Run(const char* tag, int32_t type, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                    VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.size() < 2 || outputs.empty()) {
    VQN_LOGE(tag, "%zu inputs, layer:%s", inputs.size(), layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  const VqnTensor& a = *inputs[0];
  // One selector per operand, used only for two inputs; with more, the shapes must be equal and
  // both stay all false.
  VqnEltwiseBroadcast broadcast[2];
  if (inputs.size() > 2) {
    for (size_t i = 1; i < inputs.size(); ++i) {
      const VqnTensor& b = *inputs[i];
      if (b.c != a.c || b.h != a.h || b.w != a.w) {
        VQN_LOGE(tag, "eltwise not support different tensor_size more than two tenser, [%d,%d,%d] != [%d,%d,%d]", b.c,
                 b.h, b.w, a.c, a.h, a.w);
        return VQN_ERR_NOT_SUPPORTED;
      }
    }
  } else {
    const VqnTensor& b = *inputs[1];
    // Sizes that differ must have a 1 on one side, or the larger input would be read past its end.
    auto axis = [&](int32_t first, int32_t second, bool VqnEltwiseBroadcast::*flag) {
      // Equal sizes, including 1 and 1, need no flag. Each axis is decided separately, so both
      // operands may be broadcast at once: [1,8,8] with [16,1,8] flags channels on the first and
      // rows on the second.
      if (first == second) return true;
      if (first != 1 && second != 1) return false;
      broadcast[first == 1 ? 0 : 1].*flag = true;
      return true;
    };
    if (!axis(a.c, b.c, &VqnEltwiseBroadcast::channels) || !axis(a.h, b.h, &VqnEltwiseBroadcast::rows) ||
        !axis(a.w, b.w, &VqnEltwiseBroadcast::columns)) {
      VQN_LOGE(tag, "inputs [%d,%d,%d] and [%d,%d,%d] do not broadcast, layer:%s", a.c, a.h, a.w, b.c, b.h, b.w,
               layer_name.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
  }
  // No selector exists for the batch, and the kernel steps every input through all batches of the
  // output, so a smaller batch would be read past its end.
  for (const auto& input : inputs)
    if (input->n != a.n) {
      VQN_LOGE(tag, "batch %d differs from %d, layer:%s", input->n, a.n, layer_name.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
  // Coefficients are indexed by input position below, so there must be either none or one for each
  // input.
  if (_num_coeffs != 0 && _num_coeffs != static_cast<int32_t>(inputs.size())) {
    VQN_LOGE(tag, "%d coefficients for %zu inputs, layer:%s", _num_coeffs, inputs.size(), layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }

  int ret = GenerateBlobData(type, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  // The preparation pass ends once the output has been generated; no buffer is fetched and no
  // kernel runs.
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  if ((ret = outputs[0]->GetDataBuff2Write(type, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  if (operation < 0 || operation > static_cast<int32_t>(VqnEltwiseOp::kMaximum)) return VQN_OK;
  VqnBuffFp32Proxy out_view;
  // The cast is unchecked: any `type` handed to `Run` has to be one whose buffers are
  // `VqnBuffFp32`. The same holds for the input views below.
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(output.get()), &out_view);
  // The output doubles as the accumulator, so the inputs must be folded in sequentially. Summing 4
  // and 3 with coefficients 0.5 and 2 first stores 2, then 2 + 2 × 3 = 8.
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::shared_ptr<VqnBuff> input;
    if ((ret = inputs[i]->GetDataBuff2Read(type, input)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    VqnBuffFp32Proxy in_view;
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(input.get()), &in_view);
    VqnEltwiseStep step;
    step.op = static_cast<VqnEltwiseOp>(operation);
    // Only the sum uses the coefficient; product and maximum ignore it.
    step.coefficient = _num_coeffs != 0 ? coefficients[i] : 1.0f;
    // The first step overwrites the output and the later ones combine with it, so earlier contents
    // of the buffer never enter the result.
    step.first = i == 0;
    // `broadcast` has two entries; from the third input on, the shapes are known to be equal and
    // an empty selector is right.
    step.broadcast = i < 2 ? broadcast[i] : VqnEltwiseBroadcast{};
    kernel(&in_view, &out_view, &step);
  }
  return VQN_OK;
}

int VqnEltwiseAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  // AVX2 instructions would fault on a CPU that lacks them, so the test comes before any kernel
  // call. The plain layer works on the same NCHW type.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnEltwise::Forward(resource, prepare_only, inputs, outputs);
  return Run("vqn.VqnEltwiseAVX", VQN_FP32_NCHW, VqnEltwiseAVXImpl::Combine_avx, resource, prepare_only, inputs,
             outputs);
}

int VqnEltwiseAVX512::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  // The fallback tests for AVX2 in turn, so the choice runs from AVX-512 through AVX2 to scalar
  // code. Only the AVX-512 branch asks for the X16 type.
  if (!VqnDevInfo::IsSupportAVX512(nullptr)) return VqnEltwiseAVX::Forward(resource, prepare_only, inputs, outputs);
  return Run("vqn.VqnEltwiseAVX512", VQN_FP32_NCHW_X16, VqnEltwiseAVX512Impl::Combine_avx512, resource, prepare_only,
             inputs, outputs);
}

int VqnEltwiseAVXNc4hw4::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnEltwise::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

// Callers must have established AVX2 support, as `Forward` does.
int VqnEltwiseAVXNc4hw4::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                     VqnTensorList& outputs) {
  constexpr const char* tag = "vqn.VqnEltwiseAVXNc4hw4";
  if (inputs.size() < 2 || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& a = *inputs[0];
  // Any difference in shape sends the call to the plain layer, which handles broadcasting in NCHW.
  // This must happen before the output is generated, because the two paths generate it in
  // different types.
  for (const auto& input : inputs)
    if (input->n != a.n || input->c != a.c || input->h != a.h || input->w != a.w)
      return VqnEltwise::Forward(resource, prepare_only, inputs, outputs);
  if (_num_coeffs != 0 && _num_coeffs != static_cast<int32_t>(inputs.size())) {
    VQN_LOGE(tag, "%d coefficients for %zu inputs, layer:%s", _num_coeffs, inputs.size(), layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  int ret = GenerateBlobData(VQN_FP32_NC4HW4, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  std::shared_ptr<VqnBuff> output;
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NC4HW4, output)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  if (operation < 0 || operation > static_cast<int32_t>(VqnEltwiseOp::kMaximum)) return VQN_OK;
  auto& to = static_cast<VqnBuffFp32Nc4hw4&>(*output);
  // All batches are treated as a single run of floats, padding lanes included. That works because
  // equal shapes put the same element at the same offset in every buffer, so no axis has to be
  // walked.
  int64_t count = to.n * to.batch_stride;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::shared_ptr<VqnBuff> input;
    if ((ret = inputs[i]->GetDataBuff2Read(VQN_FP32_NC4HW4, input)) != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
    // `broadcast` is left at its default of all false, since only equal shapes reach this loop.
    VqnEltwiseStep step;
    step.op = static_cast<VqnEltwiseOp>(operation);
    step.coefficient = _num_coeffs != 0 ? coefficients[i] : 1.0f;
    step.first = i == 0;
    VqnEltwiseAVXNc4hw4Impl::Combine_avx(static_cast<VqnBuffFp32Nc4hw4&>(*input).data_ptr, to.data_ptr, count, &step);
  }
  return VQN_OK;
}

// Order matters here: operand roles are settled first, since the shape test and the buffer reads
// go through the indices. Shapes and quantisation parameters are checked in both passes; buffers
// are fetched only when data is to be computed.
int VqnEltwiseNhwc4UInt8::Prepare(const char* tag, const VqnResourcePtr& resource, bool prepare_only,
                                  VqnTensorList& inputs, VqnTensorList& outputs, Operands& operands) {
  if (inputs.size() != 2 || outputs.empty() || !inputs[0] || !inputs[1] || !outputs[0]) {
    VQN_LOGE(tag, "eltwise temporary support tensor with 2");
    return VQN_ERR_NOT_SUPPORTED;
  }
  const VqnTensor& first = *inputs[0];
  const VqnTensor& second = *inputs[1];
  operands.broadcast = first.c != second.c;
  // Puts the single-channel input in role `a`. With 16 and 1 channels the indices become 1 and 0;
  // with 1 and 16 they stay as they are. If neither has one channel, the swap still happens and
  // the test below rejects the pair.
  if (operands.broadcast && first.c != 1) std::swap(operands.a_index, operands.b_index);
  const VqnTensor& single = *inputs[operands.a_index];
  // Besides the channels of the single-channel input, the two must agree everywhere.
  bool fits =
      first.n == second.n && first.h == second.h && first.w == second.w && (!operands.broadcast || single.c == 1);
  if (!fits) {
    VQN_LOGE(tag, "eltwise support broadcast with channel dim only");
    return VQN_ERR_NOT_SUPPORTED;
  }
  // Two input entries are needed because each operand has its own parameters, and the output scale
  // must not be 0 because the sum is divided by it.
  if (input_scales.size() < 2 || input_zero_points.size() < 2 || output_scales.empty() || output_zero_points.empty() ||
      output_scales[0] == 0.0f) {
    VQN_LOGE(tag, "no uint8 quantisation parameters, layer:%s", layer_name.c_str());
    return VQN_ERR_QUANT_TABLE;
  }
  int ret = GenerateBlobData(VQN_NHWC4_UINT8, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, ret:%d", ret);
    return ret;
  }
  if (prepare_only) return VQN_OK;
  if ((ret = inputs[operands.a_index]->GetDataBuff2Read(VQN_NHWC4_UINT8, operands.a)) != VQN_OK ||
      (ret = inputs[operands.b_index]->GetDataBuff2Read(VQN_NHWC4_UINT8, operands.b)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to read failed");
    return ret;
  }
  if ((ret = outputs[0]->GetDataBuff2Write(VQN_NHWC4_UINT8, operands.out)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  if (operation != static_cast<int32_t>(VqnEltwiseOp::kSum)) {
    VQN_LOGE(tag, "eltwise layer support ADD Operator Only");
    return VQN_ERR_NOT_SUPPORTED;
  }
  return VQN_OK;
}

// Needs a successful `Prepare` that fetched the buffers. Scales and zero points are looked up
// through the operand indices, so they follow their tensor when the roles were swapped.
void VqnEltwiseNhwc4UInt8::MakeViews(const Operands& operands, VqnBuffNhwc4UInt8Proxy& a, VqnBuffNhwc4UInt8Proxy& b,
                                     VqnBuffNhwc4UInt8Proxy& out) const {
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<const VqnBuffNhwc4UInt8*>(operands.a.get()), &a);
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<const VqnBuffNhwc4UInt8*>(operands.b.get()), &b);
  VqnDataStructProxyInitLogic::InitVqnBuffNhwc4UInt8Proxy(static_cast<const VqnBuffNhwc4UInt8*>(operands.out.get()),
                                                          &out);
  a.scale = input_scales[operands.a_index];
  a.zero_point = input_zero_points[operands.a_index];
  b.scale = input_scales[operands.b_index];
  b.zero_point = input_zero_points[operands.b_index];
  out.scale = output_scales[0];
  out.zero_point = output_zero_points[0];
}

int VqnEltwiseNhwc4UInt8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                  VqnTensorList& outputs) {
  Operands operands;
  int ret = Prepare("vqn.VqnEltwiseNhwc4UInt8", resource, prepare_only, inputs, outputs, operands);
  // In the preparation pass the buffers in `operands` are still empty, so views must not be made
  // from them.
  if (ret != VQN_OK || prepare_only) return ret;
  VqnBuffNhwc4UInt8Proxy a, b, out;
  MakeViews(operands, a, b, out);
  for (int64_t i = 0; i < out.n; ++i)
    for (int64_t y = 0; y < out.h; ++y)
      for (int64_t x = 0; x < out.w; ++x) {
        const uint8_t* pa = a.data + i * a.batch_stride + y * a.row_stride + x * a.pixel_stride;
        const uint8_t* pb = b.data + i * b.batch_stride + y * b.row_stride + x * b.pixel_stride;
        uint8_t* po = out.data + i * out.batch_stride + y * out.row_stride + x * out.pixel_stride;
        // Runs over the real channels only; padding bytes of a pixel are not written here.
        for (int32_t k = 0; k < out.c; ++k) {
          // A broadcast `a` supplies its byte 0 for every channel. For example, 130 with zero
          // point 128 and scale 0.5 is 1, and 14 with zero point 10 and scale 0.25 is 1, so
          // `value` is 2. With an output scale of 0.5 and zero point 3, `q` is 2 / 0.5 + 3 = 7.
          float value = (static_cast<float>(pa[operands.broadcast ? 0 : k]) - a.zero_point) * a.scale +
                        (static_cast<float>(pb[k]) - b.zero_point) * b.scale;
          float q = static_cast<float>(out.zero_point) + value / out.scale;
          // Halves round away from zero, so 2.5 becomes 3. The clamp has to precede the cast, as
          // converting a float outside the range of a byte is undefined; 260.4 ends as 255.
          po[k] = static_cast<uint8_t>(std::clamp(std::round(q), 0.0f, 255.0f));
        }
      }
  return VQN_OK;
}

int VqnEltwiseAVX2Nhwc4UInt8::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                      VqnTensorList& outputs) {
  // The scalar form takes the same type and parameters, so falling back changes neither the
  // output's layout nor its quantisation.
  if (!VqnDevInfo::IsSupportAVX2(nullptr))
    return VqnEltwiseNhwc4UInt8::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

// Shares `Prepare` and `MakeViews` with the scalar form, and so its limits on shapes and
// operation; only the pixel loop is replaced. AVX2 support must already have been checked.
int VqnEltwiseAVX2Nhwc4UInt8::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                          VqnTensorList& outputs) {
  Operands operands;
  int ret = Prepare("vqn.VqnEltwiseAVX2Nhwc4UInt8", resource, prepare_only, inputs, outputs, operands);
  if (ret != VQN_OK || prepare_only) return ret;
  VqnBuffNhwc4UInt8Proxy a, b, out;
  MakeViews(operands, a, b, out);
  return VqnEltwiseAVX2Nhwc4UInt8Impl::eltwiseAdd(&a, &b, &out, operands.broadcast);
}

}  // namespace vqn
