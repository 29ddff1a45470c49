#pragma once

#include <memory>
#include <vector>

#include "rtc/wavo/local_channel.h"

namespace mistra::wavo {

// The frames, from the last key frame on, that were encoded before their channel existed. One thread at a time.
class FrameStash {
 public:
  // False when too much has piled up. All is then dropped, and only a key frame is worth keeping next.
  bool Add(std::unique_ptr<video::VideoFrame> frame);
  void SendTo(::wavo::LocalChannel& channel);
  void Clear() { frames_.clear(); }

 private:
  std::vector<std::unique_ptr<video::VideoFrame>> frames_;
};

}  // namespace mistra::wavo
