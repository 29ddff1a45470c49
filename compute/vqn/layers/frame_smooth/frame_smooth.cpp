/*
 * Turns successive single-channel frames into a weighted sum of the latest ones. The parameters
 * set the length of the history; each Forward enters Run, which checks both inputs, fetches the
 * weights and lets the image helper's callback store the frame and sum those kept. The plain and
 * AVX classes differ only in the tag and kernel they give to Run. Since storing a frame changes
 * the history, each frame should be passed once, in video order.
 */
#include "compute/vqn/layers/frame_smooth/frame_smooth.h"

#include <cstdlib>
#include <vector>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layers/common/image_layer.h"

namespace vqn {

VqnLayerPtr create_VqnFrameSmooth() { return CreateLayer<VqnFrameSmooth>(); }
VqnLayerPtr create_VqnFrameSmoothAVX() { return CreateLayer<VqnFrameSmoothAVX>(); }

std::span<const VqnLayerRow> FrameSmoothRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnFrameSmooth, {"FrameSmooth"}},
      {VQNRUNNINGMODE_AVX, create_VqnFrameSmoothAVX, {"FrameSmooth"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnFrameSmooth";
constexpr const char* kAvxTag = "vqn.VqnFrameSmoothAVX";
// Bounds the history, which holds frame_len whole planes: 4096 frames of 512×512 floats already
// take 4 GiB.
constexpr int32_t kMaxFrames = 4096;

const VqnChannelRule<1> kRule{{1}, {"input must has 1 channel get %d"}};

}  // namespace

void FrameSmoothSum(const float* const* frames, int count, const float* weights, const VqnBuffFp32Proxy& out) {
  for (int32_t y = 0; y < out.h; ++y) {
    // Stored frames are dense, so their row offset is y · W, while the output row may be padded
    // and uses its stride.
    const int64_t base = int64_t{y} * out.w;
    float* to = out.data + y * out.row_stride;
    for (int32_t x = 0; x < out.w; ++x) {
      float sum = 0.0f;
      for (int k = 0; k < count; ++k) sum += frames[k][base + x] * weights[k];
      to[x] = sum;
    }
  }
}

int VqnFrameSmooth::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["frame_len"].isUInt()) return VQN_ERR_MODEL_PARAM;
  // Zero must be refused because the history takes its slot index modulo frame_len.
  if (param["frame_len"].asUInt() < 1 || param["frame_len"].asUInt() > kMaxFrames) {
    VQN_LOGE(kTag, "frame_len must be 1 to %d", kMaxFrames);
    return VQN_ERR_MODEL_PARAM;
  }
  history.Reset(static_cast<int32_t>(param["frame_len"].asUInt()));
  return VQN_OK;
}

int VqnFrameSmooth::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) return VQN_ERR_MODEL_PARAM;
  double value = std::strtod(tokens.front().c_str(), nullptr);
  tokens.pop_front();
  tokens.pop_front();  // not read
  // The cast below drops the fraction, so 4096.5 still counts as 4096 and the bound is below 4097.
  // The negated test also refuses NaN.
  if (!(value >= 1 && value < kMaxFrames + 1)) {
    VQN_LOGE(kTag, "frame_len must be 1 to %d", kMaxFrames);
    return VQN_ERR_MODEL_PARAM;
  }
  history.Reset(static_cast<int32_t>(value));
  return VQN_OK;
}

int VqnFrameSmooth::GetOutputblobDimension(int32_t, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  dimension = {inputs[0]->n, inputs[0]->c, inputs[0]->h, inputs[0]->w};
  return VQN_OK;
}

int VqnFrameSmooth::ClearCalcCache() {
  // Resetting to the current length drops the frames but keeps the parameter; the next Store finds
  // no frames and allocates them again.
  history.Reset(history.frame_len);
  return VqnLayer::ClearCalcCache();
}

int VqnFrameSmooth::ForwardInplace(const VqnResourcePtr&, bool, VqnTensorList&) { return VQN_ERR_NOT_SUPPORTED; }

// The template body is visible only in this unit, which is enough because both Forward methods
// that instantiate it are here.
template <typename Kernel>
int VqnFrameSmooth::Run(const char* tag, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                        VqnTensorList& outputs, Kernel&& kernel) {
  if (inputs.size() < 2 || !inputs[0] || !inputs[1]) {
    VQN_LOGE(tag, "want the frame and the weights");
    return VQN_ERR_INVALID_PARAM;
  }
  if (inputs[0]->n != 1 && !prepare_only) {
    VQN_LOGE(tag, "input batch must be 1 get %d", inputs[0]->n);
    return VQN_ERR_NOT_SUPPORTED;
  }
  // A full history uses frame_len weights, so fewer would be read past the end. Extra ones are
  // ignored: with frame_len 3, a 1×1×2×2 tensor passes and its fourth value has no effect.
  if (!prepare_only && int64_t{inputs[1]->n} * inputs[1]->c * inputs[1]->h * inputs[1]->w < history.frame_len) {
    VQN_LOGE(tag, "want %d weights", history.frame_len);
    return VQN_ERR_INVALID_PARAM;
  }
  std::shared_ptr<VqnBuff> weights_buffer;
  if (!prepare_only) {
    int ret = inputs[1]->GenerateData(resource, VQN_FP32_NCHW, true);
    if (ret == VQN_OK) ret = inputs[1]->GetDataBuff2Read(VQN_FP32_NCHW, weights_buffer);
    if (ret != VQN_OK) {
      VQN_LOGE(tag, "get data buff to read failed");
      return ret;
    }
  }
  // Only the frame goes to the image helper; the weights reach the callback through the captured
  // buffer.
  VqnTensorList frame{inputs[0]};
  return RunImageLayer(*this, tag, resource, prepare_only, frame, outputs, kRule, [&](auto& in, auto& out) {
    VqnBuffFp32Proxy weights;
    VqnDataStructProxyInitLogic::InitVqnBuffFp32Proxy(static_cast<VqnBuffFp32*>(weights_buffer.get()), &weights);
    // The weights in element order across the padded rows.
    std::vector<float> w;
    for (int32_t i = 0; i < weights.n; ++i)
      for (int32_t k = 0; k < weights.c; ++k)
        for (int32_t y = 0; y < weights.h; ++y)
          for (int32_t x = 0; x < weights.w; ++x)
            w.push_back(weights.data[i * weights.batch_stride + k * weights.plane_stride + y * weights.row_stride + x]);
    // Storing comes first because it updates `filled` and may reallocate the frames the pointers
    // below refer to. With frame_len 3, the second call has filled = 2: Frame(0) is slot 0 with
    // w[0], Frame(1) the new frame in slot 1 with w[1], and w[2] is unused.
    history.Store(in[0], 1.0f);
    std::vector<const float*> frames(history.filled);
    for (int32_t k = 0; k < history.filled; ++k) frames[k] = history.Frame(k);
    kernel(frames.data(), history.filled, w.data(), out);
  });
}

int VqnFrameSmooth::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  return Run(kTag, resource, prepare_only, inputs, outputs, FrameSmoothSum);
}

int VqnFrameSmoothAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnFrameSmooth::Forward(resource, prepare_only, inputs, outputs);
  return Run(kAvxTag, resource, prepare_only, inputs, outputs, FrameSmoothAVX);
}

}  // namespace vqn
