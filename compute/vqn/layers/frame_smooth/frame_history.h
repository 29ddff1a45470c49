#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "compute/vqn/data/proxy.h"

// The last `frame_len` frames of a single-plane map, each stored densely (W × H floats), for the layers that smooth a
// matte over successive video frames. Every stored frame is the next one of one video.
namespace vqn {

class VqnFrameHistory {
 public:
  // The write position of an empty history, so that the first frame goes to slot 0.
  void Reset(int32_t length) {
    frame_len = length;
    position = length - 1;
    filled = 0;
    frames.clear();
  }

  // Stores plane 0 of image 0 of `in`, scaled by `scale`; a frame of another size than the stored ones starts the
  // history again.
  void Store(const VqnBuffFp32Proxy& in, float scale) {
    if (in.w != width || in.h != height || frames.empty()) {
      width = in.w;
      height = in.h;
      Reset(frame_len);
      frames.assign(size_t(width) * height * frame_len, 0.0f);
    }
    if (++position == 2 * frame_len) position = frame_len;
    float* slot = Slot(uint32_t(position) % uint32_t(frame_len));
    for (int32_t y = 0; y < height; ++y) {
      const float* row = in.data + y * in.row_stride;
      std::transform(row, row + width, slot + y * width, [scale](float v) { return v * scale; });
    }
    filled = std::min(frame_len, filled + 1);
  }

  // Frame k of those in use, oldest first; frame `filled` − 1 is the newest.
  const float* Frame(int32_t k) const {
    return const_cast<VqnFrameHistory*>(this)->Slot(uint32_t(position - (filled - 1 - k)) % uint32_t(frame_len));
  }
  int64_t plane() const { return int64_t{width} * height; }

  int32_t frame_len = 0;
  int32_t position = 0;
  int32_t filled = 0;

 private:
  float* Slot(uint32_t index) { return frames.data() + size_t(index) * width * height; }

  std::vector<float> frames;
  int32_t width = 0;
  int32_t height = 0;
};

}  // namespace vqn
