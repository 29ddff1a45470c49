/*
 * Classifies each frame as dark or bright from a coarse sample mean, and changes the reported
 * state through two candidate flags, so one odd frame does not flip a settled scene. The flags
 * persist between calls, so frames should come in order, with Init before a new sequence.
 */
#include "compute/vqn/image/lowlight/detect_low_light.h"

#include "compute/vqn/base/log.h"

namespace vqn {
namespace {

constexpr uint32_t kGrid = 5;
// Once a dark frame was seen, the next counts as dark up to this much above the threshold.
constexpr uint32_t kDarkMargin = 25;

}  // namespace

int VqnDetectLowLight::Init() {
  low_light_ = 0;
  dark_candidate_ = false;
  bright_candidate_ = false;
  return 0;
}

int VqnDetectLowLight::DetectLowLightProcessing(const uint8_t* plane, uint32_t width, uint32_t height,
                                                uint32_t threshold, uint32_t* mean) {
  if (!plane || width == 0 || height == 0) {
    VQN_LOGE("vqn.VqnDetectLowLight", "ERROR: the source is not exist or width & height is less than 0");
    return 0;
  }
  // For 640 × 480 the steps are 128 and 96. A side below 5 gives a step of 0, which samples its
  // first row or column repeatedly.
  const uint32_t column_step = width / kGrid;
  const uint32_t row_step = height / kGrid;
  uint32_t sum = 0;
  for (uint32_t r = 0; r < kGrid; ++r)
    for (uint32_t c = 0; c < kGrid; ++c) sum += plane[static_cast<size_t>(r * row_step) * width + c * column_step];
  const uint32_t grid_mean = sum / (kGrid * kGrid);
  if (mean) *mean = grid_mean;
  // With a threshold of 60, means of 50 and then 70 turn the scene dark, since the second is
  // compared with 85.
  const uint32_t limit = dark_candidate_ ? threshold + kDarkMargin : threshold;
  if (grid_mean < limit) {
    if (dark_candidate_) {
      bright_candidate_ = false;
      low_light_ = 1;
    } else {
      // bright_candidate_ is left set, so in a settled bright scene one bright frame withdraws
      // this candidate.
      dark_candidate_ = true;
    }
  } else {
    bool was_bright = bright_candidate_;
    bright_candidate_ = true;
    if (was_bright) {
      dark_candidate_ = false;
      low_light_ = 0;
    }
  }
  return low_light_;
}

}  // namespace vqn
