/*
 * Turns each incoming frame into least-squares smoothing weights over the frames kept in
 * `history`. Either loader sets `punish` and sizes the history, which has to happen before the
 * first Forward. Forward stores the frame, builds the penalised matrix of dot products, inverts it
 * through `inv` and multiplies the result by the newest frame's unpenalised row. Because the
 * history outlives a call, the same input can give other weights on the next run, until
 * ClearCalcCache restarts it.
 */
#include "compute/vqn/layers/frame_smooth/smooth_weight.h"

#include <cstdlib>

#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/image_layer.h"

namespace vqn {

VqnLayerPtr create_VqnSmoothWeight() { return CreateLayer<VqnSmoothWeight>(); }

std::span<const VqnLayerRow> SmoothWeightRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSmoothWeight, {"SmoothWeight"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnSmoothWeight";

const VqnChannelRule<1> kRule{{1}, {"input must has 1 channel get %d"}};

}  // namespace

int VqnSmoothWeight::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["punish"].isNumeric()) return VQN_ERR_MODEL_PARAM;
  if (!param["frame_len"].isUInt() || param["frame_len"].asUInt() < 1 || param["frame_len"].asUInt() > 4096) {
    VQN_LOGE(kTag, "frame_len must be 1 to 4096");
    return VQN_ERR_MODEL_PARAM;
  }
  // Both keys are checked before either member changes, so a refused description leaves the old
  // penalty and history in place.
  punish = param["punish"].asFloat();
  history.Reset(static_cast<int32_t>(param["frame_len"].asUInt()));
  return VQN_OK;
}

int VqnSmoothWeight::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) return VQN_ERR_MODEL_PARAM;
  float value = std::strtof(tokens.front().c_str(), nullptr);
  tokens.pop_front();
  // Text that is no number reads as 0 here, which the range check below refuses.
  int length = std::atoi(tokens.front().c_str());
  tokens.pop_front();
  if (length < 1 || length > 4096) {
    VQN_LOGE(kTag, "frame_len must be 1 to 4096, get %d", length);
    return VQN_ERR_MODEL_PARAM;
  }
  punish = value;
  history.Reset(length);
  return VQN_OK;
}

int VqnSmoothWeight::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList&) {
  dimension = {1, 1, 1, history.frame_len};
  return VQN_OK;
}

int VqnSmoothWeight::ClearCalcCache() {
  history.Reset(history.frame_len);
  return VqnLayer::ClearCalcCache();
}

// The weights have another shape than the frame, so they cannot take its place in the same tensor.
int VqnSmoothWeight::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

int VqnSmoothWeight::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                             VqnTensorList& outputs) {
  if (!inputs.empty() && inputs[0] && inputs[0]->n != 1 && !prepare_only) {
    VQN_LOGE(kTag, "input batch must be 1 get %d", inputs[0]->n);
    return VQN_ERR_NOT_SUPPORTED;
  }
  return RunImageLayer(*this, kTag, resource, prepare_only, inputs, outputs, kRule, [this](auto& in, auto& out) {
    // Storing comes first, so `filled` counts the new frame and row m − 1 of the matrix belongs to
    // it.
    history.Store(in[0], 1.0f / 255.0f);
    const int m = history.filled;
    const int64_t size = history.plane();
    std::vector<float> a(size_t(m) * m), inverse(size_t(m) * m), b(m);
    // The matrix is symmetric, so each pair of frames is multiplied once and written to both
    // halves; the penalty goes on the diagonal alone.
    for (int i = 0; i < m; ++i)
      for (int k = 0; k <= i; ++k) {
        const float *fi = history.Frame(i), *fk = history.Frame(k);
        float sum = 0.0f;
        for (int64_t p = 0; p < size; ++p) sum += fk[p] * fi[p];
        if (k == i) sum += punish;
        a[i * m + k] = a[k * m + i] = sum;
      }
    // The right-hand side is the newest frame's row without the penalty, which its diagonal
    // element still carries and the next line takes off. With one kept frame of dot product 4 and
    // punish 1, a is 5, b is 4 and the weight is 4 / 5 = 0.8.
    for (int j = 0; j < m; ++j) b[j] = a[(m - 1) * m + j];
    b[m - 1] -= punish;
    inv(a.data(), inverse.data(), m);
    for (int i = 0; i < m; ++i) {
      float weight = 0.0f;
      for (int j = 0; j < m; ++j) weight += inverse[i * m + j] * b[j];
      out.data[i] = weight;
    }
  });
}

int VqnSmoothWeight::inv(const float* matrix, float* inverse, int n) {
  std::vector<float> l(size_t(n) * n), u(size_t(n) * n), l_inv(size_t(n) * n), u_inv(size_t(n) * n);
  auto at = [n](std::vector<float>& m, int r, int c) -> float& { return m[size_t(r) * n + c]; };
  for (int i = 0; i < n; ++i) {
    at(l, i, i) = 1.0f;
    at(u, 0, i) = matrix[i];
  }
  // Step j fills column j − 1 of L and then row j of U, each from values already finished. For
  // [[4, 2], [2, 3]], L(1,0) = 2 / 4 = 0.5 and U(1,1) = 3 − 0.5 · 2 = 2. The division needs a
  // nonzero pivot: a positive `punish` makes the matrix positive definite, which in exact
  // arithmetic keeps the pivots above 0.
  for (int j = 1; j < n; ++j) {
    for (int k = j; k < n; ++k) {
      float sum = 0.0f;
      for (int t = 0; t <= j - 2; ++t) sum += at(l, k, t) * at(u, t, j - 1);
      at(l, k, j - 1) = (matrix[k * n + j - 1] - sum) / at(u, j - 1, j - 1);
    }
    for (int c = j; c < n; ++c) {
      float sum = 0.0f;
      for (int t = 0; t < j; ++t) sum += at(l, j, t) * at(u, t, c);
      at(u, j, c) = matrix[j * n + c] - sum;
    }
  }
  for (int i = 0; i < n; ++i) at(l_inv, i, i) = 1.0f;
  // L has ones on its diagonal, so its inverse needs no division; row i uses the finished rows
  // above it.
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      float value = 0.0f;
      for (int k = 0; k < i; ++k) value -= at(l_inv, k, j) * at(l, i, k);
      at(l_inv, i, j) = value;
    }
  // U is inverted from the last row up, because row i needs the rows below it.
  for (int i = n - 1; i >= 0; --i)
    for (int j = n - 1; j >= i; --j) {
      if (j == i) {
        at(u_inv, i, i) = 1.0f / at(u, i, i);
        continue;
      }
      float value = 0.0f;
      for (int k = n - 1; k > i; --k) value -= at(u_inv, k, j) * at(u, i, k) / at(u, i, i);
      at(u_inv, i, j) = value;
    }
  // As the matrix is L·U, its inverse is U⁻¹·L⁻¹, in that order. In the example above, element
  // (0,0) is 0.25 · 1 + (−0.25) · (−0.5) = 0.375.
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) {
      float sum = 0.0f;
      for (int t = 0; t < n; ++t) sum += at(u_inv, j, t) * at(l_inv, t, k);
      inverse[j * n + k] = sum;
    }
  return 0;
}

}  // namespace vqn
