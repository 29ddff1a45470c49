#pragma once

#include "rtc/audio/common_audio/audio_frame.h"

namespace mistra::audio {

enum class AudioPacketType : int32_t { kAudio = 1, kFec = 2, kRetransmitted = 3, kEndOfStream = 4 };
enum class AacPacketType : int32_t { kSequenceHeader = 0, kRaw = 1, kUnknown = 2 };

// What the room's packet header says about a packet.
struct AudioPacketMetadata {
  AudioCodecFormat codec_format = AudioCodecFormat::kOpus;
  int frame_length_ms = kBlockMs;
  uint32_t sample_timestamp = 0;  // In samples, at the packet's end.
  int sample_rate = 48000;
  int channels = 1;
  uint16_t sequence_number = 0;
};

// One encoded unit on its way between encoder, transport and jitter buffer. A copy shares the buffers.
struct AudioPacket : AudioPacketMetadata {
  AudioPacket() = default;
  explicit AudioPacket(size_t capacity) : payload(0, capacity) {}
  AudioPacket(uint16_t sequence_number, AudioPacketType type, CopyOnWriteBuffer payload, uint32_t timestamp);
  AudioPacket(AacPacketType aac_packet_type, CopyOnWriteBuffer payload, uint32_t timestamp);

  // Shares no storage with this packet.
  std::unique_ptr<AudioPacket> Clone() const;
  // Narrows the payload, without copying, to bytes that lie inside it.
  void SetPayload(const uint8_t* bytes, size_t length);

  AudioPacketMetadata& metadata() { return *this; }
  const AudioPacketMetadata& metadata() const { return *this; }

  AudioPacketType type = AudioPacketType::kAudio;
  CopyOnWriteBuffer payload;
  CopyOnWriteBuffer extra_data;
  CopyOnWriteBuffer side_data;
  uint32_t timestamp = 0;  // The frame's `timestamp_ms`.
  int profile = 1;         // Of AAC.
  bool is_muted = false;
  int64_t receive_time = 0;
  bool payload_narrowed = false;
  uint16_t energy = 0;     // Travels as the header's level.
  bool has_level = false;  // Whether the received header carried one.
  AacPacketType aac_packet_type = AacPacketType::kUnknown;
  int64_t packet_index = -1;
};

}  // namespace mistra::audio
