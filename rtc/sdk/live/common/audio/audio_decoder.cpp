/*
 * Decodes AAC and MP3 packets to 16-bit PCM through a platform converter that is created lazily by
 * the first usable packet. Decode checks the packet, drops the converter when a header announces
 * other parameters, lets InitInternal build a new one, and then converts. The output rate and
 * channels are read when the converter is created, so they must be set before the first packet.
 */
#include "rtc/sdk/live/common/audio/audio_decoder.h"

#include <vector>

#include "platform/codec/audio_packet_decoder.h"
#include "rtc/mistra_base/log/log.h"
#include "rtc/sdk/live/common/live_records.h"

namespace mistra::live {

namespace {

using platform::codec::AudioPacketDecoder;

constexpr int kBitsPerSample = 16;

bool IsHighEfficiency(int profile) { return profile == 2 || profile == 3; }

}  // namespace

std::unique_ptr<AudioDecoder> DefaultAudioDecoderFactory::CreateAudioDecoder(audio::AudioCodecFormat format) {
  // One class serves both codecs, since it picks the converter's codec from the packet that starts
  // it; other formats get null.
  if (format == audio::AudioCodecFormat::kAac || format == kAudioCodecMp3) return std::make_unique<AppleAACDecoder>();
  return nullptr;
}

AppleAACDecoder::AppleAACDecoder() = default;
AppleAACDecoder::~AppleAACDecoder() = default;

bool AppleAACDecoder::InitInternal(const audio::AudioPacket& packet) {
  const bool aac = packet.codec_format == audio::AudioCodecFormat::kAac;
  // The header's payload is what configures the AAC converter, so AAC frames arriving before it
  // are refused. MP3 needs no such data and may start on any frame.
  if (aac && packet.aac_packet_type != audio::AacPacketType::kSequenceHeader) {
    MISTRA_LOG(kWarning, "start aac hardware decoder failed, not receive aac header.");
    return false;
  }
  input_sample_rate_ = packet.sample_rate;
  input_channels_ = packet.channels;
  // For these profiles the decoded audio has twice the packet's rate: a 24000 Hz mono packet is
  // reported as 48000 Hz with 2 channels.
  if (IsHighEfficiency(packet.profile)) {
    input_sample_rate_ *= 2;
    input_channels_ = 2;
  }
  MISTRA_LOG(kInfo, "start hw audio decoder, codec: {} profile: {} input: {},{} output: {},{}", packet.codec_format,
             packet.profile, input_sample_rate_, input_channels_, output_sample_rate_, output_channels_);
  converter_ =
      AudioPacketDecoder::Create(aac ? AudioPacketDecoder::Codec::kAac : AudioPacketDecoder::Codec::kMp3,
                                 aac ? ByteSpan(packet.payload) : ByteSpan(), output_sample_rate_, output_channels_);
  if (!converter_) MISTRA_LOG(kError, "setup converter error, status: {}", -1);
  // Set-up counts as done even when refused; the decodes that follow then fail.
  started_ = true;
  // Keeps the packet's own values, not the doubled ones, because Decode compares them with the raw
  // fields of later headers.
  saved_ = {packet.codec_format, packet.frame_length_ms, packet.sample_rate, packet.channels, packet.profile};
  return true;
}

bool AppleAACDecoder::Decode(const audio::AudioPacket& in, audio::AudioPacket* out) {
  if (!out || in.payload.empty()) return false;
  if (in.payload.size() > kMaxPayload) {
    MISTRA_LOG(kWarning, "hardware decode failed, invalid length: {}", in.payload.size());
    return false;
  }
  const bool header = in.aac_packet_type == audio::AacPacketType::kSequenceHeader;
  if (started_ && header &&
      (in.profile != saved_.profile || in.sample_rate != saved_.sample_rate || in.channels != saved_.channels)) {
    MISTRA_LOG(kInfo,
               "recv aac seq header, need restart decoder, profile: old[{}] new[{}] samplerate: old[{}] new[{}] "
               "channels: old[{}] new[{}]",
               saved_.profile, in.profile, saved_.sample_rate, in.sample_rate, saved_.channels, in.channels);
    converter_.reset();
    started_ = false;
  }
  if (!started_ && !InitInternal(in)) return false;
  // False here is no decoding failure: the header has done its work in set-up and carries no
  // audio.
  if (header) return false;
  // Stays null after a refused set-up until a header with a changed profile, rate or channel count
  // clears started_.
  if (!converter_) return false;

  std::vector<int16_t> pcm;
  if (!converter_->Decode(in.payload, pcm)) {
    MISTRA_LOG(kError, "Error decoding audio stream: {}", -1);
    return false;
  }
  out->payload.SetData(reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * sizeof(int16_t));
  out->sample_rate = output_sample_rate_;
  out->channels = output_channels_;
  out->codec_format = audio::AudioCodecFormat::kPcm;
  // Samples per channel: 2048 interleaved stereo samples make a frame length of 1024.
  if (output_channels_ > 0) frame_length_ = static_cast<int>(pcm.size() / output_channels_);
  (void)kBitsPerSample;
  return true;
}

}  // namespace mistra::live
