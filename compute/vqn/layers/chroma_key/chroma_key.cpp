/*
 * Implements five chroma-key layers, each in a plain and an AVX form, and lists them by name and
 * running mode. The loading and Config methods check the parameters and store them in the layer as
 * a key colour, a pair of bounds or ramp settings. Forward hands these, with the buffers, to a
 * kernel through RunImageLayer, along with a rule on the input channels. Each AVX form runs the
 * plain Forward of its base class when AVX2 is not reported, so both forms work from the same
 * stored parameters.
 */
#include "compute/vqn/layers/chroma_key/chroma_key.h"

#include <json/reader.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/chroma_key/chroma_key_kernels.h"
#include "compute/vqn/layers/common/image_layer.h"

namespace vqn {

VqnLayerPtr create_VqnCKUVDistance() { return CreateLayer<VqnCKUVDistance>(); }
VqnLayerPtr create_VqnCKUVDistanceAVX() { return CreateLayer<VqnCKUVDistanceAVX>(); }
VqnLayerPtr create_VqnCKSUVDistance() { return CreateLayer<VqnCKSUVDistance>(); }
VqnLayerPtr create_VqnCKSUVDistanceAVX() { return CreateLayer<VqnCKSUVDistanceAVX>(); }
VqnLayerPtr create_VqnCKAlphaMap() { return CreateLayer<VqnCKAlphaMap>(); }
VqnLayerPtr create_VqnCKAlphaMapAVX() { return CreateLayer<VqnCKAlphaMapAVX>(); }
VqnLayerPtr create_VqnCKAlphaAdjust() { return CreateLayer<VqnCKAlphaAdjust>(); }
VqnLayerPtr create_VqnCKAlphaAdjustAVX() { return CreateLayer<VqnCKAlphaAdjustAVX>(); }
VqnLayerPtr create_VqnCKColorAdjust() { return CreateLayer<VqnCKColorAdjust>(); }
VqnLayerPtr create_VqnCKColorAdjustAVX() { return CreateLayer<VqnCKColorAdjustAVX>(); }

std::span<const VqnLayerRow> ChromaKeyRows() {
  // The table is static, so the returned span stays valid after the call. Each layer name appears
  // twice, and the running mode tells the two rows apart.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnCKUVDistance, {"CKUVDistance"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKUVDistanceAVX, {"CKUVDistance"}},
      {VQNRUNNINGMODE_C, create_VqnCKSUVDistance, {"CKSUVDistance"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKSUVDistanceAVX, {"CKSUVDistance"}},
      {VQNRUNNINGMODE_C, create_VqnCKAlphaMap, {"CKAlphaMap"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKAlphaMapAVX, {"CKAlphaMap"}},
      {VQNRUNNINGMODE_C, create_VqnCKAlphaAdjust, {"CKAlphaAdjust"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKAlphaAdjustAVX, {"CKAlphaAdjust"}},
      {VQNRUNNINGMODE_C, create_VqnCKColorAdjust, {"CKColorAdjust"}},
      {VQNRUNNINGMODE_AVX, create_VqnCKColorAdjustAVX, {"CKColorAdjust"}},
  };
  return kRows;
}

namespace {

constexpr const char* kDistanceAvxTag = "vqn.VqnCKUVDistanceAVX";
constexpr const char* kAlphaAvxTag = "vqn.VqnCKAlphaAdjustAVX";
constexpr const char* kColourAvxTag = "vqn.VqnCKColorAdjustAVX";
// The line forms carry ten parameters, of which the layers read the first three.
constexpr size_t kLineTokens = 10;

// A rule holds one channel count and one message per input; the %d in a message stands for the
// count that was found.
const VqnChannelRule<1> kRgbRule{{3}, {"input must has 3 channel get %d"}};
const VqnChannelRule<1> kAnyRule{{0}, {""}};
const VqnChannelRule<1> kMapRule{{1}, {"input must has 1 channel get %d"}};
// Input 0 is the three-channel image and input 1 the one-channel map. The colour kernels take them
// the other way round, map first.
const VqnChannelRule<2> kColourRule{{3, 1},
                                    {"input[0] must has 3 channel get %d", "input[1] must has 1 channel get %d"}};

// Parses a configuration text; false, logged, for one that is not a JSON object.
bool ParseConfig(const char* tag, const char* text, Json::Value& root) {
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  // A null text is replaced before the string is built, since constructing std::string from a null
  // pointer is undefined.
  std::string errors, source = text ? text : "";
  // Valid JSON such as 3 or [1] is refused too, because the callers look members up by name and
  // that needs an object.
  if (!reader->parse(source.data(), source.data() + source.size(), &root, &errors) || !root.isObject()) {
    VQN_LOGE(tag, "config is not a json object: %s", errors.c_str());
    return false;
  }
  return true;
}

// A missing member reads as null, so it fails here just like a negative or fractional number. On
// failure the output is left unset, and callers must not use it.
bool ReadComponent(const Json::Value& value, uint32_t& out) {
  if (!value.isUInt()) return false;
  out = value.asUInt();
  return true;
}

bool ReadFloat(const Json::Value& value, float& out) {
  if (!value.isNumeric()) return false;
  out = value.asFloat();
  return true;
}

// Text without a leading number gives 0. A negative number wraps, so "-1" becomes 4294967295,
// which the limit of 255 in KeyYuvh then rejects.
uint32_t TokenNumber(const std::string& token) { return static_cast<uint32_t>(std::atoi(token.c_str())); }

// Batch and size come from input 0, so the list must not be empty. The order of the fields is
// batch, channels, height, width.
void OneChannel(VqnBlobDimension_& dimension, const VqnTensorList& inputs, int channels) {
  dimension = {inputs[0]->n, channels, inputs[0]->h, inputs[0]->w};
}

}  // namespace

// The distance layer.

namespace {

// Y, U, V over 255 and the hue of a key colour; false, logged, for a component above 255.
bool KeyYuvh(const char* tag, uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v, float* h) {
  // The OR exceeds 255 exactly when some component has a bit above the low eight: 255 | 128 | 1 is
  // 255 and passes, 256 | 0 | 0 is 256 and fails. The outputs are written only after this check.
  if ((r | g | b) > 255) {
    VQN_LOGE(tag, "r g b must be a uint32_t in [0, 255] get (%d, %d, %d)", static_cast<int>(r), static_cast<int>(g),
             static_cast<int>(b));
    return false;
  }
  using L = chroma_key::ScalarKey;
  float red = static_cast<float>(r), green = static_cast<float>(g), blue = static_cast<float>(b);
  chroma_key::Yuv<L>(red, green, blue, y, u, v);
  y /= 255.0f, u /= 255.0f, v /= 255.0f;
  // The hue is taken from the components in their 0 to 255 range, not from the scaled values.
  // Callers that do not need it pass null.
  if (h) *h = chroma_key::Hue<L, false>(red, green, blue);
  return true;
}

}  // namespace

int VqnCKUVDistance::get_uv_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v, float& h) {
  return KeyYuvh(tag(), r, g, b, y, u, v, &h) ? VQN_OK : VQN_ERR_INVALID_PARAM;
}

// The values go to locals first, and the key changes only once the colour is accepted, so a
// rejected colour leaves the previous key whole.
int VqnCKUVDistance::set_chroma_color(uint32_t r, uint32_t g, uint32_t b) {
  float y, u, v, h;
  int ret = get_uv_from_rgb(r, g, b, y, u, v, h);
  if (ret != VQN_OK) return ret;
  key.y = y, key.u = u, key.v = v, key.h = h;
  return VQN_OK;
}

int VqnCKKeyLayer::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  uint32_t r, g, b;
  // The object test comes first because a lookup by name is not allowed on other JSON types. Only
  // the type is checked here; the range of the components is left to set_chroma_color.
  if (!param.isObject() || !ReadComponent(param["r"], r) || !ReadComponent(param["g"], g) ||
      !ReadComponent(param["b"], b)) {
    VQN_LOGE(tag(), "layer_param needs r, g and b");
    return VQN_ERR_MODEL_PARAM;
  }
  return set_chroma_color(r, g, b);
}

int VqnCKKeyLayer::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != kLineTokens) {
    VQN_LOGE(tag(), "want %d parameters, get %d", static_cast<int>(kLineTokens), static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  uint32_t rgb[3];
  // Tokens are taken from the front in the order r, g, b. The other seven stay in the list.
  for (uint32_t& component : rgb) {
    component = TokenNumber(tokens.front());
    tokens.pop_front();
  }
  return set_chroma_color(rgb[0], rgb[1], rgb[2]);
}

int VqnCKKeyLayer::Config(const char* text) {
  Json::Value root;
  if (!ParseConfig(tag(), text, root)) return VQN_ERR_MODEL_PARAM;
  // Without all three components the call succeeds and changes nothing, even if weights are given:
  // {"luma_weight": 0.5} alone has no effect.
  if (!root.isMember("r") || !root.isMember("g") || !root.isMember("b")) return VQN_OK;
  uint32_t r, g, b;
  // A weight that is absent becomes 0 rather than keeping its earlier value, so each Config with a
  // colour resets both weights.
  float luma = 0.0f, hue = 0.0f;
  // An absent weight counts as read; one that is present but not a number makes the whole
  // configuration fail.
  bool weights_read = (!root.isMember("luma_weight") || ReadFloat(root["luma_weight"], luma)) &&
                      (!root.isMember("h_weight") || ReadFloat(root["h_weight"], hue));
  if (!ReadComponent(root["r"], r) || !ReadComponent(root["g"], g) || !ReadComponent(root["b"], b) || !weights_read) {
    VQN_LOGE(tag(), "r, g and b must be unsigned integers and the weights numbers");
    return VQN_ERR_MODEL_PARAM;
  }
  int ret = set_chroma_color(r, g, b);
  if (ret != VQN_OK) return ret;
  // The weights are stored only after the colour is accepted, so a failed call leaves the key as
  // it was. The two luma weights must add up to 1, for instance 0.25 and 0.75, so they have to be
  // changed together.
  key.luma_weight = luma;
  key.neg_luma_weight = 1.0f - luma;
  key.h_weight = hue;
  return VQN_OK;
}

int VqnCKKeyLayer::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  OneChannel(dimension, inputs, 1);
  return VQN_OK;
}

int VqnCKUVDistance::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  return RunImageLayer(*this, tag(), resource, prepare_only, inputs, outputs, kRgbRule, [this](auto& in, auto& out) {
    // The null argument stands where the AVX form passes its cosine table.
    chroma_key::CKUVDistanceKernel<chroma_key::ScalarKey, false>(key, nullptr, in[0], out);
  });
}

int VqnCKKeyLayer::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnCKSUVDistance::get_uv_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v) {
  // Passing null for the hue makes KeyYuvh skip that step.
  return KeyYuvh(tag(), r, g, b, y, u, v, nullptr) ? VQN_OK : VQN_ERR_INVALID_PARAM;
}

int VqnCKSUVDistance::get_uvh_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v, float& h) {
  if (!KeyYuvh(tag(), r, g, b, y, u, v, &h)) return VQN_ERR_INVALID_PARAM;
  // The key of this layer holds the result of HueConstant, while VqnCKUVDistance stores the hue
  // itself. The same field therefore means different things in the two layers, and a key must not
  // be carried from one to the other.
  h = chroma_key::HueConstant(h);
  return VQN_OK;
}

int VqnCKSUVDistance::set_chroma_color(uint32_t r, uint32_t g, uint32_t b) {
  // As in the other distance layer, the key is written only after the conversion succeeds.
  float y, u, v, h;
  int ret = get_uvh_from_rgb(r, g, b, y, u, v, h);
  if (ret != VQN_OK) return ret;
  key.y = y, key.u = u, key.v = v, key.h = h;
  return VQN_OK;
}

int VqnCKSUVDistance::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  return RunImageLayer(*this, tag(), resource, prepare_only, inputs, outputs, kRgbRule, [this](auto& in, auto& out) {
    chroma_key::CKSUVDistanceKernel<chroma_key::ScalarKey, false>(key, in[0], out);
  });
}

int VqnCKSUVDistanceAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  // The base class is named explicitly, because a plain virtual call would come straight back to
  // this method. The other AVX forms fall back in the same way.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCKSUVDistance::Forward(resource, prepare_only, inputs, outputs);
  return RunImageLayer(*this, "vqn.VqnCKSUVDistanceAVX", resource, prepare_only, inputs, outputs, kRgbRule,
                       [this](auto& in, auto& out) { CKSUVDistanceAVX(key, &in[0], &out); });
}

// The alpha map.

int VqnCKAlphaMap::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  float value;
  // The bounds are read as upper, then lower, and scaled by 255, so 0.5 is stored as 127.5. If
  // lower is missing the call fails, but upper has already been replaced.
  for (float* field : {&upper, &lower}) {
    const char* name = field == &upper ? "upper" : "lower";
    if (!param.isObject() || !ReadFloat(param[name], value)) {
      VQN_LOGE("vqn.VqnCKAlphaMap", "layer_param needs %s", name);
      return VQN_ERR_MODEL_PARAM;
    }
    *field = value * 255.0f;
  }
  return VQN_OK;
}

int VqnCKAlphaMap::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) {
    VQN_LOGE("vqn.VqnCKAlphaMap", "want 2 parameters, get %d", static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  // The line form has the same order, upper before lower, and the same scaling. Here strtof turns
  // text without a number into 0 instead of reporting an error.
  for (float* field : {&upper, &lower}) {
    *field = std::strtof(tokens.front().c_str(), nullptr) * 255.0f;
    tokens.pop_front();
  }
  return VQN_OK;
}

int VqnCKAlphaMap::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                           VqnTensorList& outputs) {
  return RunImageLayer(*this, "vqn.VqnCKAlphaMap", resource, prepare_only, inputs, outputs, kAnyRule,
                       [this](auto& in, auto& out) {
                         // The kernel takes lower before upper, the reverse of the loading order.
                         // Both are floats, so the compiler would not notice a swap.
                         chroma_key::CKAlphaMapKernel<chroma_key::ScalarKey, false>(lower, upper, in[0], out);
                       });
}

int VqnCKAlphaMap::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnCKAlphaMapAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCKAlphaMap::Forward(resource, prepare_only, inputs, outputs);
  return RunImageLayer(*this, "vqn.VqnCKAlphaMapAVX", resource, prepare_only, inputs, outputs, kAnyRule,
                       [this](auto& in, auto& out) { CKAlphaMapAVX(lower, upper, &in[0], &out); });
}

// Entry i holds the cosine of (i - 360) times kDegree, so entry 360 is cos 0 = 1 and smaller
// indices stand for negative angles. The table is filled once per layer object, and Forward only
// passes it on, so the kernel's lookups must use the same offset of 360.
VqnCKUVDistanceAVX::VqnCKUVDistanceAVX() : cosines_(chroma_key::kCosineEntries) {
  for (int i = 0; i < chroma_key::kCosineEntries; ++i)
    cosines_[i] = std::cos(static_cast<float>(i - 360) * chroma_key::kDegree);
}

int VqnCKUVDistanceAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCKUVDistance::Forward(resource, prepare_only, inputs, outputs);
  return RunImageLayer(*this, kDistanceAvxTag, resource, prepare_only, inputs, outputs, kRgbRule,
                       [this](auto& in, auto& out) { CKUVDistanceAVX(cosines_.data(), key, &in[0], &out); });
}

// The ramp settings.

int VqnCKRampSettings::Set(float& field, float value, const char* message) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused as well.
  // 0 is refused and 1 accepted, and a refused value leaves the field as it was.
  if (!(value > 0.0f && value <= 1.0f)) {
    VQN_LOGE(ramp_tag(), "%s", message);
    return VQN_ERR_INVALID_PARAM;
  }
  field = value;
  return VQN_OK;
}

int VqnCKRampSettings::set_similarity(float value) {
  return Set(similarity, value, "similarity must be a float in (0, 1]");
}
int VqnCKRampSettings::set_smoothness(float value) {
  return Set(smoothness, value, "smoothness must be a float in (0, 1]");
}
int VqnCKRampSettings::set_spill(float value) { return Set(spill, value, "spill must be a float in (0, 1]"); }

namespace {

// Ties a JSON member name to the setter that checks and stores its value, so the three loaders
// below share one list.
struct RampKey {
  const char* name;
  int (VqnCKRampSettings::*set)(float);
};
// The order matters beyond the JSON names: LoadRampTokens assigns tokens by position, so moving a
// row would change how existing parameter lines are read.
constexpr RampKey kRampKeys[] = {{"similarity", &VqnCKRampSettings::set_similarity},
                                 {"smoothness", &VqnCKRampSettings::set_smoothness},
                                 {"spill", &VqnCKRampSettings::set_spill}};

}  // namespace

// All three settings are required, and each goes through its setter for the range check. They are
// stored one by one, so with similarity 0.4 and smoothness 0 the call fails with similarity
// already set to 0.4.
int VqnCKRampSettings::LoadRamp(const Json::Value& param) {
  for (const auto& ramp : kRampKeys) {
    float value;
    if (!param.isObject() || !ReadFloat(param[ramp.name], value)) {
      VQN_LOGE(ramp_tag(), "layer_param needs %s", ramp.name);
      return VQN_ERR_MODEL_PARAM;
    }
    int ret = (this->*ramp.set)(value);
    if (ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

int VqnCKRampSettings::LoadRampTokens(VqnTokenList& tokens) {
  // The full count is required although only the first three tokens are taken; the other seven are
  // left in the list.
  if (tokens.size() != kLineTokens) {
    VQN_LOGE(ramp_tag(), "want %d parameters, get %d", static_cast<int>(kLineTokens), static_cast<int>(tokens.size()));
    return VQN_ERR_MODEL_PARAM;
  }
  for (const auto& ramp : kRampKeys) {
    // Text without a number becomes 0, which the setter then refuses, so such a token ends in an
    // error rather than a silent default.
    float value = std::strtof(tokens.front().c_str(), nullptr);
    tokens.pop_front();
    int ret = (this->*ramp.set)(value);
    if (ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

int VqnCKRampSettings::ConfigRamp(const char* text) {
  Json::Value root;
  if (!ParseConfig(ramp_tag(), text, root)) return VQN_ERR_MODEL_PARAM;
  for (const auto& ramp : kRampKeys) {
    // An absent setting keeps its present value, so {"spill": 0.5} changes the spill alone. This
    // differs from the key layer's Config, where an absent weight is reset.
    if (!root.isMember(ramp.name)) continue;
    float value;
    if (!ReadFloat(root[ramp.name], value)) {
      VQN_LOGE(ramp_tag(), "%s must be a number", ramp.name);
      return VQN_ERR_MODEL_PARAM;
    }
    // Settings take effect as they are read: with similarity 0.3 and smoothness 2 the call returns
    // an error, yet the new similarity stays.
    int ret = (this->*ramp.set)(value);
    if (ret != VQN_OK) return ret;
  }
  return VQN_OK;
}

// The alpha adjustment.

int VqnCKAlphaAdjust::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  // An error from the base class is returned unchanged, and the ramp settings are not touched in
  // that case.
  return ret != VQN_OK ? ret : LoadRamp(layer["layer_param"]);
}

int VqnCKAlphaAdjust::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  // The base class handles the list first, so the count that LoadRampTokens checks is that of the
  // tokens it leaves behind.
  return ret != VQN_OK ? ret : LoadRampTokens(tokens);
}

int VqnCKAlphaAdjust::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  OneChannel(dimension, inputs, 1);
  return VQN_OK;
}

int VqnCKAlphaAdjust::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  return RunImageLayer(
      *this, ramp_tag(), resource, prepare_only, inputs, outputs, kMapRule, [this](auto& in, auto& out) {
        // Only similarity and smoothness reach this kernel. The spill is still required and
        // range-checked on loading, because the ramp loaders are shared with the colour
        // adjustment.
        chroma_key::CKAlphaAdjustKernel<chroma_key::ScalarKey, false>(similarity, smoothness, in[0], out);
      });
}

int VqnCKAlphaAdjust::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnCKAlphaAdjustAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCKAlphaAdjust::Forward(resource, prepare_only, inputs, outputs);
  // The AVX kernels take pointers to the buffers, whereas the scalar templates take references;
  // the settings are passed in the same order.
  return RunImageLayer(*this, kAlphaAvxTag, resource, prepare_only, inputs, outputs, kMapRule,
                       [this](auto& in, auto& out) { CKAlphaAdjustAVX(similarity, smoothness, &in[0], &out); });
}

// The colour adjustment.

int VqnCKColorAdjust::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  return ret != VQN_OK ? ret : LoadRamp(layer["layer_param"]);
}

int VqnCKColorAdjust::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  return ret != VQN_OK ? ret : LoadRampTokens(tokens);
}

int VqnCKColorAdjust::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  // Batch, height and width come from the image in input 0, and the output has four channels where
  // that image has three.
  OneChannel(dimension, inputs, 4);
  return VQN_OK;
}

int VqnCKColorAdjust::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                              VqnTensorList& outputs) {
  return RunImageLayer(
      *this, ramp_tag(), resource, prepare_only, inputs, outputs, kColourRule, [this](auto& in, auto& out) {
        // The map, in[1], goes before the image, in[0]. This is the reverse of the input order
        // that kColourRule checks, and the AVX call keeps it too.
        chroma_key::CKColorAdjustKernel<chroma_key::ScalarKey, false>(similarity, smoothness, spill, in[1], in[0], out);
      });
}

int VqnCKColorAdjust::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnCKColorAdjustAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                                 VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnCKColorAdjust::Forward(resource, prepare_only, inputs, outputs);
  return RunImageLayer(
      *this, kColourAvxTag, resource, prepare_only, inputs, outputs, kColourRule,
      [this](auto& in, auto& out) { CKColorAdjustAVX(similarity, smoothness, spill, &in[1], &in[0], &out); });
}

}  // namespace vqn
