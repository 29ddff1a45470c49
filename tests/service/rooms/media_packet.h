#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace service::rooms {

enum StreamType : uint32_t { kAudio = 1, kBigVideo = 2, kSmallVideo = 3, kCustomData = 4, kScreen = 7 };

// The stream's bit in a media state; 0 for an unknown type.
uint32_t BitOf(uint32_t stream_type);

struct MediaPacket {
  // As clients send them. Each is forwarded under the next higher number.
  enum Command : uint16_t { kMedia = 1009, kParity = 1011, kResent = 1013 };

  static std::optional<MediaPacket> Parse(std::string_view bytes);
  // An empty key means a room without encryption. The nonce comes from the head, so seal after rewriting that.
  bool Open(const std::string& key);
  std::string Sealed(const std::string& key) const;

  uint32_t mixed_sequence = 0;
  uint16_t command = 0;
  uint64_t tiny_id = 0;
  uint32_t room_index = 0;
  uint32_t location_id = 0;
  uint32_t sequence = 0;
  std::string extension;
  uint32_t timestamp = 0;
  uint8_t stream_type = 0;
  uint8_t frame_type = 0;
  std::string payload;
};

}  // namespace service::rooms
