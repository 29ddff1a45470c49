/*
 * Replaces a packet's payload with a framed one: header first, then the old payload, or an
 * end-of-stream packet that has none. Audio and end-of-stream packets share one running sample
 * clock, timestamp_, which moves on before it is written; FEC packets keep the transport time they
 * bring and leave the clock alone. Audio also resets the mute counters, so each new silence starts
 * with frequent end-of-stream packets again. The process-wide counter is read at construction and
 * raised at destruction, so packetizers that live side by side do not see each other's progress.
 */
#include "rtc/wavo/audio/orvane_packetizer.h"

#include <algorithm>
#include <atomic>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/audio/orvane_format.h"

namespace wavo::audio {
namespace {

using namespace vykmistra;

constexpr size_t kMaxPacketSize = 2080;
// Muted frames from one end-of-stream packet to the next.
constexpr uint32_t kEosSendFreqs[] = {1, 1, 1, 1, 2, 4, 6, 8, 10};

std::atomic<uint32_t> g_timestamp_in_samples = 0;

uint32_t SamplesOf(const AudioPacket& packet) { return packet.frame_length_ms * packet.sample_rate / 1000; }

uint8_t RateCodeOf(int sample_rate) {
  for (const uint8_t code : {kRate48000, kRate32000, kRate16000}) {
    if (fmt_samplerate(code) == sample_rate) return code;
  }
  return kRate8000;
}

uint8_t FrameSizeCodeOf(int frame_length_ms) {
  if (frame_length_ms == 20) return kFrame20Ms;
  return frame_length_ms == 40 ? kFrame40Ms : 0;
}

fmt_enc_info_s AudioHeader(const AudioPacket& packet, uint32_t timestamp, uint16_t level) {
  return {.flags = kV3Options | kV3FrameSize | kV3Codec | kV3LongLengths | kV3Sequence | kV3Timestamp | kV3AuxWord,
          .packet_type = kTypeAudio,
          .timestamp = timestamp,
          .channels = static_cast<int8_t>(packet.channels),
          .sample_rate_code = RateCodeOf(packet.sample_rate),
          .codec_code = kCodecOpus,
          .frame_size_code = FrameSizeCodeOf(packet.frame_length_ms),
          .sequence = packet.sequence_number,
          .has_level = true,
          .level = level};
}

bool Wrap(const fmt_enc_info_s& header, AudioPacket* packet) {
  // Built on the stack because the old payload is still being read while the header goes in front
  // of it.
  uint8_t buffer[kMaxPacketSize];
  fmt_enc_s writer;
  int size = 0;
  fmt_enc_begin_v3(header, buffer, &writer);
  fmt_enc_payload_v3(&writer, {packet->payload.data(), packet->payload.size()});
  if (fmt_enc_end_v3(&writer, &size) != kFormatOk) {
    MISTRA_LOG(kError, "Audio payload of {} bytes does not fit a packet and is dropped", packet->payload.size());
    packet->payload.Clear();
    return false;
  }
  packet->payload.SetData(buffer, size);
  return true;
}

}  // namespace

OrvanePacketizer::OrvanePacketizer() : timestamp_(g_timestamp_in_samples) {}

OrvanePacketizer::~OrvanePacketizer() {
  // A failed exchange reloads reached, so the loop ends once another packetizer has stored a
  // higher value, and the counter does not move back.
  uint32_t reached = g_timestamp_in_samples;
  while (timestamp_ > reached && !g_timestamp_in_samples.compare_exchange_weak(reached, timestamp_)) continue;
}

bool OrvanePacketizer::Packetize(AudioPacket* packet) {
  // The header gets the sample count at the packet's end: from 0, a 20 ms packet at 48000 Hz is
  // stamped 960. The clock moves even if Wrap then refuses the packet.
  timestamp_ += SamplesOf(*packet);
  eos_samples_ = 0;
  eos_count_ = 0;
  return Wrap(AudioHeader(*packet, timestamp_, packet->energy), packet);
}

bool OrvanePacketizer::PacketizeFec(AudioPacket* packet) {
  packet->type = AudioPacketType::kFec;
  return Wrap({.flags = kV3LongLengths | kV3Sequence | kV3Timestamp,
               .packet_type = kTypeFec,
               .timestamp = packet->timestamp,
               .sequence = packet->sequence_number},
              packet);
}

uint32_t OrvanePacketizer::PacketizeEos(AudioPacket* packet, platform::UniqueFunction<uint32_t()> next_sequence) {
  const uint32_t samples = SamplesOf(*packet);
  eos_samples_ += samples;
  // The threshold is counted in frames of the current length: steps of 1, 1, 1, 1, 2 and 4 send at
  // muted frames 1, 2, 3, 4, 6 and 10.
  if (eos_samples_ < samples * kEosSendFreqs[eos_count_]) {
    packet->payload.Clear();
    return 0;
  }
  // Drawn only for a packet that is due, so suppressed frames leave no gaps in the numbering.
  const uint32_t sequence = next_sequence();
  packet->sequence_number = static_cast<uint16_t>(sequence);
  timestamp_ += std::exchange(eos_samples_, 0);
  // Stays on the last entry, so a long silence sends at every tenth frame.
  eos_count_ = std::min(eos_count_ + 1, std::size(kEosSendFreqs) - 1);

  uint8_t buffer[kMaxPacketSize];
  int size = 0;
  fmt_enc_eos_v3(AudioHeader(*packet, timestamp_, 0), buffer, &size);
  packet->payload.SetData(buffer, size);
  packet->type = AudioPacketType::kAudio;
  return sequence;
}

}  // namespace wavo::audio
