#pragma once

#include <fstream>

#include "rtc/video/chain/bindable.h"

namespace mistra::video {

// A stage for debugging: appends encoded frames and packed pictures to a file in the user's documents folder.
class VykCVideoDumper final : public VykCVideoBindableObject {
 public:
  // A resource of the bundle; empty when it cannot be read.
  static CopyOnWriteBuffer dataFromFile(const std::string& name);

  explicit VykCVideoDumper(const std::string& file_name);

  void processVideoFrame(FrameRef frame, FrameCompletion complete) override;

 private:
  void writeBytes(ByteSpan bytes);

  std::ofstream file_;
};

}  // namespace mistra::video
