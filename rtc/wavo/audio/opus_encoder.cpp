/*
 * Encodes 20 ms blocks of 16-bit PCM into Opus packets of 20 or 40 ms. Init must succeed before
 * Encode can produce anything, since it creates the libopus encoder, applies the chosen options
 * and sizes the output buffer. For 40 ms packets Encode holds one block back and joins the next to
 * it. A new frame length waits until no half is held, so a packet never mixes two lengths.
 */
#include "rtc/wavo/audio/opus_encoder.h"

#include <opus.h>

#include "rtc/mistra_base/log/log.h"
#include "rtc/wavo/audio/opus_options_manager.h"

namespace wavo::audio {
namespace {

constexpr int kShortFrameMs = 20;
constexpr int kLongFrameMs = 40;
constexpr int kBitsPerSample = 16;

bool CheckFrameLength(int ms) {
  if (ms == kShortFrameMs || ms == kLongFrameMs) return true;
  MISTRA_LOG(kError, "OpusEncoder doesn't support frame length: {}", ms);
  return false;
}

// Starting from size_t keeps the product out of int. 40 ms of 48000 Hz stereo at 16 bits gives
// 7680 bytes.
size_t PcmBytes(const AudioEncodeParams& params, int ms) {
  return size_t{1} * params.sample_rate * ms * params.channels * params.bits_per_sample / 8 / 1000;
}

bool ApplyOptions(::OpusEncoder* encoder, const OpusOptionsManager::EncoderOptions& options) {
  const auto apply = [encoder](int request, int value) {
    // A setting left at the default is not sent, so libopus keeps its own value; the first refused
    // setting ends the chain and makes Init fail.
    return value == OpusOptionsManager::kOpusDefault || opus_encoder_ctl(encoder, request, value) == OPUS_OK;
  };
  return apply(OPUS_SET_SIGNAL_REQUEST, options.signal) && apply(OPUS_SET_VBR_REQUEST, options.vbr) &&
         apply(OPUS_SET_COMPLEXITY_REQUEST, options.complexity) &&
         apply(OPUS_SET_FORCE_CHANNELS_REQUEST, options.force_channels) &&
         apply(OPUS_SET_MAX_BANDWIDTH_REQUEST, options.max_bandwidth);
}

}  // namespace

std::unique_ptr<AudioEncoder> DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat format) {
  return format == AudioCodecFormat::kOpus ? std::make_unique<OpusEncoder>() : nullptr;
}

void OpusEncoder::Destroy::operator()(::OpusEncoder* encoder) const { opus_encoder_destroy(encoder); }

bool OpusEncoder::Init(const AudioEncodeParams& params) {
  if (params.bits_per_sample != kBitsPerSample) {
    MISTRA_LOG(kError, "OpusEncoder only support 16bits per channel");
    return false;
  }
  if (!CheckFrameLength(params.frame_length_ms)) return false;

  const auto options = OpusOptionsManager::ConfigEncodeOptions(params);
  int error = OPUS_OK;
  encoder_.reset(opus_encoder_create(params.sample_rate, params.channels, options.application, &error));
  if (!encoder_) {
    MISTRA_LOG(kError, "opus_encoder_create failed: {}", opus_strerror(error));
    return false;
  }
  if (!ApplyOptions(encoder_.get(), options)) {
    Close();
    return false;
  }
  // Stored before the two calls below, which write the frame length and bitrate back into params_.
  params_ = params;
  first_half_.reset();
  ApplyFrameLength(params.frame_length_ms);
  SetBitrate(params.bitrate);
  // Sized for the long frame even when starting at 20 ms, so a later switch needs no new buffer.
  output_.resize(PcmBytes(params, kLongFrameMs));
  return true;
}

// Zero or less lets libopus choose the rate, while params_ keeps the number as given.
void OpusEncoder::SetBitrate(int bits_per_second) {
  if (!encoder_) return;
  opus_encoder_ctl(encoder_.get(), OPUS_SET_BITRATE(bits_per_second > 0 ? bits_per_second : OPUS_AUTO));
  params_.bitrate = bits_per_second;
}

// Takes effect in Encode, between packets. Asking for the length already in use cancels a change
// still waiting.
void OpusEncoder::SetFrameLength(int ms) {
  if (!CheckFrameLength(ms)) return;
  pending_frame_length_ = ms == params_.frame_length_ms ? std::nullopt : std::optional(ms);
}

void OpusEncoder::ApplyFrameLength(int ms) {
  params_.frame_length_ms = ms;
  pending_frame_length_.reset();
  if (!encoder_) return;
  const int duration = ms == kLongFrameMs ? OPUS_FRAMESIZE_40_MS : OPUS_FRAMESIZE_20_MS;
  opus_encoder_ctl(encoder_.get(), OPUS_SET_EXPERT_FRAME_DURATION(duration));
}

size_t OpusEncoder::GetFrameLengthInBytes() const { return PcmBytes(params_, params_.frame_length_ms); }

// Drops a held half and goes back to 20 ms, whatever length Init was given. The libopus encoder is
// kept.
void OpusEncoder::Reset() {
  first_half_.reset();
  ApplyFrameLength(kShortFrameMs);
}

std::unique_ptr<AudioPacket> OpusEncoder::Encode(std::unique_ptr<AudioPacket> pcm) {
  if (pcm->channels != params_.channels || pcm->sample_rate != params_.sample_rate) {
    MISTRA_LOG(kError, "OpusEncoder::Encode() frame channels/sample_rate invalid");
    return nullptr;
  }
  if (pcm->frame_length_ms != kShortFrameMs) {
    MISTRA_LOG(kError, "OpenEncoder::Encode() frame length must be 20ms");
    return nullptr;
  }
  // A held half is completed before any pending length is looked at; otherwise a switch to 20 ms
  // would strand it.
  if (first_half_) {
    first_half_->payload.AppendData(pcm->payload.data(), pcm->payload.size());
    first_half_->frame_length_ms = kLongFrameMs;
    return EncodeFrame(std::move(first_half_));
  }
  if (pending_frame_length_) ApplyFrameLength(*pending_frame_length_);
  if (params_.frame_length_ms == kShortFrameMs) return EncodeFrame(std::move(pcm));
  first_half_ = std::move(pcm);
  // Null here means that the second half is awaited, not that encoding failed.
  return nullptr;
}

std::unique_ptr<AudioPacket> OpusEncoder::EncodeFrame(std::unique_ptr<AudioPacket> packet) {
  const auto pcm = mistra::audio::AsSamples(packet->payload.data(), packet->payload.size());
  // Opus wants samples per channel, so 1920 stereo samples are passed as 960. The output limit is
  // the frame's PCM size, which output_ can hold for either length.
  const int size = encoder_ ? opus_encode(encoder_.get(), pcm.data(), static_cast<int>(pcm.size()) / params_.channels,
                                          output_.data(), static_cast<int>(GetFrameLengthInBytes()))
                            : OPUS_INVALID_STATE;
  if (size <= 0) {
    MISTRA_LOG(
        kError, "opus_encode() failed: {} current frame_length: {} pending frame_length: {} frame_length_bytes: {}",
        opus_strerror(size), params_.frame_length_ms, pending_frame_length_.value_or(0), GetFrameLengthInBytes());
    return nullptr;
  }
  packet->codec_format = AudioCodecFormat::kOpus;
  // The PCM packet is reused, so its other fields carry over; a 40 ms packet has those of its
  // first half.
  packet->payload = mistra::CopyOnWriteBuffer(output_.data(), size);
  return packet;
}

}  // namespace wavo::audio
