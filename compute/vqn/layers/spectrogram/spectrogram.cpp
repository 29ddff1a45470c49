/*
 * Turns blocks of samples into logarithmic magnitude spectra, one output plane per segment.
 * Loading has a fixed order: the parameters set nperseg and hop, then LoadBin sizes the window by
 * nperseg and derives the normalisation from its sum. Both Forward methods go through Run, which
 * checks the window, obtains the views and calls a scalar or AVX2 kernel with the scratch of the
 * run-time resource. A mutex guards the scratch map, but the kernel runs outside the lock.
 */
#include "compute/vqn/layers/spectrogram/spectrogram.h"

#include <cmath>
#include <cstdlib>
#include <span>

#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/data/buff.h"
#include "compute/vqn/data/tensor.h"
#include "compute/vqn/layer/layer_table.h"
#include "compute/vqn/layer/weight_reader.h"
#include "compute/vqn/layers/common/fp32_io.h"
#include "compute/vqn/layers/spectrogram/spectrogram_kernel.h"

namespace vqn {

VqnLayerPtr create_VqnSpectrogram() { return CreateLayer<VqnSpectrogram>(); }
VqnLayerPtr create_VqnSpectrogramAVX() { return CreateLayer<VqnSpectrogramAVX>(); }

std::span<const VqnLayerRow> SpectrogramRows() {
  static constexpr VqnLayerRow kRows[] = {
      {VQNRUNNINGMODE_C, create_VqnSpectrogram, {"Spectrogram"}},
      {VQNRUNNINGMODE_AVX, create_VqnSpectrogramAVX, {"Spectrogram"}},
  };
  return kRows;
}

namespace {

constexpr const char* kTag = "vqn.VqnSpectrogram";
// Longer segments than any model uses would only exhaust memory.
constexpr long kMaxSegment = 1L << 20;

int PlainKernel(const VqnSpectrogram& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out,
                VqnSpectrogram::Scratch& scratch) {
  lanes::SpectrogramKernel<lanes::Scalar>(layer, in, out, scratch);
  return VQN_OK;
}

}  // namespace

// Takes long values so that the range is checked before they are narrowed to 32 bits. The lower
// bound on step also protects the division by hop in GetOutputblobDimension.
int VqnSpectrogram::SetSizes(long segment, long step) {
  if (segment < 1 || segment > kMaxSegment || step < 1 || step > kMaxSegment) {
    VQN_LOGE(kTag, "segments of %ld samples every %ld are invalid, layer:%s", segment, step, layer_name.c_str());
    return VQN_ERR_MODEL_PARAM;
  }
  nperseg = static_cast<int32_t>(segment);
  hop = static_cast<int32_t>(step);
  return VQN_OK;
}

int VqnSpectrogram::LoadParamJson(const Json::Value& layer, bool names_given) {
  int ret = VqnLayer::LoadParamJson(layer, names_given);
  if (ret != VQN_OK) return ret;
  const Json::Value& param = layer["layer_param"];
  if (!param.isObject() || !param["nperseg"].isInt() || !param["noverlap"].isInt()) return VQN_ERR_MODEL_PARAM;
  return SetSizes(param["nperseg"].asInt(), param["noverlap"].asInt());
}

int VqnSpectrogram::LoadParam(VqnTokenList& tokens, bool names_given) {
  int ret = VqnLayer::LoadParam(tokens, names_given);
  if (ret != VQN_OK) return ret;
  if (tokens.size() != 2) return VQN_ERR_MODEL_PARAM;
  long values[2];
  for (long& value : values) {
    char* end = nullptr;
    value = std::strtol(tokens.front().c_str(), &end, 10);
    // Refuses a token without digits as well as one with trailing text, such as "128x". The end
    // pointer points into the token, so this test must come before pop_front. A number too large
    // for long is clamped by strtol and then refused by SetSizes.
    if (end == tokens.front().c_str() || *end != '\0') return VQN_ERR_MODEL_PARAM;
    tokens.pop_front();
  }
  return SetSizes(values[0], values[1]);
}

int VqnSpectrogram::LoadBin(std::istream& stream) {
  window.assign(nperseg, 0.0f);
  if (int ret = ReadWeights<float>(stream, std::span(window), kTag); ret != VQN_OK) return ret;
  float sum = 0;
  for (float w : window) sum += w;
  window_sum = sum;
  // The small constant keeps this finite when the coefficients sum to 0. A window of 0.5, 1, 0.5
  // has the sum 2, so norm_inv is just under 0.25, norm_root about 2 and norm_sq about 4.
  norm_inv = static_cast<float>(1.0 / (static_cast<double>(sum * sum) + 0.00001));
  norm_root = 1.0f / std::sqrt(norm_inv);
  norm_sq = norm_root * norm_root;
  return VQN_OK;
}

int VqnSpectrogram::Clear() {
  // The lock protects the map only. No Forward may be running, as its kernel holds a reference to
  // an entry that is destroyed here.
  std::lock_guard lock(scratch_mutex_);
  scratch_.clear();
  return VQN_OK;
}

int VqnSpectrogram::GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) {
  if (index > 0) return VQN_ERR_INTERNAL;
  if (inputs.empty() || !inputs[0]) return VQN_ERR_INVALID_PARAM;
  const VqnTensor& in = *inputs[0];
  // Samples are read from the first row of the first plane only; a block shorter than a segment has no segment.
  if (in.c != 1 || in.h != 1 || in.w < nperseg) {
    VQN_LOGE(kTag, "input %dx%dx%d is no block of samples for segments of %d, layer:%s", in.c, in.h, in.w, nperseg,
             layer_name.c_str());
    return VQN_ERR_INVALID_PARAM;
  }
  // 1000 samples with nperseg 256 and hop 128 give 744 / 128 + 1 = 6 segments of 129 bins. The
  // last segment ends at sample 896, and the remaining 104 are not used.
  dimension = {in.n, (in.w - nperseg) / hop + 1, 1, nperseg / 2 + 1};
  return VQN_OK;
}

// The reference stays valid after the lock is released, because inserting into a std::map does not
// move its other entries. Two simultaneous calls with the same resource would still share one plan
// and one frame.
VqnSpectrogram::Scratch& VqnSpectrogram::ScratchFor(const VqnResourcePtr& resource) {
  std::lock_guard lock(scratch_mutex_);
  Scratch& scratch = scratch_[resource.get()];
  // Another resource may have come to the address of one that has gone.
  if (!scratch.plan || scratch.plan->n != nperseg || scratch.resource.lock() != resource) {
    scratch.resource = resource;
    scratch.plan.reset(kiss_fft_init(nperseg));
    scratch.frame.assign(nperseg, 0.0f);
    scratch.spectrum.assign(nperseg, 0.0f);
  }
  return scratch;
}

int VqnSpectrogram::Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only,
                        VqnTensorList& inputs, VqnTensorList& outputs) {
  if (inputs.empty() || outputs.empty() || !inputs[0] || !outputs[0]) return VQN_ERR_INVALID_PARAM;
  if (window.size() != static_cast<size_t>(nperseg) || nperseg < 1) {
    VQN_LOGE(tag, "no window loaded, layer:%s", layer_name.c_str());
    return VQN_ERR_INTERNAL;
  }
  int ret = GenerateBlobData(VQN_FP32_NCHW, resource, prepare_only, inputs, outputs);
  if (ret != VQN_OK) {
    VQN_LOGE(tag, "gen data failed, layer:%s, ret:%d", layer_name.c_str(), ret);
    return ret;
  }
  // A preparing call stops before ScratchFor, so it builds no transform plan.
  if (prepare_only) return VQN_OK;
  VqnBuffFp32Proxy in_view, out_view;
  if ((ret = ReadWriteViews(tag, inputs, outputs, in_view, out_view)) != VQN_OK) return ret;
  return kernel(*this, in_view, out_view, ScratchFor(resource));
}

int VqnSpectrogram::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                            VqnTensorList& outputs) {
  return Run(kTag, PlainKernel, resource, prepare_only, inputs, outputs);
}

int VqnSpectrogramAVX::Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
                               VqnTensorList& outputs) {
  // Without AVX2 the scalar kernel does the work; both paths use the same window and scratch.
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnSpectrogram::Forward(resource, prepare_only, inputs, outputs);
  return Run("vqn.VqnSpectrogramAVX", VqnSpectrogramAVXImpl::Forward_avx, resource, prepare_only, inputs, outputs);
}

}  // namespace vqn
