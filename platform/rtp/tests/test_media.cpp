/*
 * Builds the RTP packets that the receive tests feed in: H.264 and HEVC frames, FlexFEC repair
 * packets and ADTS audio frames. Both packetizers follow one plan: they first cut a frame's NAL
 * units into payloads, joining small ones and splitting large ones, then put an RtpHeader before
 * each and set the marker on the last. Sequence numbers run on from frame to frame, in a member
 * for H.264 and in the caller's variable for HEVC. FlexfecPacket works on finished packets and
 * reads their header fields back by byte offset.
 */
#include "platform/rtp/tests/test_media.h"

#include <algorithm>
#include <utility>

namespace rtp_test {

// Gives the fixed 12-byte header in network byte order: version 2, without padding, extension or
// CSRCs. The payload type must be below 128 or it would run into the marker bit; type 96 with the
// marker gives 0xE0.
Bytes RtpHeader(uint8_t payload_type, bool marker, uint16_t sequence, uint32_t timestamp, uint32_t ssrc) {
  return {0x80,
          static_cast<uint8_t>((marker ? 0x80 : 0) | payload_type),
          static_cast<uint8_t>(sequence >> 8),
          static_cast<uint8_t>(sequence),
          static_cast<uint8_t>(timestamp >> 24),
          static_cast<uint8_t>(timestamp >> 16),
          static_cast<uint8_t>(timestamp >> 8),
          static_cast<uint8_t>(timestamp),
          static_cast<uint8_t>(ssrc >> 24),
          static_cast<uint8_t>(ssrc >> 16),
          static_cast<uint8_t>(ssrc >> 8),
          static_cast<uint8_t>(ssrc)};
}

// A key frame from Gop becomes five packets: one STAP-A of 1 + (2 + 12) + (2 + 5) = 22 bytes with
// SPS and PPS, then the 4000-byte IDR as fragments with 1098, 1098, 1098 and 705 bytes of its
// body.
std::vector<Bytes> H264Packetizer::Packetize(const TestFrame& frame) {
  std::vector<Bytes> packets;
  std::vector<Bytes> payloads;
  Bytes aggregate;  // STAP-A of the small units in a row.
  auto flush = [&] {
    if (aggregate.empty()) return;
    payloads.push_back(aggregate);
    aggregate.clear();
  };
  for (const Bytes& unit : frame.nal_units) {
    if (unit.size() < 100) {
      // The aggregate takes the NRI bits of its first unit. Each unit then follows a 16-bit size,
      // even when it is the only one.
      if (aggregate.empty()) aggregate.push_back(24 | (unit[0] & 0x60));
      aggregate.push_back(static_cast<uint8_t>(unit.size() >> 8));
      aggregate.push_back(static_cast<uint8_t>(unit.size()));
      aggregate.insert(aggregate.end(), unit.begin(), unit.end());
      continue;
    }
    // The small units collected so far must leave before this larger one, or the NAL units would
    // change order.
    flush();
    if (unit.size() <= kMaxPayload) {
      payloads.push_back(unit);
      continue;
    }
    // Starts at 1 because the unit's own header byte is not sent; its bits travel in the two FU
    // bytes. For 0x65 these are 0x7C, then 0x85 on the first fragment, 0x05 in the middle and 0x45
    // on the last. A unit above kMaxPayload always gives at least two fragments, so start and end
    // never fall on the same one.
    for (size_t at = 1; at < unit.size();) {
      const size_t size = std::min(kMaxPayload - 2, unit.size() - at);
      Bytes fu = {
          static_cast<uint8_t>((unit[0] & 0xE0) | 28),
          static_cast<uint8_t>((at == 1 ? 0x80 : 0) | (at + size == unit.size() ? 0x40 : 0) | (unit[0] & 0x1F))};
      fu.insert(fu.end(), unit.begin() + static_cast<ptrdiff_t>(at), unit.begin() + static_cast<ptrdiff_t>(at + size));
      payloads.push_back(fu);
      at += size;
    }
  }
  flush();
  for (size_t i = 0; i < payloads.size(); ++i)
    packets.push_back(Packet(i + 1 == payloads.size(), frame.timestamp, payloads[i]));
  return packets;
}

// The type sits in bits 1 to 6 of the first byte, hence the shift: VPS, type 32, gives 0x40.
// Frames are 3000 ticks apart, a thirtieth of a second at 90 kHz.
std::vector<TestFrame> HevcGop(uint32_t first_timestamp, int frames, uint8_t seed) {
  auto unit = [&](int type, size_t size, uint8_t salt) {
    Bytes nal = Nal(static_cast<uint8_t>(type << 1), size, salt);
    nal[1] = 0x01;  // Layer 0, temporal id 1.
    return nal;
  };
  std::vector<TestFrame> gop;
  for (int i = 0; i < frames; ++i) {
    TestFrame frame;
    frame.timestamp = first_timestamp + 3000 * i;
    frame.key = i == 0;
    if (frame.key) {
      frame.nal_units = {unit(32, 20, seed), unit(33, 30, seed), unit(34, 8, seed), unit(19, 3000, seed)};
    } else {
      // Sizes grow past the HEVC payload limit of 1000: frame 10 has exactly 1000 bytes and stays
      // whole, frame 11 has 1010 and is fragmented.
      frame.nal_units = {unit(1, 900 + 10 * i, uint8_t(seed + i))};
    }
    gop.push_back(frame);
  }
  return gop;
}

std::vector<Bytes> PacketizeHevc(const TestFrame& frame, uint32_t ssrc, uint8_t payload_type, uint16_t& sequence) {
  constexpr size_t kMaxPayload = 1000;
  std::vector<Bytes> payloads;
  Bytes aggregate;
  for (const Bytes& unit : frame.nal_units) {
    if (unit.size() < 100) {
      if (aggregate.empty()) aggregate = {48 << 1, 0x01};
      aggregate.push_back(static_cast<uint8_t>(unit.size() >> 8));
      aggregate.push_back(static_cast<uint8_t>(unit.size()));
      aggregate.insert(aggregate.end(), unit.begin(), unit.end());
      continue;
    }
    // The exchange leaves the aggregate empty, so the next small unit begins a new one with its
    // own payload header.
    if (!aggregate.empty()) payloads.push_back(std::exchange(aggregate, {}));
    if (unit.size() <= kMaxPayload) {
      payloads.push_back(unit);
      continue;
    }
    const uint8_t type = unit[0] >> 1 & 0x3F;
    // Both header bytes are skipped, since the FU carries them in its three bytes. An IDR unit,
    // type 19 with first byte 0x26, gives 0x62 and the unit's second byte, then 0x93, 0x13 or 0x53
    // for the first, a middle or the last fragment.
    for (size_t at = 2; at < unit.size();) {
      const size_t size = std::min(kMaxPayload - 3, unit.size() - at);
      Bytes fu = {static_cast<uint8_t>((unit[0] & 0x81) | 49 << 1), unit[1],
                  static_cast<uint8_t>((at == 2 ? 0x80 : 0) | (at + size == unit.size() ? 0x40 : 0) | type)};
      fu.insert(fu.end(), unit.begin() + static_cast<ptrdiff_t>(at), unit.begin() + static_cast<ptrdiff_t>(at + size));
      payloads.push_back(fu);
      at += size;
    }
  }
  if (!aggregate.empty()) payloads.push_back(aggregate);
  std::vector<Bytes> packets;
  for (size_t i = 0; i < payloads.size(); ++i) {
    Bytes packet = RtpHeader(payload_type, i + 1 == payloads.size(), sequence++, frame.timestamp, ssrc);
    packet.insert(packet.end(), payloads[i].begin(), payloads[i].end());
    packets.push_back(packet);
  }
  return packets;
}

// XORs the packets field by field, so that XORing the result with all but one of them gives back
// the missing one. `media` must not be empty, its first packet must have the lowest sequence
// number, and the others must lie at most 14 numbers after it to fit the mask.
Bytes FlexfecPacket(const std::vector<Bytes>& media, uint32_t fec_ssrc, uint32_t media_ssrc, uint8_t payload_type,
                    uint16_t sequence) {
  uint8_t first = 0, second = 0;
  uint16_t length = 0;
  uint32_t timestamp = 0;
  Bytes payload;
  const uint16_t base = static_cast<uint16_t>(media.front()[2] << 8 | media.front()[3]);
  uint16_t mask = 0x8000;  // The k bit: the mask ends in this word.
  for (const Bytes& packet : media) {
    // The two version bits are left out, as they are the same in every packet and their place is
    // needed in the repair header.
    first ^= packet[0] & 0x3F;
    second ^= packet[1];
    length ^= static_cast<uint16_t>(packet.size() - 12);
    timestamp ^= uint32_t{packet[4]} << 24 | uint32_t{packet[5]} << 16 | uint32_t{packet[6]} << 8 | packet[7];
    // Shorter packets count as if padded with zeros; the XORed length tells how much of a
    // recovered payload is real.
    payload.resize(std::max(payload.size(), packet.size() - 12), 0);
    for (size_t i = 12; i < packet.size(); ++i) payload[i - 12] ^= packet[i];
    // The cast back to 16 bits keeps the offset right over a wrap: 0 after a base of 65535 gives
    // 1.
    const uint16_t offset = static_cast<uint16_t>((packet[2] << 8 | packet[3]) - base);
    // The base packet takes bit 14. Offsets 0, 1 and 2 together with the k bit give 0xF000.
    mask |= static_cast<uint16_t>(1u << (14 - offset));
  }
  Bytes out = RtpHeader(payload_type, false, sequence, 0, fec_ssrc);
  out.insert(out.end(), {first,
                         second,
                         static_cast<uint8_t>(length >> 8),
                         static_cast<uint8_t>(length),
                         static_cast<uint8_t>(timestamp >> 24),
                         static_cast<uint8_t>(timestamp >> 16),
                         static_cast<uint8_t>(timestamp >> 8),
                         static_cast<uint8_t>(timestamp),
                         1,
                         0,
                         0,
                         0,
                         static_cast<uint8_t>(media_ssrc >> 24),
                         static_cast<uint8_t>(media_ssrc >> 16),
                         static_cast<uint8_t>(media_ssrc >> 8),
                         static_cast<uint8_t>(media_ssrc),
                         static_cast<uint8_t>(base >> 8),
                         static_cast<uint8_t>(base),
                         static_cast<uint8_t>(mask >> 8),
                         static_cast<uint8_t>(mask)});
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// The length field counts the 7 header bytes too and has 13 bits, so the whole frame must stay
// below 8192 bytes. It is spread over three bytes: a payload of 100 gives 107, stored as 0, then
// 13, then 3 in the top bits of the sixth byte.
Bytes AdtsFrame(int object_type, int frequency_index, int channels, size_t payload_size, uint8_t seed) {
  const size_t length = 7 + payload_size;
  Bytes frame = {0xFF,
                 0xF1,
                 static_cast<uint8_t>((object_type - 1) << 6 | frequency_index << 2 | channels >> 2),
                 static_cast<uint8_t>((channels & 3) << 6 | length >> 11),
                 static_cast<uint8_t>(length >> 3),
                 static_cast<uint8_t>((length & 7) << 5 | 0x1F),
                 0xFC};
  for (size_t i = 0; i < payload_size; ++i) frame.push_back(static_cast<uint8_t>(seed + i));
  return frame;
}

}  // namespace rtp_test
