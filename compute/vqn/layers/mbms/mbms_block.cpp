/*
 * Runs a block of two parallel branches, each a convolution followed by a PReLU, and concatenates
 * their results, delegating all arithmetic to five inner layers. LoadParamJson must come first,
 * since it creates those layers; LoadBin then feeds them weights and SyncParamToDev prepares them.
 * Forward and GetCalcResourceRequirement walk the same five steps through EachStep, passing
 * intermediate results in between_. Most entry points test concat, the last layer created, to tell
 * whether the inner layers exist.
 */
#include "compute/vqn/layers/mbms/mbms_block.h"

#include "compute/vqn/base/log.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/concat/concat.h"
#include "compute/vqn/layers/convolution/convolution.h"
#include "compute/vqn/layers/prelu/prelu.h"

namespace vqn {

VqnLayerPtr create_VqnMBMSBlock() { return CreateLayer<VqnMBMSBlock>(); }
VqnLayerPtr create_VqnMBMSBlockAVX() { return CreateLayer<VqnMBMSBlockAVX>(); }

std::span<const VqnLayerRow> MBMSBlockRows() {
  // Static, because the returned span points into this array after the call ends.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnMBMSBlock, {"MBMSBlock"}},
      {VQNRUNNINGMODE_AVX, create_VqnMBMSBlockAVX, {"MBMSBlock"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnMBMSBlock";
// Indices into between_, one for each intermediate result; kBetween is their count.
enum Between { kConv3, kPrelu3, kConv5, kPrelu5, kBetween };

template <typename Layer, typename Slot>
int Make(std::shared_ptr<Slot>& slot) {
  slot = std::make_shared<Layer>();
  return VQN_OK;
}

}  // namespace

int VqnMBMSBlock::CreateHelperConv(std::shared_ptr<VqnConvolution>& slot) { return Make<VqnConvolution>(slot); }
int VqnMBMSBlock::CreateHelperPReLU(std::shared_ptr<VqnPReLU>& slot) { return Make<VqnPReLU>(slot); }
int VqnMBMSBlock::CreateHelperConcat(std::shared_ptr<VqnConcat>& slot) { return Make<VqnConcat>(slot); }
// LoadParamJson reaches this through the virtual call, so replacing the PReLU needs no other
// override; the convolutions and the concat come from the base class.
int VqnMBMSBlockAVX::CreateHelperPReLU(std::shared_ptr<VqnPReLU>& slot) { return Make<VqnPReLUAVX>(slot); }

int VqnMBMSBlock::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  // The inner layers know only the plain keys, so the second branch gets a description of its own
  // with the prefix removed: "M_kernel": 5 becomes "kernel": 5. A key that is absent becomes null,
  // as does every key when layer_param is not an object.
  Json::Value second;
  second["layer_param"] = Json::Value(Json::objectValue);
  for (const char* key : {"output_channel", "kernel", "stride", "pad", "has_bias", "group", "weight_data_size"})
    second["layer_param"][key] = param.isObject() ? param[std::string("M_") + key] : Json::Value();
  // A copy, so that num_slope reaches the second PReLU but not the second convolution.
  Json::Value second_prelu = second;
  second_prelu["layer_param"]["num_slope"] = param.isObject() ? param["M_num_slope"] : Json::Value();
  // All five are created before any is loaded, so a failure below still leaves every slot filled.
  CreateHelperConv(conv3);
  CreateHelperPReLU(prelu3);
  CreateHelperConv(conv5);
  CreateHelperPReLU(prelu5);
  CreateHelperConcat(concat);
  struct Row {
    VqnLayer* layer;
    const char* type;
    const char* suffix;
    const Json::Value& description;
  };
  // The first branch reads the block's own description, where its keys already have their plain
  // names.
  const Row rows[] = {{conv3.get(), "Convolution", "_dwconv3_3", layer},
                      {prelu3.get(), "PReLU", "_prelu3_3", layer},
                      {conv5.get(), "Convolution", "_dwconv5_5", second},
                      {prelu5.get(), "PReLU", "_prelu5_5", second_prelu}};
  for (const Row& row : rows) {
    row.layer->layer_type = row.type;
    if ((ret = row.layer->LoadParamJson(row.description, true)) != VQN_OK) {
      VQN_LOGE(kTag, "load %s param failed", row.suffix);
      return ret;
    }
    // A block named "b" gets inner layers "b_dwconv3_3", "b_prelu3_3" and so on, which tells the
    // branches apart.
    row.layer->layer_name = layer_name + row.suffix;
  }
  concat->layer_type = "Concat";
  concat->layer_name = layer_name + "_concat";
  return VQN_OK;
}

int VqnMBMSBlock::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Reached even when the base class has read its part successfully, so this form always ends in
  // an error.
  VQN_LOGE(kTag, "This layer can not load from .param file");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnMBMSBlock::LoadBin(std::istream& stream) {
  if (!concat) return VQN_ERR_NOT_INITED;
  // The layers read one after another from the same stream, so this order is part of the weight
  // format; changing it would give a layer another's data. The concat has no record.
  for (VqnLayer* inner : {static_cast<VqnLayer*>(conv3.get()), static_cast<VqnLayer*>(prelu3.get()),
                          static_cast<VqnLayer*>(conv5.get()), static_cast<VqnLayer*>(prelu5.get())}) {
    inner->owner_net = owner_net;
    if (int ret = inner->LoadBin(stream); ret != VQN_OK) {
      VQN_LOGE(kTag, "load dwconv bin failed");
      return ret;
    }
  }
  return VQN_OK;
}

void VqnMBMSBlock::MakeTensors() {
  between_.assign(kBetween, {});
  // Each list needs its own tensor: filling the vector with copies of one list would share a
  // single tensor between all four steps.
  for (auto& list : between_) list.push_back(std::make_shared<VqnTensor>());
}

int VqnMBMSBlock::SyncParamToDev() {
  if (!concat) return VQN_ERR_NOT_INITED;
  const std::pair<VqnLayer*, const char*> prepared[] = {
      {conv3.get(), "_dwconv3_3"}, {conv5.get(), "_dwconv5_5"}, {concat.get(), "_concat"}};
  for (auto [inner, suffix] : prepared) {
    inner->owner_net = owner_net;
    if (int ret = inner->SyncParamToDev(); ret != VQN_OK) {
      VQN_LOGE(kTag, "%s sync param to dev failed", suffix);
      return ret;
    }
  }
  // Replaces any earlier intermediate tensors with new, empty ones.
  MakeTensors();
  return VQN_OK;
}

int VqnMBMSBlock::Clear() {
  // Slots are null until LoadParamJson has run, hence the test. The layer objects and the tensors
  // in between_ are kept.
  for (VqnLayer* inner :
       {static_cast<VqnLayer*>(conv3.get()), static_cast<VqnLayer*>(conv5.get()), static_cast<VqnLayer*>(prelu3.get()),
        static_cast<VqnLayer*>(prelu5.get()), static_cast<VqnLayer*>(concat.get())})
    if (inner) inner->Clear();
  return VQN_OK;
}

template <typename Each>
int VqnMBMSBlock::EachStep(VqnTensorList& inputs, VqnTensorList& outputs, Each&& each) {
  // Covers a call made before SyncParamToDev; afterwards the same tensors are reused from call to
  // call.
  if (between_.size() != kBetween) MakeTensors();
  // The first branch comes first, so its channels precede the second's in the output.
  VqnTensorList joined{between_[kPrelu3][0], between_[kPrelu5][0]};
  struct Step {
    VqnLayer* layer;
    VqnTensorList* from;
    VqnTensorList* to;
    const char* name;
  };
  // Both convolutions read the block's inputs, so the first branch must not overwrite them. The
  // concat is last because it needs both PReLU results.
  const Step steps[] = {{conv3.get(), &inputs, &between_[kConv3], "_dwconv3_3"},
                        {prelu3.get(), &between_[kConv3], &between_[kPrelu3], "_prelu3_3"},
                        {conv5.get(), &inputs, &between_[kConv5], "_dwconv5_5"},
                        {prelu5.get(), &between_[kConv5], &between_[kPrelu5], "_prelu5_5"},
                        {concat.get(), &joined, &outputs, "_concat"}};
  for (const Step& step : steps)
    if (int ret = each(*step.layer, *step.from, *step.to, step.name); ret != VQN_OK) return ret;
  return VQN_OK;
}

int VqnMBMSBlock::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                          VqnTensorList& outputs) {
  if (!concat || inputs.empty() || outputs.empty()) return VQN_ERR_INVALID_PARAM;
  // With prepare_only set the steps are still all visited; the flag is just handed on to each
  // layer.
  return EachStep(inputs, outputs, [&](VqnLayer& inner, VqnTensorList& from, VqnTensorList& to, const char*) {
    int ret = inner.Forward(resource, prepare_only, from, to);
    if (ret != VQN_OK) VQN_LOGE(kTag, "forward conv failed");
    return ret;
  });
}

int VqnMBMSBlock::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) {
  VQN_LOGE(kTag, "This layer don't support ForwardInplace mode");
  return VQN_ERR_NOT_SUPPORTED;
}

int VqnMBMSBlock::GetCalcResourceRequirement(const VqnResourcePtr& resource, VqnTensorList& inputs,
                                             VqnTensorList& outputs, bool, VqnCalcResourceRequirement& requirement) {
  if (!concat || inputs.empty()) return VQN_ERR_INVALID_PARAM;
  // Uses the same tensors as Forward, so the shapes set here are on the intermediates that Forward
  // later passes along.
  int ret = EachStep(inputs, outputs, [&](VqnLayer& inner, VqnTensorList& from, VqnTensorList& to, const char* name) {
    VqnCalcResourceRequirement own{};
    // Each step shapes its output, which the next step's requirement starts from.
    int code = inner.GetCalcResourceRequirement(resource, from, to, false, own);
    if (code != VQN_OK) VQN_LOGE(kTag, "%s failed", name);
    // Added to whatever the caller passed in, and summed over the steps rather than taking the
    // largest: steps of 100 and 50 bytes add 150.
    requirement.tensorBytes += own.tensorBytes;
    return code;
  });
  // Set only when all five steps succeeded; after a failure tensorBytes may hold a partial sum.
  if (ret == VQN_OK) requirement.computed = 1;
  return ret;
}

// The join of the two branches' shapes, which must agree in height and width.
int VqnMBMSBlock::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (!concat || inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  VqnBlobDimension_ first{}, second{};
  // Asking the convolutions is enough, since a PReLU works element by element and keeps the shape.
  int ret = conv3->GetOutputblobDimension(0, first, inputs);
  if (ret == VQN_OK) ret = conv5->GetOutputblobDimension(0, second, inputs);
  if (ret != VQN_OK) return ret;
  if (first.h != second.h || first.w != second.w) {
    VQN_LOGE(kTag, "branches of %dx%d and %dx%d cannot be joined, layer:%s", first.w, first.h, second.w, second.h,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // Only channels add up: branches of 16 and 24 channels at 56x56 give 40 channels at 56x56. The
  // batch size is taken from the first branch.
  dimension = {first.n, first.c + second.c, first.h, first.w};
  return VQN_OK;
}

}  // namespace vqn
