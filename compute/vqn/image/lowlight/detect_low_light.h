#pragma once

#include <cstdint>

// Decides frame by frame whether a scene is dark, from the mean of a 5 × 5 grid of samples, with hysteresis: the
// scene turns dark on the second dark frame in a row (the second needs only a mean below the threshold + 25) and
// bright again after two bright frames.
namespace vqn {

class VqnDetectLowLight {
 public:
  int Init();
  // 1 while the scene counts as dark, else 0. `mean` receives the grid's mean; a null plane or a zero size changes
  // nothing and gives 0.
  int DetectLowLightProcessing(const uint8_t* plane, uint32_t width, uint32_t height, uint32_t threshold,
                               uint32_t* mean);

 private:
  int low_light_ = 0;
  bool dark_candidate_ = false;
  bool bright_candidate_ = false;
};

}  // namespace vqn
