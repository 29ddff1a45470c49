/*
 * Computes a scaled and shifted power of each element with scalar code. Either loader fills the
 * three parameters, and both forward forms pass them to the same Apply, which is what keeps their
 * results equal.
 */
#include "compute/vqn/layers/power/power.h"

#include <cmath>
#include <cstdlib>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/same_shape.h"
#include "compute/vqn/layers/math/map_elements.h"

namespace vqn {

VqnLayerPtr create_VqnPower() { return CreateLayer<VqnPower>(); }

std::span<const VqnLayerRow> PowerRows() {
  // Static storage keeps the rows alive after the return, since the span only points at them.
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnPower, {"Power"}},
  };
  return kRows;
}

namespace {

constexpr float kReciprocalGuard = 3e-5f;
constexpr float kReciprocalLimit = 32767.0f;

// Each result depends on its own element alone, so input and output may be the same buffer.
int Apply(const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out, float power, float scale, float shift) {
  lanes::MapRows<lanes::Scalar>(in, out, [=]<typename M>(float x, int) {
    float base = x * scale + shift;
    // With scale 1 and shift 0, x = 1e-5 gives 32767 instead of 1e5, and x = -1e-5 gives -32767. A
    // base of -0.0 counts as positive, hence the extra test against zero. A NaN base fails the
    // comparison and goes on to pow.
    if (power == -1.0f && std::fabs(base) < kReciprocalGuard)
      return std::signbit(base) && base != 0.0f ? -kReciprocalLimit : kReciprocalLimit;
    return std::pow(base, power);
  });
  return VQN_OK;
}

}  // namespace

int VqnPower::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  for (auto [key, field] : {std::pair{"power", &power}, std::pair{"scale", &scale}, std::pair{"shift", &shift}}) {
    // A missing key reads as a null value, which is not numeric, so all three keys are required.
    if (!param[key].isNumeric()) return VQN_ERR_MODEL_PARAM;
    *field = param[key].asFloat();
  }
  return VQN_OK;
}

int VqnPower::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  // Exactly three tokens must be left after the base class has loaded its part, in the order
  // power, scale, shift.
  if (tokens.size() != 3) return VQN_ERR_MODEL_PARAM;
  power = static_cast<float>(std::strtod(tokens[0].c_str(), nullptr));
  scale = static_cast<float>(std::strtod(tokens[1].c_str(), nullptr));
  shift = static_cast<float>(std::strtod(tokens[2].c_str(), nullptr));
  tokens.clear();
  return VQN_OK;
}

int VqnPower::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                      VqnTensorList& outputs) {
  return RunSameShape(*this, "vqn.VqnPower", VQN_FP32_NCHW, resource, prepare_only, inputs, outputs,
                      [this](auto& in, auto& out) { return Apply(in, out, power, scale, shift); });
}

// The same rule as Forward: whether the runtime runs a layer in place must not change its result.
int VqnPower::ForwardInplace(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& tensors) {
  return RunSameShapeInPlace(*this, "vqn.VqnPower", VQN_FP32_NCHW, resource, prepare_only, tensors,
                             [this](auto& in, auto& out) { return Apply(in, out, power, scale, shift); });
}

}  // namespace vqn
