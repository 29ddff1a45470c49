/*
 * Computes a gate from the block's input through a chain of owned layers, then combines that gate
 * with the input. LoadParamJson has to come first, since it creates the layers; LoadBin then fills
 * the two linear ones. Chain gives the running order, and both Forward and
 * GetCalcResourceRequirement walk it, choosing each step's source and target lists in the same
 * way. The tensors in between_ carry data from one step to the next and are shared by both walks.
 */
#include "compute/vqn/layers/senet/senet_block.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/eltwise/eltwise.h"
#include "compute/vqn/layers/elu/elu.h"
#include "compute/vqn/layers/linear/linear.h"
#include "compute/vqn/layers/permute/permute.h"
#include "compute/vqn/layers/pooling/pooling.h"
#include "compute/vqn/layers/relu/relu.h"

namespace vqn {

VqnLayerPtr create_VqnSENetBlock() { return CreateLayer<VqnSENetBlock>(); }

std::span<const VqnLayerRow> SENetBlockRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSENetBlock, {"SENetBlock"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnSENetBlock";
// Eight steps leave seven tensors between them; the last step writes to the block's outputs.
constexpr int kBetween = 7;

template <typename Layer>
int Make(std::shared_ptr<Layer>& slot) {
  slot = std::make_shared<Layer>();
  return VQN_OK;
}

}  // namespace

// These methods are virtual, so a derived block can put its own layer variants in the slots.
// LoadParamJson ignores the returned codes and uses the slots at once, so an override must fill
// its slot.
int VqnSENetBlock::CreateHelperPooling(std::shared_ptr<VqnPooling>& slot) { return Make(slot); }
int VqnSENetBlock::CreateHelperPermute(std::shared_ptr<VqnPermute>& slot) { return Make(slot); }
int VqnSENetBlock::CreateHelperLinear(std::shared_ptr<VqnLinear>& slot) { return Make(slot); }
int VqnSENetBlock::CreateHelperReLU(std::shared_ptr<VqnReLU>& slot) { return Make(slot); }
int VqnSENetBlock::CreateHelperHSigmoid(std::shared_ptr<VqnHSigmoid>& slot) { return Make(slot); }
int VqnSENetBlock::CreateHelperEltwise(std::shared_ptr<VqnEltwise>& slot) { return Make(slot); }

// Each step's second value equals its place in the list, and Forward relies on this when it writes
// to between_[from]. The permute layer stands at 1 and 5 but is one object. The raw pointers are
// valid only while the slots hold their layers.
std::vector<VqnSENetBlock::Step> VqnSENetBlock::Chain() const {
  return {{pooling.get(), 0, "gbpooling"},  {permute.get(), 1, "permute"},        {in_linear.get(), 2, "_in_linear"},
          {relu.get(), 3, "_relu"},         {out_linear.get(), 4, "_out_linear"}, {permute.get(), 5, "_permute"},
          {hsigmoid.get(), 6, "_hsigmoid"}, {eltwise.get(), 7, "_eltwise"}};
}

int VqnSENetBlock::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  CreateHelperPooling(pooling);
  CreateHelperLinear(in_linear);
  CreateHelperReLU(relu);
  CreateHelperLinear(out_linear);
  CreateHelperPermute(permute);
  CreateHelperHSigmoid(hsigmoid);
  CreateHelperEltwise(eltwise);
  // The second linear layer reads its sizes under other keys.
  Json::Value out_description;
  out_description["layer_param"]["num_input"] = layer["layer_param"]["M_num_input"];
  out_description["layer_param"]["num_output"] = layer["layer_param"]["M_num_output"];
  struct Inner {
    VqnLayer* layer;
    const char* type;
    const char* suffix;
    const Json::Value& description;
  };
  const Inner inners[] = {{pooling.get(), "Pooling", "_gbpooling", layer},
                          {in_linear.get(), "Linear", "_in_linear", layer},
                          {relu.get(), "ReLU", "_relu", layer},
                          {out_linear.get(), "Linear", "_out_linear", out_description},
                          {permute.get(), "Permute", "_permute", layer},
                          {hsigmoid.get(), "HSigmoid", "_hsigmoid", layer},
                          {eltwise.get(), "Eltwise", "_eltwise", layer}};
  for (const Inner& inner : inners) {
    // The type is set before the load and the name after it, so any name the inner load stores is
    // replaced: a block "se1" gets "se1_in_linear".
    inner.layer->layer_type = inner.type;
    if ((ret = inner.layer->LoadParamJson(inner.description, true)) != VQN_OK) {
      VQN_LOGE(kTag, "load %s param failed", inner.suffix + 1);
      return ret;
    }
    inner.layer->layer_name = layer_name + inner.suffix;
  }
  return VQN_OK;
}

int VqnSENetBlock::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  VQN_LOGE(kTag, "This layer can not load from .param file");
  return VQN_ERR_NOT_SUPPORTED;
}

// Both layers read from one stream, so their order is fixed: out_linear starts where in_linear
// stopped.
int VqnSENetBlock::LoadBin(std::istream& stream) {
  if (!in_linear || !out_linear) return VQN_ERR_NOT_INITED;
  for (auto [linear, name] : {std::pair{in_linear.get(), "in_linear"}, std::pair{out_linear.get(), "out_linear"}}) {
    linear->owner_net = owner_net;
    if (int ret = linear->LoadBin(stream); ret != VQN_OK) {
      VQN_LOGE(kTag, "load %s bin failed", name);
      return ret;
    }
  }
  return VQN_OK;
}

// Drops any earlier tensors and gives each list one new tensor.
void VqnSENetBlock::MakeTensors() {
  between_.assign(kBetween, {});
  for (auto& list : between_) list.push_back(std::make_shared<VqnTensor>());
}

int VqnSENetBlock::SyncParamToDev() {
  // eltwise is the last helper LoadParamJson creates, so null here means the block's layers have
  // not been made.
  if (!eltwise) return VQN_ERR_NOT_INITED;
  MakeTensors();
  // The permute layer is listed once although it runs twice.
  VqnLayer* order[] = {pooling.get(),    permute.get(),  in_linear.get(), relu.get(),
                       out_linear.get(), hsigmoid.get(), eltwise.get()};
  const char* names[] = {"gbpooling", "permute", "in_linear", "relu", "out_linear", "hsigmoid", "eltwise"};
  for (int i = 0; i < 7; ++i) {
    order[i]->owner_net = owner_net;
    if (int ret = order[i]->SyncParamToDev(); ret != VQN_OK) {
      VQN_LOGE(kTag, "%s sync param to dev failed", names[i]);
      return ret;
    }
  }
  return VQN_OK;
}

// Null slots are skipped, so this also works before LoadParamJson. The tensors in between_ are
// kept.
int VqnSENetBlock::Clear() {
  for (VqnLayer* layer : {static_cast<VqnLayer*>(pooling.get()), static_cast<VqnLayer*>(permute.get()),
                          static_cast<VqnLayer*>(in_linear.get()), static_cast<VqnLayer*>(relu.get()),
                          static_cast<VqnLayer*>(out_linear.get()), static_cast<VqnLayer*>(hsigmoid.get()),
                          static_cast<VqnLayer*>(eltwise.get())})
    if (layer) layer->Clear();
  return VQN_OK;
}

// Index 3, for example, gives between_[2], the output of in_linear that relu reads.
VqnTensorList& VqnSENetBlock::ListOf(int index, VqnTensorList& inputs) {
  return index == 0 ? inputs : between_[index - 1];
}

// Step k writes between_[k], which step k + 1 then reads through ListOf(k + 1): relu, at 3, reads
// between_[2] and fills between_[3] for out_linear. The first failure ends the chain, so the later
// steps do not run.
int VqnSENetBlock::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  if (!eltwise || inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (between_.size() != kBetween) MakeTensors();
  // The preparation pass shapes every tensor of the chain, the block's output included.
  for (const Step& step : Chain()) {
    // Declared outside the branch because from may point to it until the step has run.
    VqnTensorList gated;
    VqnTensorList* from = &ListOf(step.from, inputs);
    VqnTensorList* to = step.layer == eltwise.get() ? &outputs : &between_[step.from];
    if (step.layer == eltwise.get()) {
      // The last step takes two inputs: the block's first input and the hard sigmoid's output.
      gated = {inputs[0], between_[kBetween - 1][0]};
      from = &gated;
    }
    if (int ret = step.layer->Forward(resource, prepare_only, *from, *to); ret != VQN_OK) {
      VQN_LOGE(kTag, step.from == 0 ? "forward gbpooling failed" : "forward %s failed", step.name);
      return ret;
    }
  }
  return VQN_OK;
}

int VqnSENetBlock::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) {
  VQN_LOGE(kTag, "This layer don't support ForwardInplace mode");
  return VQN_ERR_NOT_SUPPORTED;
}

// Asks each step for its needs with the in-place flag false, whatever the caller passed. The byte
// counts are added to the value already in requirement, and the permute layer is counted at both
// of its steps.
int VqnSENetBlock::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                              VqnTensorList& outputs, bool, VqnCalcResourceRequirement& requirement) {
  if (!eltwise || inputs.empty()) return VQN_ERR_INVALID_PARAM;
  if (between_.size() != kBetween) MakeTensors();
  requirement.computed = 1;
  for (const Step& step : Chain()) {
    VqnTensorList gated;
    VqnTensorList* from = &ListOf(step.from, inputs);
    VqnTensorList* to = step.layer == eltwise.get() ? &outputs : &between_[step.from];
    if (step.layer == eltwise.get()) {
      gated = {inputs[0], between_[kBetween - 1][0]};
      from = &gated;
    }
    VqnCalcResourceRequirement inner{};
    if (int ret = step.layer->GetCalcResourceRequirement(resource, *from, *to, false, inner); ret != VQN_OK) {
      VQN_LOGE(kTag, "GetCalcResourceRequirement %s failed", step.name);
      return ret;
    }
    requirement.tensorBytes += inner.tensorBytes;
  }
  return VQN_OK;
}

// The gate keeps the input's shape, so the first input's sizes are the answer for whatever index
// is asked.
int VqnSENetBlock::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

}  // namespace vqn
