#pragma once

#include <cstddef>
#include <cstdint>

namespace platform::rtp {

// Where a receive stream sends its RTCP, and anything else sends RTP. Both answer whether the bytes were handed on.
class Transport {
 public:
  virtual bool SendRtp(const uint8_t* data, size_t length) = 0;
  virtual bool SendRtcp(const uint8_t* data, size_t length) = 0;

 protected:
  ~Transport() = default;
};

}  // namespace platform::rtp
