#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "compute/vqn/data/proxy.h"
#include "compute/vqn/layer/vqn_layer.h"
#include "compute/vqn/layers/spectrogram/transforms.h"

// "Spectrogram": the samples of each item (row 0 of its first plane) cut into segments of `nperseg` samples, one every
// `hop` ("noverlap" in the description), each multiplied by the model's window and transformed; output plane t holds
// segment t's ln((1 + |X_k|)²) for the nperseg / 2 + 1 bins, |X| taken with 0.00001 under the root after scaling by
// the window's normalisation. Nothing is carried from call to call. Every run-time resource gets its own transform
// plan and scratch, made on its first call.
namespace vqn {

class VqnSpectrogram : public VqnLayer {
 public:
  int LoadParamJson(const Json::Value& layer, bool names_given) override;
  int LoadParam(VqnTokenList& tokens, bool names_given) override;
  // The nperseg window coefficients.
  int LoadBin(std::istream& stream) override;
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
  int Clear() override;
  bool support_inplace() override { return false; }
  int GetOutputblobDimension(int32_t index, VqnBlobDimension_& dimension, const VqnTensorList& inputs) override;

  int32_t nperseg = 0;
  int32_t hop = 0;
  float norm_root = 0;   // 1 / √norm_inv
  float norm_sq = 0;     // norm_root²
  float window_sum = 0;  // S
  float norm_inv = 0;    // 1 / (S² + 0.00001)
  std::vector<float> window;

  // A resource's plan and scratch: the windowed segment and its packed transform.
  struct Scratch {
    std::weak_ptr<VqnRTResource> resource;
    KftPlan plan;
    std::vector<float> frame;
    std::vector<float> spectrum;
  };

 protected:
  using Kernel = int (*)(const VqnSpectrogram& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out,
                         Scratch& scratch);
  int Run(const char* tag, Kernel kernel, const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
          VqnTensorList& outputs);
  int SetSizes(long segment, long step);
  Scratch& ScratchFor(const VqnResourcePtr& resource);

 private:
  std::mutex scratch_mutex_;
  std::map<const VqnRTResource*, Scratch> scratch_;
};

class VqnSpectrogramAVX : public VqnSpectrogram {
 public:
  int Forward(const VqnResourcePtr& resource, bool prepare_only, VqnTensorList& inputs,
              VqnTensorList& outputs) override;
};

// The AVX2 kernel.
class VqnSpectrogramAVXImpl {
 public:
  static int Forward_avx(const VqnSpectrogram& layer, const VqnBuffFp32Proxy& in, const VqnBuffFp32Proxy& out,
                         VqnSpectrogram::Scratch& scratch);
};

VqnLayerPtr create_VqnSpectrogram();
VqnLayerPtr create_VqnSpectrogramAVX();

}  // namespace vqn
