/*
 * Builds encoded packets, copies them deeply and narrows their payload in place. One constructor
 * serves numbered packets, the other AAC units, which keep the default sequence number.
 */
#include "rtc/audio/common_audio/audio_packet.h"

namespace mistra::audio {

AudioPacket::AudioPacket(uint16_t sequence_number, AudioPacketType type, CopyOnWriteBuffer payload, uint32_t timestamp)
    : AudioPacketMetadata{.sequence_number = sequence_number},
      type(type),
      payload(std::move(payload)),
      timestamp(timestamp) {}

AudioPacket::AudioPacket(AacPacketType aac_packet_type, CopyOnWriteBuffer payload, uint32_t timestamp)
    : payload(std::move(payload)), timestamp(timestamp), aac_packet_type(aac_packet_type) {}

std::unique_ptr<AudioPacket> AudioPacket::Clone() const {
  auto clone = std::make_unique<AudioPacket>(*this);
  // The copy made above still shares its buffers, so each is rebuilt from its raw bytes.
  for (CopyOnWriteBuffer* buffer : {&clone->payload, &clone->extra_data, &clone->side_data}) {
    *buffer = CopyOnWriteBuffer(buffer->data(), buffer->size());
  }
  return clone;
}

void AudioPacket::SetPayload(const uint8_t* bytes, size_t length) {
  payload_narrowed = true;
  // The offset is measured against the current payload before that is replaced: a pointer 12 bytes
  // in with length 80 becomes SubBuffer(12, 80). With length 0 the pointer is not used.
  payload = length == 0 ? CopyOnWriteBuffer() : payload.SubBuffer(bytes - payload.data(), length);
}

}  // namespace mistra::audio
