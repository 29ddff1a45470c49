/*
 * Multiplies every input row by a weight matrix and adds a bias, in a plain and an AVX2 form. The
 * sizes come from JSON or from text tokens and both routes end in SetSizes; LoadBin then uses them
 * to size the weights and biases. Both Forward methods go through Run, which shapes the output,
 * checks the weights and calls the chosen kernel on raw views of the buffers.
 */
#include "compute/vqn/layers/linear/linear.h"

#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/linear/linear_impl.h"
#include "compute/vqn/layers/linear/linear_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnLinear() { return CreateLayer<VqnLinear>(); }
VqnLayerPtr create_VqnLinearAVX() { return CreateLayer<VqnLinearAVX>(); }

std::span<const VqnLayerRow> LinearRows() {
  // Static, so the returned span stays valid after the call.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnLinear, {"Linear"}},
      {VQNRUNNINGMODE_AVX, create_VqnLinearAVX, {"Linear"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnLinear";
// Larger matrices than any model holds would overflow the sizes below.
constexpr long kMaxWeights = 1L << 28;

// Matches the Kernel signature so that Run can take it in place of an AVX2 kernel; the unnamed
// last argument is the thread count, which it ignores.
int PlainKernel(const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out, int num_input, const float* weights,
                const float* bias, int) {
  lanes::LinearKernel<lanes::Scalar>(*in, *out, num_input, weights, bias);
  return VQN_OK;
}

}  // namespace

int VqnLinear::SetSizes(long inputs, long outputs) {
  // Dividing the limit avoids the overflow that inputs * outputs could cause, and testing outputs
  // first rules out a zero divisor. With 1 << 20 outputs, at most 256 inputs pass. As both are at
  // least 1, neither can exceed 1 << 28, so the casts below lose nothing.
  if (inputs < 1 || outputs < 1 || inputs > kMaxWeights / outputs) {
    VQN_LOGE(kTag, "sizes %ld x %ld are invalid, layer:%s", inputs, outputs, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  num_input = static_cast<int32_t>(inputs);
  num_output = static_cast<int32_t>(outputs);
  return VQN_OK;
}

int VqnLinear::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param["num_input"].isInt() || !param["num_output"].isInt()) return VQN_ERR_MODEL_PARAM;
  return SetSizes(param["num_input"].asInt(), param["num_output"].asInt());
}

int VqnLinear::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Exactly the two sizes must be left once the base class has parsed its part.
  if (tokens.size() != 2) return VQN_ERR_MODEL_PARAM;
  // strtol returns 0 for text that does not start with a number, and SetSizes rejects 0.
  long inputs = std::strtol(tokens[0].c_str(), nullptr, 10);
  long outputs = std::strtol(tokens[1].c_str(), nullptr, 10);
  tokens.clear();
  return SetSizes(inputs, outputs);
}

int VqnLinear::LoadBin(std::istream& stream) {
  // Widened before multiplying, so the product is formed in size_t. With 3 inputs and 2 outputs
  // the stream supplies 6 weights and then 2 biases.
  weights.assign(static_cast<size_t>(num_input) * num_output, 0.0f);
  int ret = ReadWeights<float>(stream, std::span(weights), kTag);
  if (ret != VQN_OK) return ret;
  bias.assign(num_output, 0.0f);
  return ReadWeights<float>(stream, std::span(bias), kTag);
}

// The index is ignored, as there is one output. Only the row length changes: a 1 x 2 x 5 x 8 input
// in n, c, h, w order with num_output 4 gives 1 x 2 x 5 x 4.
int VqnLinear::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty()) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // Each row is multiplied with whole weight rows: a row of another length has no product.
  if (in.w != num_input) {
    VQN_LOGE(kTag, "input rows of %d values for %d weights a row, layer:%s", in.w, num_input, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  dimension = {in.n, in.c, in.h, num_output};
  return VQN_OK;
}

// The order matters: the output shape is derived from the input, and the output buffer is
// generated only after that shape is set.
int VqnLinear::Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                   VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  auto& in = inputs[0];
  auto& out = outputs[0];
  int ret = in->GenerateData(resource, VQN_FP32_NCHW, !prepare_only);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "generate bot data failed, layer_name:%s", layer_name.c_str());
    return ret;
  }
  VqnBlobDimension_ shape{};
  // This also runs in the prepare pass, so a wrong row length is reported before any product is
  // computed.
  if ((ret = GetOutputblobDimension(0, shape, inputs)) != VQN_OK) return ret;
  if ((ret = out->SetDimension(shape.n, shape.w, shape.h, shape.c)) != VQN_OK) {
    VQN_LOGE(tag, "set dimension failed");
    return ret;
  }
  if ((ret = out->GenerateData(resource, VQN_FP32_NCHW, false)) != VQN_OK) {
    VQN_LOGE(tag, "generate data failed");
    return ret;
  }
  if (prepare_only) return VQN_OK;
  // The kernel indexes raw pointers and cannot see their lengths, so sizes that disagree, as when
  // LoadBin has not run, must stop here. Preparation has already returned and needs no weights.
  if (weights.size() != static_cast<size_t>(num_input) * num_output || bias.size() != static_cast<size_t>(num_output)) {
    VQN_LOGE(tag, "weights not loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  // These hold the buffers until the kernel returns, while the views address the data directly.
  std::shared_ptr<VqnBuff> from, to;
  if ((ret = in->GetDataBuff2Read(VQN_FP32_NCHW, from)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to read failed");
    return ret;
  }
  if ((ret = out->GetDataBuff2Write(VQN_FP32_NCHW, to)) != VQN_OK) {
    VQN_LOGE(tag, "get data buff to write failed");
    return ret;
  }
  VqnBuffFp32Proxy in_view, out_view;
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(from.get()), &in_view);
  VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(to.get()), &out_view);
  return kernel(&in_view, &out_view, num_input, weights.data(), bias.data(), cpu_thread_size);
}

int VqnLinear::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                       VqnTensorList& outputs) {
  return Run(kTag, PlainKernel, resource, prepare_only, inputs, outputs);
}

int VqnLinearAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  // Naming the base class calls the plain form directly instead of dispatching back to this
  // override.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnLinear::Forward(resource, prepare_only, inputs, outputs);
  return Forward_avx(resource, prepare_only, inputs, outputs);
}

int VqnLinearAVX::Forward_avx(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  // A thread count below 2 selects the single-thread entry. Both entries end in the same product,
  // so the choice does not alter the result.
  Kernel kernel = cpu_thread_size >= 2 ? LinearImplMultiThread : LinearImplSingleThread;
  return Run("vqn.VqnLinearAVX", kernel, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
