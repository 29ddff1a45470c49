#pragma once

namespace wavo {

class KeyFrameRequestSender {
 public:
  virtual ~KeyFrameRequestSender() = default;
  virtual void RequestKeyFrame() = 0;
};

}  // namespace wavo
