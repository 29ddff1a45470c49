#pragma once

#include <cstdint>
#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/chroma_key/key_colour.h"

// The chroma-key layers, which key a coloured background out of an RGB image (planes red, green, blue, 0 to 255):
// "CKUVDistance" and "CKSUVDistance" map each pixel to its distance from the key colour (0 for the key colour
// itself, roughly up to 1), "CKAlphaMap" thresholds any map onto 0 to 255,
// "CKAlphaAdjust" turns a distance map into alpha 0 to 255 through a soft ramp, and "CKColorAdjust" pulls pixels near
// the key toward their own grey (despill) and adds the same alpha as a fourth plane. `Config` takes a JSON object at
// run time (through the engine's per-layer configuration) to change the key colour, weights or ramps between frames;
// a text that does not parse, or a value of the wrong kind, is refused with 8 and changes nothing.
// Each vector class runs its AVX2 kernel when the processor has AVX2 and the plain class's otherwise.
namespace vqn {

// What both key-distance layers share: the key colour and its weights, read from the description ("r", "g", "b")
// and changed by `Config` ("r", "g", "b", "luma_weight", "h_weight"; without all of "r", "g" and "b" it changes
// nothing). Output: one plane of input 0's extent.
class VqnCKKeyLayer : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Config(const char* text) override;
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  // 0, or 2 with the key kept.
  virtual int set_chroma_color(uint32_t r, uint32_t g, uint32_t b) = 0;

  chroma_key::KeyColour key;

 protected:
  virtual const char* tag() const = 0;
};

// The key's hue enters through the cosine of the pixel's hue difference.
class VqnCKUVDistance : public VqnCKKeyLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;

  // Y, U, V divided by 255 and the hue in degrees; 2 for a component above 255, nothing written.
  virtual int get_uv_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v, float& h);
  int set_chroma_color(uint32_t r, uint32_t g, uint32_t b) override;
  virtual float get_luma_weight() { return key.luma_weight; }
  virtual float get_neg_luma_weight() { return key.neg_luma_weight; }
  virtual float get_h_weight() { return key.h_weight; }
  virtual float get_y_value() { return key.y; }
  virtual float get_u_value() { return key.u; }
  virtual float get_v_value() { return key.v; }
  virtual float get_h_value() { return key.h; }
  virtual const float* cosine_table() { return nullptr; }

 protected:
  const char* tag() const override { return "vqn.VqnCKUVDistance"; }
};

class VqnCKUVDistanceAVX : public VqnCKUVDistance {
 public:
  VqnCKUVDistanceAVX();
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  const float* cosine_table() override { return cosines_.data(); }

 private:
  std::vector<float> cosines_;
};

// The key's hue enters as one constant, (1 − cos hue) · 0.0175, which `key.h` holds in place of the hue.
class VqnCKSUVDistance : public VqnCKKeyLayer {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;

  virtual int get_uv_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v);
  virtual int get_uvh_from_rgb(uint32_t r, uint32_t g, uint32_t b, float& y, float& u, float& v, float& h);
  int set_chroma_color(uint32_t r, uint32_t g, uint32_t b) override;

 protected:
  const char* tag() const override { return "vqn.VqnCKSUVDistance"; }
};

class VqnCKSUVDistanceAVX : public VqnCKSUVDistance {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// Every value of every plane mapped linearly from [lower, upper] onto [0, 255]; the description gives both thresholds
// as fractions of 255.
class VqnCKAlphaMap : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;

  float upper = 0.7f;
  float lower = 0.3f;
};

class VqnCKAlphaMapAVX : public VqnCKAlphaMap {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// The three ramp settings of the alpha and colour adjustments, each accepted only in (0, 1].
class VqnCKRampSettings {
 public:
  int set_similarity(float value);
  int set_smoothness(float value);
  int set_spill(float value);

  // The three keys under "layer_param", each required.
  int LoadRamp(const Json::Value& param);
  // The first three of exactly ten tokens.
  int LoadRampTokens(VqnTokenList& tokens);
  // Any of the three top-level keys, in order; the first refusal is returned and later keys are not applied.
  int ConfigRamp(const char* text);

  float similarity = 0.0f;
  float smoothness = 0.0f;
  float spill = 0.0f;  // the alpha adjustment keeps it and does not use it

 private:
  int Set(float& field, float value, const char* message);
  virtual const char* ramp_tag() const = 0;
};

class VqnCKAlphaAdjust : public VqnLayer, public VqnCKRampSettings {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Config(const char* text) override { return ConfigRamp(text); }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  float get_similarity() const { return similarity; }
  float get_smoothness() const { return smoothness; }
  float get_spill() const { return spill; }

 private:
  const char* ramp_tag() const override { return "vqn.VqnCKAlphaAdjust"; }
};

class VqnCKAlphaAdjustAVX : public VqnCKAlphaAdjust {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// Input 0 the RGB image, input 1 its distance map; output red, green, blue and alpha.
class VqnCKColorAdjust : public VqnLayer, public VqnCKRampSettings {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) override;
  int Config(const char* text) override { return ConfigRamp(text); }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

 private:
  const char* ramp_tag() const override { return "vqn.VqnCKColorAdjust"; }
};

class VqnCKColorAdjustAVX : public VqnCKColorAdjust {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// The AVX2 kernels.
void CKUVDistanceAVX(const float* table, const chroma_key::KeyColour& key, const VqnBuffFp32Proxy* in,
                     VqnBuffFp32Proxy* out);
void CKSUVDistanceAVX(const chroma_key::KeyColour& key, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
void CKAlphaMapAVX(float lower, float upper, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
void CKAlphaAdjustAVX(float similarity, float smoothness, const VqnBuffFp32Proxy* in, VqnBuffFp32Proxy* out);
void CKColorAdjustAVX(float similarity, float smoothness, float spill, const VqnBuffFp32Proxy* distance,
                      const VqnBuffFp32Proxy* rgb, VqnBuffFp32Proxy* out);

VqnLayerPtr create_VqnCKUVDistance();
VqnLayerPtr create_VqnCKUVDistanceAVX();
VqnLayerPtr create_VqnCKSUVDistance();
VqnLayerPtr create_VqnCKSUVDistanceAVX();
VqnLayerPtr create_VqnCKAlphaMap();
VqnLayerPtr create_VqnCKAlphaMapAVX();
VqnLayerPtr create_VqnCKAlphaAdjust();
VqnLayerPtr create_VqnCKAlphaAdjustAVX();
VqnLayerPtr create_VqnCKColorAdjust();
VqnLayerPtr create_VqnCKColorAdjustAVX();

}  // namespace vqn
