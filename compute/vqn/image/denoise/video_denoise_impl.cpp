/*
 * Filters the luma plane over time in two generations, each with a plain path and an AVX2 path
 * chosen per frame by a processor check. A frame is smoothed into a side plane, then a recursive
 * pass combines that plane with state from earlier frames and rewrites the frame. Initialize has
 * to come first, since it sizes the planes the passes index. The second generation also measures
 * noise on each raw frame and steers its filter strength by it.
 */
#include "compute/vqn/image/denoise/video_denoise_impl.h"

#include <algorithm>

#include "compute/vqn/api/vqn_types.h"
#include "compute/vqn/base/dev_info.h"
#include "compute/vqn/base/log.h"
#include "compute/vqn/image/denoise/blur_processing.h"
#include "compute/vqn/image/denoise/denoise_pass.h"

namespace vqn {
namespace {

constexpr const char* kTag = "vqn.VqnVideoDenoiseImpl";

// Uses assign, not resize, so that old values are cleared even when the size is unchanged.
void Resize(size_t size, std::vector<float>& plane) { plane.assign(size, 0.0f); }

void SmoothPlane(const uint8_t* f, uint8_t* smoothed, int width, int height) {
  denoise::CopyBorders(f, smoothed, width, height);
  for (int y = 1; y < height - 1; ++y) denoise::SmoothRowPart(f, smoothed, width, y, 1, width - 1);
}

}  // namespace

VqnVideoDenoiseImpl::~VqnVideoDenoiseImpl() = default;

int VqnVideoDenoiseImpl::Initialize(const std::shared_ptr<VqnRTResource>&, int width, int height, int blur_level) {
  if (width < 1 || height < 1) {
    VQN_LOGE(kTag, "invalid frame size %dx%d", width, height);
    return VQN_ERR_INVALID_PARAM;
  }
  width_ = width;
  height_ = height;
  blur_level_ = blur_level;
  size_t size = static_cast<size_t>(width) * height;
  for (auto* plane : {&estimate_, &gain_, &prev_smooth_, &noise_acc_, &variance_}) Resize(size, *plane);
  // DenoiseProcess takes a non-empty smoothed_ as the sign that the planes have been sized.
  smoothed_.assign(size, 0);
  blur_filter_ = CreateBlurProcessing();
  int ret = blur_filter_->Initialize(width, height, blur_level);
  if (ret != VQN_OK) {
    VQN_LOGE(kTag, "init blur_filter failed, ret:%d", ret);
    return ret;
  }
  return VQN_OK;
}

int VqnVideoDenoiseImpl::DenoiseProcess(const std::shared_ptr<VqnRTResource>&, uint8_t* frame) {
  if (smoothed_.empty() || !frame) return VQN_ERR_INVALID_PARAM;
  // Smoothing comes first because the filter overwrites the frame and the stencil needs raw
  // neighbours.
  SmoothPlane(frame, smoothed_.data(), width_, height_);
  denoise::DenoisePlanes planes{
      estimate_.data(), gain_.data(), prev_smooth_.data(), noise_acc_.data(), smoothed_.data(), width_, height_};
  denoise::FilterPlane<denoise::ScalarPixels>(planes, denoise::VarianceGain{variance_.data()}, frame);
  return VQN_OK;
}

std::shared_ptr<VqnBlurProcessing> VqnVideoDenoiseImpl::CreateBlurProcessing() {
  return std::make_shared<VqnBlurProcessingVECT>();
}

int VqnVideoDenoiseImplAVX::DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnVideoDenoiseImpl::DenoiseProcess(resource, frame);
  return DenoiseProcess_avx(resource, frame);
}

int VqnVideoDenoiseImplAVX::DenoiseProcess_avx(const std::shared_ptr<VqnRTResource>&, uint8_t* frame) {
  if (smoothed_.empty() || !frame) return VQN_ERR_INVALID_PARAM;
  return VqnVideoDenoiseImplAVXProxy(*this).DenoiseProcess_avx(frame);
}

// Points into the vectors' storage, so a view is valid only until they are resized; the callers
// build one per frame and drop it after the pass.
VqnVideoDenoiseImplAVXProxy::VqnVideoDenoiseImplAVXProxy(VqnVideoDenoiseImpl& impl)
    : estimate(impl.estimate_.data(), impl.estimate_.size()),
      gain(impl.gain_.data(), impl.gain_.size()),
      prev_smooth(impl.prev_smooth_.data(), impl.prev_smooth_.size()),
      noise_acc(impl.noise_acc_.data(), impl.noise_acc_.size()),
      variance(impl.variance_.data(), impl.variance_.size()),
      smoothed(impl.smoothed_.data(), impl.smoothed_.size()),
      height(impl.height_),
      width(impl.width_),
      blur_level(impl.blur_level_) {}

int VqnVideoDenoiseImpl_V2::Initialize(const std::shared_ptr<VqnRTResource>&, int width, int height, int blur_level) {
  if (width < 1 || height < 1) {
    VQN_LOGE(kTag, "invalid frame size %dx%d", width, height);
    return VQN_ERR_INVALID_PARAM;
  }
  width_ = width;
  height_ = height;
  blur_level_ = blur_level;
  size_t size = static_cast<size_t>(width) * height;
  for (auto* plane : {&estimate_, &gain_, &prev_smooth_, &noise_acc_}) Resize(size, *plane);
  smoothed_.assign(size, 0);
  samples_.resize(static_cast<size_t>(height / 4) * (width / 4));
  history_.resize(history_len_);
  weight_total_ = history_len_ * (history_len_ + 1) / 2;
  return VQN_OK;
}

int VqnVideoDenoiseImpl_V2::DenoiseProcess(const std::shared_ptr<VqnRTResource>&, uint8_t* frame) {
  if (smoothed_.empty() || !frame) return VQN_ERR_INVALID_PARAM;
  // The detector needs the raw frame, and has to run before strength_ is read below so that this
  // frame is filtered with the updated value.
  NoiseDetector(frame);
  SmoothPlane(frame, smoothed_.data(), width_, height_);
  denoise::DenoisePlanes planes{
      estimate_.data(), gain_.data(), prev_smooth_.data(), noise_acc_.data(), smoothed_.data(), width_, height_};
  denoise::FilterPlane<denoise::ScalarPixels>(planes, denoise::StrengthGain{strength_}, frame);
  return VQN_OK;
}

// Alternates between 30 idle frames and a period of 30 measured ones, whose mean squared sample
// change is folded into noise_level_. The strength adjustment at the end runs on every call, idle
// or not.
void VqnVideoDenoiseImpl_V2::NoiseDetector(const uint8_t* frame) {
  if (!collecting_) {
    if (++idle_count_ == idle_periods_ * period_frames_) collecting_ = 1;
  } else {
    int sum = 0;
    int counted = 0;
    if (height_ >= 12) {
      const int quarter_width = width_ / 4;
      for (int r = 0; r < height_ / 12; ++r)
        for (int c = 0; c < quarter_width; ++c) {
          float v = frame[16 * quarter_width * r + 4 * c];
          float& sample = samples_[quarter_width * r + c];
          int e = static_cast<int>((v - sample) * (v - sample));
          sample = v;
          // Keeps large changes, such as motion, out of the noise measure: a change of 19 gives
          // 361 and counts, one of 20 gives 400 and does not.
          if (e < diff_limit_) {
            ++counted;
            sum += e;
          }
        }
    }
    // The first frame of a period only refreshes the samples. A frame on which no sample counts measures nothing
    // and is skipped, so the period waits for frames that do.
    if (frame_count_ == 0 || counted > 0) {
      // On a period's first frame the stored samples are from before the idle stretch, so the
      // value is set to 0. It still enters the mean: 29 further frames of 10 give 290 / 30 ≈ 9.67.
      float value = frame_count_ == 0 ? 0.0f : static_cast<float>(sum) / static_cast<float>(counted);
      ++frame_count_;
      noise_total_ += value;
      period_mean_ = noise_total_ / static_cast<float>(frame_count_);
    }
    if (frame_count_ > 0 && frame_count_ % period_frames_ == 0) {
      int periods = ++periods_done_;
      // Rotating through reverse iterators shifts the means one place back and brings the oldest
      // to the front, where it is overwritten.
      std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
      history_[0] = period_mean_;
      float level = 0.0f;
      // Until five periods exist, a plain mean skips the unfilled slots. From then on newer
      // periods weigh more: 12, 9, 9, 9, 9 gives (60 + 36 + 27 + 18 + 9) / 15 = 10.
      if (periods < history_len_) {
        for (int k = 0; k < periods; ++k) level += history_[k];
        level /= static_cast<float>(periods);
      } else {
        for (int k = 0; k < history_len_; ++k) level += static_cast<float>(history_len_ - k) * history_[k];
        level /= static_cast<float>(weight_total_);
      }
      noise_level_ = level;
      idle_count_ = 0;
      collecting_ = 0;
      frame_count_ = 0;
      noise_total_ = 0.0f;
      period_mean_ = 0.0f;
    }
  }
  // At or below the threshold the strength stays as it is. Above it, more noise lowers the target:
  // level 4 gives 1 / (4 * 1.7 + 8.3) ≈ 0.066, and levels beyond about 6.9 are held at 0.05.
  if (noise_level_ > level_threshold_) {
    target_strength_ = std::clamp(1.0f / (noise_level_ * level_slope_ + level_offset_), 0.05f, 1.0f);
    // Moves one step per frame and rests once within a step of the target, so the strength does
    // not swing around it.
    if (target_strength_ - strength_ > strength_step_)
      strength_ += strength_step_;
    else if (strength_ - target_strength_ > strength_step_)
      strength_ -= strength_step_;
  }
}

int VqnVideoDenoiseImplAVX_V2::DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) {
  if (!VqnDevInfo::IsSupportAVX2(nullptr)) return VqnVideoDenoiseImpl_V2::DenoiseProcess(resource, frame);
  return DenoiseProcess_avx(resource, frame);
}

int VqnVideoDenoiseImplAVX_V2::DenoiseProcess_avx(const std::shared_ptr<VqnRTResource>&, uint8_t* frame) {
  if (smoothed_.empty() || !frame) return VQN_ERR_INVALID_PARAM;
  return VqnVideoDenoiseImplAVXProxy_V2(*this).DenoiseProcess_avx(frame);
}

// The strength is held by pointer because the detector changes it after this view is built and
// before the pass reads it; a copy would lag by a frame.
VqnVideoDenoiseImplAVXProxy_V2::VqnVideoDenoiseImplAVXProxy_V2(VqnVideoDenoiseImpl_V2& impl_)
    : estimate(impl_.estimate_.data(), impl_.estimate_.size()),
      gain(impl_.gain_.data(), impl_.gain_.size()),
      prev_smooth(impl_.prev_smooth_.data(), impl_.prev_smooth_.size()),
      noise_acc(impl_.noise_acc_.data(), impl_.noise_acc_.size()),
      smoothed(impl_.smoothed_.data(), impl_.smoothed_.size()),
      height(impl_.height_),
      width(impl_.width_),
      strength(&impl_.strength_),
      impl(&impl_) {}

// Widening to uint32_t first keeps a top byte of 128 or more from overflowing a signed shift.
// Bytes 0, 0, 1, 2 give 258.
void GetInt(int& value, const uint8_t* bytes) {
  value = static_cast<int>(static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3]);
}

void SetInt(uint8_t* bytes, int value) {
  auto bits = static_cast<uint32_t>(value);
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<uint8_t>(bits >> (24 - 8 * k));
}

}  // namespace vqn
