/*
 * Runs a recurrent sample generator as a fixed program of inner layers. LoadParamJson builds the
 * inner layers and the tensors that link them, LoadBin fills the weights, and Forward then walks
 * the call table once per plane of input 0. In each step Set writes the step's own tensors,
 * EachCall runs the layers, and Categorical_Sample turns the logits into a sample that is both
 * stored and fed into the next step. Steps therefore depend on each other and must run in order.
 * The AVX class changes only the inner layer types and the sampler.
 */
#include "compute/vqn/layers/wavernn/wavernn.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/concat/concat.h"
#include "compute/vqn/layers/eltwise/eltwise.h"
#include "compute/vqn/layers/gru/gru.h"
#include "compute/vqn/layers/linear/linear.h"
#include "compute/vqn/layers/relu/relu.h"

namespace vqn {

VqnLayerPtr create_VqnWaveRnn() { return CreateLayer<VqnWaveRnn>(); }
VqnLayerPtr create_VqnWaveRnnAVX() { return CreateLayer<VqnWaveRnnAVX>(); }

// Both rows carry the same layer name and differ in running mode, so the mode decides which class
// is created.
std::span<const VqnLayerRow> WaveRnnRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnWaveRnn, {"WaveRnn"}},
      {VQNRUNNINGMODE_AVX, create_VqnWaveRnnAVX, {"WaveRnn"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnWaveRnn";

// Layer may be derived from Slot, which lets the AVX class put its own types into the base class's
// members. An earlier layer in the slot is released.
template <typename Layer, typename Slot>
int Make(std::shared_ptr<Slot>& slot) {
  slot = std::make_shared<Layer>();
  return VQN_OK;
}

// The step's own tensors, and the first of the calls' outputs.
enum StepTensor { kPrevious, kCondition, kAux1, kAux2, kAux3, kAux4, kStepTensors };
// The step's tensors take numbers 0 to 5 and the 14 calls write 6 to 19, so the logits are number
// 19. A call added to the table needs this count raised with it.
constexpr int kTensors = kStepTensors + 14;
constexpr int kLogits = kTensors - 1;

// Gives the tensor one row of w values per batch and fills it. Null values write zeros, and a
// value_stride of 0 repeats the same row for every batch.
int Set(VqnTensor& tensor, const VqnResourcePtr& resource, int32_t n, int32_t w, const float* values,
        int64_t value_stride) {
  int ret = tensor.SetDimension(n, w, 1, 1);
  if (ret == VQN_OK) ret = tensor.GenerateData(resource, VQN_FP32_NCHW, false);
  std::shared_ptr<VqnBuff> buffer;
  // The buffer can be asked for only after the shape is set and the data generated; a failure at
  // any stage skips the later ones.
  if (ret == VQN_OK) ret = tensor.GetDataBuff2Write(VQN_FP32_NCHW, buffer);
  if (ret != VQN_OK) return ret;
  auto& data = static_cast<VqnBuffFp32&>(*buffer);
  for (int32_t b = 0; b < n; ++b)
    for (int32_t x = 0; x < w; ++x) At(data, b, 0, 0, x) = values ? values[b * value_stride + x] : 0.0f;
  return VQN_OK;
}

}  // namespace

int VqnWaveRnn::CreateHelperLinear(std::shared_ptr<VqnLinear>& slot) { return Make<VqnLinear>(slot); }
int VqnWaveRnn::CreateHelperGRU(std::shared_ptr<VQNGRU>& slot) { return Make<VQNGRU>(slot); }
int VqnWaveRnn::CreateHelperConcat(std::shared_ptr<VqnConcat>& slot) { return Make<VqnConcat>(slot); }
int VqnWaveRnn::CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot) { return Make<VqnEltwise>(slot); }
int VqnWaveRnn::CreateHelperRelu(std::shared_ptr<VqnReLU>& slot) { return Make<VqnReLU>(slot); }
// There is no override for concat, so the AVX class joins its tensors with the plain VqnConcat.
int VqnWaveRnnAVX::CreateHelperLinear(std::shared_ptr<VqnLinear>& slot) { return Make<VqnLinearAVX>(slot); }
int VqnWaveRnnAVX::CreateHelperGRU(std::shared_ptr<VQNGRU>& slot) { return Make<VqnGruAVX>(slot); }
int VqnWaveRnnAVX::CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot) { return Make<VqnEltwiseAVX>(slot); }
int VqnWaveRnnAVX::CreateHelperRelu(std::shared_ptr<VqnReLU>& slot) { return Make<VqnReLUAVX>(slot); }

// The order is binding: a call reads only the step's tensors or outputs of calls above it. The
// table is built once and shared by all instances, so it holds roles instead of layer pointers.
// With a condition of width 80 and an auxiliary input of width 128, tensor 6 is 1 + 80 + 32 = 113
// values wide, which is what the input projection has to accept.
const std::vector<VqnWaveRnn::Call>& VqnWaveRnn::Calls() {
  // x0 = [previous, condition, a1]; x = I(x0); r1 = x + GRU1(x); r2 = r1 + GRU2([r1, a2]);
  // y1 = relu(fc1([r2, a3])); y2 = relu(fc2([y1, a4])); logits = fc3(y2).
  static const std::vector<Call> kCalls = {
      {kConcat, {kPrevious, kCondition, kAux1}, 6, "_concat"},
      {kInputLinear, {6}, 7, "_I_linear"},
      {kGru1, {7}, 8, "_grucell1"},
      {kEltwise, {7, 8}, 9, "_eltwise"},
      {kConcat, {9, kAux2}, 10, "_concat"},
      {kGru2, {10}, 11, "_grucell2"},
      {kEltwise, {9, 11}, 12, "_eltwise"},
      {kConcat, {12, kAux3}, 13, "_concat"},
      {kFc1, {13}, 14, "_fc1_linear"},
      {kRelu, {14}, 15, "_relu"},
      {kConcat, {15, kAux4}, 16, "_concat"},
      {kFc2, {16}, 17, "_fc2_linear"},
      {kRelu, {17}, 18, "_relu"},
      {kFc3, {18}, kLogits, "_fc3_linear"},
  };
  return kCalls;
}

// One concat object serves four calls, and eltwise and relu serve two each, so these layers must
// not keep anything from one call that the next would depend on. The default branch stands for
// kRelu.
VqnLayer* VqnWaveRnn::LayerOf(Role role) const {
  switch (role) {
    case kConcat:
      return concat.get();
    case kInputLinear:
      return input_linear.get();
    case kGru1:
      return grucell1.get();
    case kGru2:
      return grucell2.get();
    case kEltwise:
      return eltwise.get();
    case kFc1:
      return fc1_linear.get();
    case kFc2:
      return fc2_linear.get();
    case kFc3:
      return fc3_linear.get();
    default:
      return relu.get();
  }
}

// Translates the block's single parameter object into one description per inner layer, then
// creates, loads and names each of them. The inner layers get their parameters only from here.
int VqnWaveRnn::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // Copies the chosen parameters under the names the inner layer reads: I_num_input = 113 becomes
  // num_input = 113. A missing key, or a layer_param that is no object, yields a null value, which
  // the inner layer's own loading has to judge.
  auto keys = [&](std::initializer_list<std::pair<const char*, const char*>> pairs) {
    Json::Value description;
    description["layer_param"] = Json::Value(Json::objectValue);
    for (auto [to, from] : pairs) description["layer_param"][to] = param.isObject() ? param[from] : Json::Value();
    return description;
  };
  Json::Value concat_description, eltwise_description, relu_description;
  // Axis 3 is the width, along which Set lays out the step's vectors.
  concat_description["layer_param"]["axis"] = 3;
  eltwise_description["layer_param"]["op_type"] = 1;
  eltwise_description["layer_param"]["num_coeffs"] = 0;
  relu_description["layer_param"]["slope"] = 0;
  // The helpers are virtual, so the AVX class substitutes its types here. They must run before the
  // rows below, which take raw pointers out of the slots.
  CreateHelperLinear(input_linear);
  CreateHelperGRU(grucell1);
  CreateHelperGRU(grucell2);
  CreateHelperLinear(fc1_linear);
  CreateHelperLinear(fc2_linear);
  CreateHelperLinear(fc3_linear);
  CreateHelperConcat(concat);
  CreateHelperEltwise(eltwise);
  CreateHelperRelu(relu);
  struct Row {
    VqnLayer* layer;
    const char* suffix;
    const char* type;
    Json::Value description;
  };
  const Row rows[] = {
      {input_linear.get(), "_I_linear", "Linear", keys({{"num_input", "I_num_input"}, {"num_output", "I_num_output"}})},
      {grucell1.get(), "_grucell1", "GRU",
       keys({{"num_output", "rnn1_num_output"}, {"num_input", "rnn1_num_input"}, {"direction", "rnn1_direction"}})},
      {grucell2.get(), "_grucell2", "GRU",
       keys({{"num_output", "rnn2_num_output"}, {"num_input", "rnn2_num_input"}, {"direction", "rnn2_direction"}})},
      {fc1_linear.get(), "_fc1_linear", "Linear",
       keys({{"num_input", "fc1_num_input"}, {"num_output", "fc1_num_output"}})},
      {fc2_linear.get(), "_fc2_linear", "Linear",
       keys({{"num_input", "fc2_num_input"}, {"num_output", "fc2_num_output"}})},
      {fc3_linear.get(), "_fc3_linear", "Linear",
       keys({{"num_input", "fc3_num_input"}, {"num_output", "fc3_num_output"}})},
      {concat.get(), "_concat", "Concat", concat_description},
      {eltwise.get(), "_eltwise", "Eltwise", eltwise_description},
      {relu.get(), "_relu", "ReLU", relu_description},
  };
  for (const Row& row : rows) {
    // The descriptions hold neither type nor name, so both are set by hand. A block named "gen"
    // gets "gen_I_linear", "gen_grucell1" and so on.
    row.layer->layer_type = row.type;
    if ((ret = row.layer->LoadParamJson(row.description, false)) != VQN_OK) {
      VQN_LOGE(kTag, "load %s param failed", row.suffix);
      return ret;
    }
    row.layer->layer_name = layer_name + row.suffix;
  }
  // Reached only when every inner layer has loaded. After a failed first load the list stays
  // empty, and its size is what Forward and GetCalcResourceRequirement test before using it.
  tensors_.clear();
  for (int i = 0; i < kTensors; ++i) tensors_.push_back(std::make_shared<VqnTensor>());
  return VQN_OK;
}

// Ends in an error in every case; a failure of the base class is reported ahead of the refusal.
int VqnWaveRnn::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "This layer can not load from .param file");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnWaveRnn::LoadBin(std::istream& stream) {
  // relu is the last helper that LoadParamJson creates, so a set relu means that the others exist
  // too.
  if (!relu) return VQN_ERR_NOT_INITED;
  // This is the order of the weights in the stream. Each layer reads on from where the one before
  // stopped, so swapping two entries would give them each other's data.
  const std::pair<VqnLayer*, const char*> weighted[] = {
      {input_linear.get(), "_I_linear"}, {grucell1.get(), "_grucell1"},     {grucell2.get(), "_grucell2"},
      {fc1_linear.get(), "_fc1_linear"}, {fc2_linear.get(), "_fc2_linear"}, {fc3_linear.get(), "_fc3_linear"}};
  for (auto [inner, suffix] : weighted) {
    inner->owner_net = owner_net;
    if (int ret = inner->LoadBin(stream); ret != VQN_OK) {
      VQN_LOGE(kTag, "load %s bin failed", suffix);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnWaveRnn::SyncParamToDev() {
  if (!relu) return VQN_ERR_NOT_INITED;
  // Covers all nine inner layers, including the three that LoadBin passes over.
  const std::pair<VqnLayer*, const char*> inners[] = {
      {input_linear.get(), "_I_linear"}, {fc1_linear.get(), "_fc1_linear"}, {fc2_linear.get(), "_fc2_linear"},
      {fc3_linear.get(), "_fc3_linear"}, {grucell1.get(), "_grucell1"},     {grucell2.get(), "_grucell2"},
      {concat.get(), "_concat"},         {eltwise.get(), "_eltwise"},       {relu.get(), "_relu"}};
  for (auto [inner, suffix] : inners) {
    inner->owner_net = owner_net;
    if (int ret = inner->SyncParamToDev(); ret != VQN_OK) {
      VQN_LOGE(kTag, "%s sync param to dev failed", suffix);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnWaveRnn::Clear() {
  // The casts give the list one common element type. Null slots are skipped, so this also works
  // before the parameters are loaded; the layers themselves stay in place.
  for (VqnLayer* inner : {static_cast<VqnLayer*>(input_linear.get()), static_cast<VqnLayer*>(fc1_linear.get()),
                          static_cast<VqnLayer*>(fc2_linear.get()), static_cast<VqnLayer*>(fc3_linear.get()),
                          static_cast<VqnLayer*>(grucell1.get()), static_cast<VqnLayer*>(grucell2.get()),
                          static_cast<VqnLayer*>(concat.get()), static_cast<VqnLayer*>(eltwise.get()),
                          static_cast<VqnLayer*>(relu.get())})
    if (inner) inner->Clear();
  return VQN_OK;
}

// The cells' states belong to one stream: a clear of the caches starts the next from zero.
int VqnWaveRnn::ClearCalcCache() {
  // Only the cells need this: the fed-back sample is a local of Forward and starts at 0 in each
  // call anyway.
  for (auto* cell : {grucell1.get(), grucell2.get()})
    if (cell) cell->ClearCalcCache();
  return VQN_OK;
}

int VqnWaveRnn::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) {
  VQN_LOGE(kTag, "This layer don't support ForwardInplace mode");
  return VQN_ERR_NOT_SUPPORTED;
}

// The planes of input 0 are the time steps, and each yields one value: 200 planes give an output
// of 200 planes of 1x1.
int VqnWaveRnn::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  dimension = {inputs[0]->n, inputs[0]->c, 1, 1};
  return VQN_OK;
}

// Sizing and running both go through this walk, so they see the same layers, tensors and order.
template <typename Each>
int VqnWaveRnn::EachCall(Each&& each) {
  for (const Call& call : Calls()) {
    VqnTensorList from, to{tensors_[call.to]};
    for (int index : call.from) from.push_back(tensors_[index]);
    if (int ret = each(*LayerOf(call.role), from, to, call.suffix); ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

// Adds up tensor bytes for the base class's share, the six step tensors and each of the 14 calls.
// A layer used by several calls is counted once per call.
int VqnWaveRnn::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                           VqnTensorList& outputs, bool in_place,
                                           VqnCalcResourceRequirement& requirement) {
  int ret = VqnLayer::GetCalcResourceRequirement(resource, inputs, outputs, in_place, requirement);
  if (ret != VQN_OK || inputs.size() < 2 || tensors_.size() != kTensors)
    return ret != VQN_OK ? ret : VQN_ERR_INVALID_PARAM;
  // The shapes must be set first, as the sizes below are worked out from the tensors' dimensions.
  Shape(inputs);
  for (int i = 0; i < kStepTensors; ++i) {
    VqnCalcResourceRequirement own{};
    if ((ret = tensors_[i]->CalcRequirement(VQN_FP32_NCHW, own)) != VQN_OK) return ret;
    requirement.tensorBytes += own.tensorBytes;
  }
  return EachCall([&](VqnLayer& inner, VqnTensorList& from, VqnTensorList& to, const char* suffix) {
    VqnCalcResourceRequirement own{};
    int code = inner.GetCalcResourceRequirement(resource, from, to, false, own);
    if (code != VQN_OK) VQN_LOGE(kTag, "GetCalcResourceRequirement for %s failed, ret:%d", suffix, code);
    requirement.tensorBytes += own.tensorBytes;
    return code;
  });
}

// Only the step's six tensors are shaped here. The division truncates: an auxiliary width of 130
// gives four vectors of 32, and the last two values are not read.
void VqnWaveRnn::Shape(const VqnTensorList& inputs) {
  const VqnTensor& condition = *inputs[0];
  int32_t aux = inputs[1]->w / 4;
  tensors_[kPrevious]->SetDimension(condition.n, 1, 1, 1);
  tensors_[kCondition]->SetDimension(condition.n, condition.w, 1, 1);
  for (int i = kAux1; i <= kAux4; ++i) tensors_[i]->SetDimension(inputs[1]->n, aux, 1, 1);
}

// With prepare_only set, one pass over the layers is made with zero inputs and without reading the
// inputs or drawing a sample. Otherwise one sample is produced per plane of input 0.
int VqnWaveRnn::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs) {
  if (inputs.size() < 2 || outputs.empty() || tensors_.size() != kTensors) return VQN_ERR_INVALID_PARAM;
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) return ret;
  const VqnTensor& condition = *inputs[0];
  const VqnTensor& auxiliary = *inputs[1];
  // The loop reads batch 0 only and keeps a single previous sample, so it cannot serve several
  // batches.
  if (condition.n > 1) {
    VQN_LOGE(kTag, "VqnWaveRnn Do not support n axis != 1");
    return VQN_ERR_NOT_SUPPORTED;
  }
  // Each step reads a plane of both inputs.
  if (auxiliary.n != condition.n || auxiliary.c < condition.c || auxiliary.w < 4) {
    VQN_LOGE(kTag, "auxiliary input %dx%dx%d for %d steps, layer:%s", auxiliary.n, auxiliary.c, auxiliary.w,
             condition.c, layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  Shape(inputs);
  std::shared_ptr<VqnBuff> condition_buffer, auxiliary_buffer, output_buffer;
  // In a preparing call the three buffers stay null, and the code below must not touch them.
  if (!prepare_only && ((ret = inputs[0]->GetDataBuff2Read(VQN_FP32_NCHW, condition_buffer)) != VQN_OK ||
                        (ret = inputs[1]->GetDataBuff2Read(VQN_FP32_NCHW, auxiliary_buffer)) != VQN_OK ||
                        (ret = outputs[0]->GetDataBuff2Write(VQN_FP32_NCHW, output_buffer)) != VQN_OK))
    return ret;
  const int32_t aux = auxiliary.w / 4;
  auto run = [&](VqnLayer& inner, VqnTensorList& from, VqnTensorList& to, const char* suffix) {
    int code = inner.Forward(resource, prepare_only, from, to);
    if (code != VQN_OK) VQN_LOGE(kTag, "forward %s failed, ret:%d", suffix, code);
    return code;
  };
  float previous = 0.0f;
  // All steps have the same shapes, so one is enough to prepare the layers. An input without
  // planes gives no step at all.
  const int steps = prepare_only ? std::min(condition.c, 1) : condition.c;
  for (int t = 0; t < steps; ++t) {
    const float* cond = nullptr;
    const float* extra = nullptr;
    if (!prepare_only) {
      cond = &At(static_cast<const VqnBuffFp32&>(*condition_buffer), 0, t, 0, 0);
      extra = &At(static_cast<const VqnBuffFp32&>(*auxiliary_buffer), 0, t, 0, 0);
    }
    // The previous sample has to be written before the calls run, since the first concat reads it.
    if ((ret = Set(*tensors_[kPrevious], resource, condition.n, 1, prepare_only ? nullptr : &previous, 0)) != VQN_OK ||
        (ret = Set(*tensors_[kCondition], resource, condition.n, condition.w, cond, 0)) != VQN_OK)
      return ret;
    // Auxiliary vector k starts at k * aux: for a width of 128 the four begin at 0, 32, 64 and 96.
    for (int k = 0; k < 4; ++k)
      if ((ret = Set(*tensors_[kAux1 + k], resource, condition.n, aux, extra ? extra + k * aux : nullptr, 0)) != VQN_OK)
        return ret;
    if ((ret = EachCall(run)) != VQN_OK) return ret;
    // Leaving before the sampling means that preparing does not use up a number of the rand
    // sequence.
    if (prepare_only) break;
    std::shared_ptr<VqnBuff> logits;
    if ((ret = tensors_[kLogits]->GetDataBuff2Read(VQN_FP32_NCHW, logits)) != VQN_OK) return ret;
    const int classes = tensors_[kLogits]->w;
    // Classes map onto −1 … 1 by their number over the last one.
    if (classes < 2) {
      VQN_LOGE(kTag, "%d sample classes, layer:%s", classes, layer_name.c_str());
      return VQN_ERR_INVALID_PARAM;
    }
    // Kept as a member so that later steps reuse the memory; the sampler needs room for one float
    // per class.
    scratch_.resize(classes);
    // The assignment closes the loop: this value is the input of step t + 1 as well as output t.
    previous = Categorical_Sample(&At(static_cast<const VqnBuffFp32&>(*logits), 0, 0, 0, 0), scratch_.data(), classes);
    At(static_cast<VqnBuffFp32&>(*output_buffer), 0, t, 0, 0) = previous;
  }
  return VQN_OK;
}

// Takes one number from rand per call, so the samples depend on how many draws came before. With 5
// classes, class 0 maps to -1, class 3 to 2 * 3 / 4 - 1 = 0.5 and class 4 to 1.
float VqnWaveRnn::Categorical_Sample(const float* logits, float* scratch, int count) {
  float sum = 0.0f;
  for (int j = 0; j < count; ++j) sum += scratch[j] = std::exp(logits[j]);
  float u = static_cast<float>(std::rand() % 101) / 100.0f;
  for (int j = 0; j < count; ++j)
    if (scratch[j] / sum > u) return 2.0f * static_cast<float>(j) / static_cast<float>(count - 1) - 1.0f;
  return 0.0f;
}

float VqnWaveRnnAVX::Categorical_Sample(const float* logits, float* scratch, int count) {
  return Categorical_Sample_Avx_Impl(logits, scratch, count);
}

}  // namespace vqn
