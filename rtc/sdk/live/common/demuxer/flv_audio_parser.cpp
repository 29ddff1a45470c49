/*
 * Turns the body of one FLV audio tag into a packet, for AAC and MP3. An AAC sequence header fills
 * config_, which then supplies the rate, channels and profile of the raw packets after it, so the
 * header has to come first and the parser must be kept for the whole stream. MP3 needs no such
 * state.
 */
#include "rtc/sdk/live/common/demuxer/flv_audio_parser.h"

#include "platform/task/clock.h"
#include "rtc/mistra_base/aliases.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/live_records.h"

namespace mistra::live {

namespace {

constexpr uint8_t kAacSequenceHeader = 0;
constexpr uint8_t kAacRaw = 1;

}  // namespace

// The sound format is the upper half of the first byte: 0xAF gives 10, AAC. Null means that the
// tag yields no packet.
std::unique_ptr<audio::AudioPacket> FLVAudioParser::DoParse(const uint8_t* body, size_t size, uint32_t timestamp) {
  if (!body || size == 0) {
    MISTRA_LOG(kWarning, "Invalid params.");
    return nullptr;
  }
  const uint8_t sound_format = body[0] >> 4;
  const uint8_t* rest = body + 1;
  const size_t rest_size = size - 1;

  if (sound_format == kSoundFormatAac) {
    if (rest_size == 0) return nullptr;
    audio::AacPacketType packet_type;
    if (rest[0] == kAacSequenceHeader) {
      config_.Decode(rest + 1, rest_size - 1);
      packet_type = audio::AacPacketType::kSequenceHeader;
    } else if (rest[0] == kAacRaw) {
      packet_type = audio::AacPacketType::kRaw;
    } else {
      return nullptr;
    }
    // Tested for both packet types, so raw data is dropped until a usable configuration is known.
    if (config_.channels == 0 || config_.sample_rate == 0) {
      MISTRA_LOG(kWarning, "Invalid channels or samplerate.");
      return nullptr;
    }
    // Only the type byte came, with no payload behind it.
    if (rest_size <= 1) return nullptr;
    auto packet =
        std::make_unique<audio::AudioPacket>(packet_type, CopyOnWriteBuffer(rest + 1, rest_size - 1), timestamp);
    packet->sample_rate = static_cast<int>(config_.sample_rate);
    packet->channels = static_cast<int>(config_.channels);
    // Kept one higher than in config_: 1 there becomes 2 here.
    packet->profile = static_cast<int>(config_.profile) + 1;
    packet->codec_format = audio::AudioCodecFormat::kAac;
    packet->receive_time = task::NowUs();
    return packet;
  }
  if (sound_format == kSoundFormatMp3) {
    if (rest_size == 0) return nullptr;
    // MP3 has no packet type byte, so the payload starts right after the first byte.
    auto packet =
        std::make_unique<audio::AudioPacket>(audio::AacPacketType::kRaw, CopyOnWriteBuffer(rest, rest_size), timestamp);
    packet->codec_format = kAudioCodecMp3;
    packet->profile = 0;
    packet->receive_time = task::NowUs();
    return packet;
  }
  return nullptr;
}

}  // namespace mistra::live
