#pragma once

#include <cstdint>
#include <vector>

#include "platform/rtp/rtp_packet.h"

// Media for the receive tests, packetized here independently of the receiver: frames of NAL units cut into H.264
// packets (single NAL units, STAP-A, FU-A), ADTS audio, and FlexFEC repair packets over a run of packets.
namespace rtp_test {

using Bytes = std::vector<uint8_t>;

struct TestFrame {
  std::vector<Bytes> nal_units;
  bool key = false;
  uint32_t timestamp = 0;

  Bytes AnnexB() const {
    Bytes out;
    for (const Bytes& unit : nal_units) {
      out.insert(out.end(), {0, 0, 0, 1});
      out.insert(out.end(), unit.begin(), unit.end());
    }
    return out;
  }
};

inline Bytes Nal(uint8_t header, size_t size, uint8_t seed) {
  Bytes unit(size);
  unit[0] = header;
  for (size_t i = 1; i < size; ++i) unit[i] = static_cast<uint8_t>(seed + i * 7 + 1) | 1;  // Never a start code.
  return unit;
}

// A group of pictures: SPS, PPS and a large IDR first, then P frames of a few slices.
inline std::vector<TestFrame> Gop(uint32_t first_timestamp, int frames, uint8_t seed) {
  std::vector<TestFrame> gop;
  for (int i = 0; i < frames; ++i) {
    TestFrame frame;
    frame.timestamp = first_timestamp + 3000 * i;
    frame.key = i == 0;
    if (frame.key) {
      frame.nal_units = {Nal(0x67, 12, seed), Nal(0x68, 5, seed), Nal(0x65, 4000, seed)};
    } else {
      frame.nal_units = {Nal(0x41, 300 + 50 * (i % 5), uint8_t(seed + i)), Nal(0x41, 1700, uint8_t(seed + 2 * i))};
    }
    gop.push_back(frame);
  }
  return gop;
}

Bytes RtpHeader(uint8_t payload_type, bool marker, uint16_t sequence, uint32_t timestamp, uint32_t ssrc);

class H264Packetizer {
 public:
  static constexpr size_t kMaxPayload = 1100;

  H264Packetizer(uint32_t ssrc, uint8_t payload_type) : ssrc_(ssrc), payload_type_(payload_type) {}

  std::vector<Bytes> Packetize(const TestFrame& frame);
  uint16_t next_sequence() const { return sequence_; }
  void set_sequence(uint16_t sequence) { sequence_ = sequence; }

 private:
  Bytes Packet(bool marker, uint32_t timestamp, const Bytes& payload) {
    Bytes packet = RtpHeader(payload_type_, marker, sequence_++, timestamp, ssrc_);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
  }

  uint32_t ssrc_;
  uint8_t payload_type_;
  uint16_t sequence_ = 65500;  // Wraps soon.
};

// HEVC frames: VPS, SPS, PPS and an IDR picture first, then trailing pictures; cut into single NAL units, APs and FUs.
std::vector<TestFrame> HevcGop(uint32_t first_timestamp, int frames, uint8_t seed);
std::vector<Bytes> PacketizeHevc(const TestFrame& frame, uint32_t ssrc, uint8_t payload_type, uint16_t& sequence);

// One repair packet over the media packets, in the flexible-mask form of FlexFEC draft 03.
Bytes FlexfecPacket(const std::vector<Bytes>& media, uint32_t fec_ssrc, uint32_t media_ssrc, uint8_t payload_type,
                    uint16_t sequence);

Bytes AdtsFrame(int object_type, int frequency_index, int channels, size_t payload_size, uint8_t seed);

inline platform::rtp::RtpPacket Parsed(const Bytes& bytes) { return *platform::rtp::RtpPacket::Parse(bytes); }

}  // namespace rtp_test
