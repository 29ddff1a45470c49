#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "compute/vqn/data/proxy.h"

// The temporal denoise filters of the luma plane. Each frame is first smoothed by a fixed 5-point stencil; then every
// pixel runs a recursive filter that blends the smoothed value, the raw value and the pixel's previous output with a
// gain that follows the frame-to-frame change of the smoothed value: static areas average over time, moving ones
// follow the current frame. The first generation forms the gain from an accumulated variance; the second from a
// motion term scaled by a strength that a noise detector adapts, with a clamp that hands moving pixels to the current
// frame. One implementation belongs to one run-time resource, so its state sees only the frames of one thread.
namespace vqn {

class VqnBlurProcessing;
class VqnRTResource;

class VqnVideoDenoiseImpl {
 public:
  virtual ~VqnVideoDenoiseImpl();

  // Sizes and zeroes the state (so a second call restarts the filter) and makes the blur component. 2 for a size
  // below 1 × 1, else 0 or the blur component's code.
  virtual int Initialize(const std::shared_ptr<VqnRTResource>& resource, int width, int height, int blur_level);
  // Filters the first width × height bytes of the frame in place.
  virtual int DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame);
  virtual std::shared_ptr<VqnBlurProcessing> CreateBlurProcessing();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::shared_ptr<VqnBlurProcessing>& blur_filter() const { return blur_filter_; }

 protected:
  friend struct VqnVideoDenoiseImplAVXProxy;

  std::vector<float> estimate_;     // X: each pixel's previous output, unclamped
  std::vector<float> gain_;         // K of the previous frame
  std::vector<float> prev_smooth_;  // the previous frame's smoothed value
  std::vector<float> noise_acc_;    // R, at least 1 after the first frame
  std::vector<float> variance_;     // P carried to the next frame
  std::vector<uint8_t> smoothed_;   // the current frame after the 5-point stencil
  int height_ = 0;
  int width_ = 0;
  int blur_level_ = 1;
  std::shared_ptr<VqnBlurProcessing> blur_filter_;
};

// Eight pixels at a time where the processor has AVX2; the plain filter otherwise. The groups divide where the plain
// pass multiplies by a reciprocal, so output bytes may differ by one from the plain filter's.
class VqnVideoDenoiseImplAVX : public VqnVideoDenoiseImpl {
 public:
  int DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) override;
  // The AVX2 path without the processor check.
  int DenoiseProcess_avx(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame);
};

// A view of a first-generation implementation's state for one AVX2 frame pass; owns nothing.
struct VqnVideoDenoiseImplAVXProxy {
  explicit VqnVideoDenoiseImplAVXProxy(VqnVideoDenoiseImpl& impl);
  int DenoiseProcess_avx(uint8_t* frame);

  VqnVectorProxyTpl<float> estimate, gain, prev_smooth, noise_acc, variance;
  VqnVectorProxyTpl<uint8_t> smoothed;
  int height;
  int width;
  int blur_level;
};

class VqnVideoDenoiseImpl_V2 : public VqnVideoDenoiseImpl {
 public:
  // Sizes and zeroes the frame state; the detector keeps its progress.
  int Initialize(const std::shared_ptr<VqnRTResource>& resource, int width, int height, int blur_level) override;
  int DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) override;
  // Advances the detector by one frame and moves the strength toward the measured noise; the frame pass calls it
  // first.
  virtual void NoiseDetector(const uint8_t* frame);

  float strength() const { return strength_; }
  float noise_level() const { return noise_level_; }

 protected:
  friend struct VqnVideoDenoiseImplAVXProxy_V2;

  // The sample grid: every fourth pixel of every fourth row of the upper third.
  std::vector<float> samples_;
  int collecting_ = 0;
  int frame_count_ = 0;
  float noise_total_ = 0.0f;
  float period_mean_ = 0.0f;
  int period_frames_ = 30;
  std::vector<float> history_;  // the means of the last periods, newest first
  int periods_done_ = 0;
  float noise_level_ = 0.0f;
  int idle_count_ = 0;
  int idle_periods_ = 1;
  float target_strength_ = 0.1f;
  float strength_ = 0.1f;  // α of the frame pass
  int weight_total_ = 0;
  float strength_step_ = 0.002f;
  float level_slope_ = 1.7f;
  float level_offset_ = 8.3f;
  float level_threshold_ = 1.0f;
  float diff_limit_ = 400.0f;  // squared differences from here on do not count
  int history_len_ = 5;
};

class VqnVideoDenoiseImplAVX_V2 : public VqnVideoDenoiseImpl_V2 {
 public:
  int DenoiseProcess(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame) override;
  int DenoiseProcess_avx(const std::shared_ptr<VqnRTResource>& resource, uint8_t* frame);
};

struct VqnVideoDenoiseImplAVXProxy_V2 {
  explicit VqnVideoDenoiseImplAVXProxy_V2(VqnVideoDenoiseImpl_V2& impl);
  int DenoiseProcess_avx(uint8_t* frame);
  void NoiseDetector(const uint8_t* frame) { impl->NoiseDetector(frame); }

  VqnVectorProxyTpl<float> estimate, gain, prev_smooth, noise_acc;
  VqnVectorProxyTpl<uint8_t> smoothed;
  int height;
  int width;
  float* strength;
  VqnVideoDenoiseImpl_V2* impl;
};

// 32-bit integers stored most significant byte first.
void GetInt(int& value, const uint8_t* bytes);
void SetInt(uint8_t* bytes, int value);

}  // namespace vqn
