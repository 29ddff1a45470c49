#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVFormatContext;

namespace service::skarn {

// FFmpeg's RTP muxer for H.264 (RFC 6184, packetization mode 1), writing into memory. Its own RTCP is dropped.
class RtpMuxer {
 public:
  RtpMuxer(uint32_t ssrc, uint8_t payload_type, size_t max_packet_size, int width, int height);
  ~RtpMuxer();

  // The packets of one access unit; `timestamp` counts 90 kHz ticks.
  std::vector<std::string> Packetize(const std::string& access_unit, int64_t timestamp);

 private:
  static int Write(void* opaque, uint8_t* data, int size);

  AVFormatContext* context_ = nullptr;
  std::vector<std::string> packets_;
  bool failed_ = false;
};

}  // namespace service::skarn
