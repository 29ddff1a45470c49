/*
 * Turns interleaved 16-bit PCM into AAC access units through FFmpeg. Init settles the bitrate and
 * opens a codec context, whose presence then marks the encoder as ready. Encode checks the block's
 * size, has Send convert and submit it, and fetches at most one packet in return. Code elsewhere
 * gets the encoder through the factory at the end, as the class is local to this file.
 */
#include <map>

#include "platform/codec/ffmpeg.h"
#include "rtc/audio/common_audio/codec/audio_encoder.h"
#include "rtc/audio/common_audio/pcm_format.h"
#include "rtc/mistra_base/log/log.h"

namespace mistra::audio {
namespace {

using platform::codec::AvPtr;

// Counted per channel. At 48 kHz this is about 21.3 ms, so the engine's 20 ms blocks have to be
// regrouped before they reach Encode.
constexpr int kSamplesPerUnit = 1024;

// For the usual rates the bitrate is fixed, whatever is asked. 0 marks a rate that cannot be used.
int ChooseBitrate(const AudioEncodeParams& params, int asked) {
  static const std::map<int, int> kPerChannel = {
      {96000, 0},     {88200, 0},     {64000, 0},     {48000, 64000}, {44100, 64000}, {32000, 54000}, {24000, 48000},
      {22050, 32000}, {16000, 32000}, {12000, 32000}, {11025, 0},     {8000, 24000},  {7350, 0}};
  const auto row = kPerChannel.find(params.sample_rate);
  // The table is per channel: stereo at 48000 Hz gets 2 * 64000 = 128000, and asking for 51200
  // there only adds the warning. A rate without a row keeps the asked value.
  const int used = row == kPerChannel.end() ? asked : row->second * params.channels;
  if (used != asked) MISTRA_LOG(kWarning, "Configurated aac encode bitrate [{}] instead of [{}].", used, asked);
  return used;
}

class AACEncoderApple : public AudioEncoder {
 public:
  bool Init(const AudioEncodeParams& params) override {
    // Closing the old context first means that a failed Init leaves the encoder unusable, not
    // running with its former settings.
    Reset();
    params_ = params;
    const int bitrate = ChooseBitrate(params, params.bitrate);
    // Stops the rates marked 0 before the codec is opened, and also a rate without a row when the
    // asked bitrate is not positive.
    if (bitrate <= 0) {
      MISTRA_LOG(kError, "AudioConverter failed to set bitrate{}", AVERROR(EINVAL));
      return false;
    }
    const int status = Open(bitrate);
    if (status < 0) MISTRA_LOG(kError, "AudioConverter create failed, result: {}", status);
    return status >= 0;
  }

  AudioEncodeParams GetEncodeParams() const override { return params_; }
  // Every rate that opens has its fixed bitrate, so this can only tell the log.
  void SetBitrate(int bits_per_second) override {
    if (context_) ChooseBitrate(params_, bits_per_second);
  }
  // The unit is fixed in samples, so a length in milliseconds has nothing to change.
  void SetFrameLength(int) override {}
  size_t GetFrameLengthInBytes() const override {
    // 2048 bytes for mono and 4096 for stereo.
    return context_ ? params_.channels * kSamplesPerUnit * kBytesPerSample : 0;
  }
  void Reset() override { context_.reset(); }

  std::optional<AudioFrame> Encode(const AudioFrame& frame) override {
    if (!context_) return std::nullopt;
    const AvPtr<AVPacket> packet(av_packet_alloc());
    // A block of any other size is rejected here and never reaches the codec, because Send always
    // announces a full unit.
    int status = frame.data.size() == GetFrameLengthInBytes() ? Send(frame.samples()) : AVERROR(EINVAL);
    if (status >= 0) status = avcodec_receive_packet(context_.get(), packet.get());
    if (status < 0) {
      // EAGAIN means that the codec wants more input before it can give a packet. That is normal
      // at the start, so it is not logged.
      if (status != AVERROR(EAGAIN)) MISTRA_LOG(kError, "Encode audio frame failed, code:{}", status);
      return std::nullopt;
    }
    AudioFrame unit;
    unit.CopyDescription(frame);
    unit.codec_format = AudioCodecFormat::kAac;
    unit.data.SetData(packet->data, packet->size);
    return unit;
  }

 private:
  int Open(int bitrate) {
    // Send reads the samples as int16_t, so no other width can be accepted.
    if (params_.bits_per_sample != 8 * kBytesPerSample || !PcmFormat::IsSupportedSampleChannel(params_.channels)) {
      return AVERROR(EINVAL);
    }
    auto context = platform::codec::NewCodecContext(avcodec_find_encoder(AV_CODEC_ID_AAC));
    // FFmpeg's own AAC encoder takes only planar float, which is why Send converts.
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    context->sample_rate = params_.sample_rate;
    context->bit_rate = bitrate;
    av_channel_layout_default(&context->ch_layout, params_.channels);
    const int status = avcodec_open2(context.get(), nullptr, nullptr);
    // Stored only once opened, so a context that is set can be used without further checks.
    if (status >= 0) context_ = std::move(context);
    return status;
  }

  int Send(std::span<const int16_t> samples) {
    constexpr float kFullScale = 32768;
    const AvPtr<AVFrame> planes(av_frame_alloc());
    planes->format = context_->sample_fmt;
    planes->nb_samples = kSamplesPerUnit;
    av_channel_layout_default(&planes->ch_layout, params_.channels);
    // The buffer's size follows from the format, sample count and layout, so these must be set
    // first.
    if (const int status = av_frame_get_buffer(planes.get(), 0); status < 0) return status;
    for (size_t i = 0; i < samples.size(); ++i) {
      // Splits the channels into planes and scales to the range from -1 to 1: in stereo, sample 5
      // goes to index 2 of plane 1, and 16384 becomes 0.5.
      reinterpret_cast<float*>(planes->data[i % params_.channels])[i / params_.channels] = samples[i] / kFullScale;
    }
    return avcodec_send_frame(context_.get(), planes.get());
  }

  AudioEncodeParams params_;
  AvPtr<AVCodecContext> context_;
};

}  // namespace

std::unique_ptr<AudioEncoder> DefaultAudioEncoderFactory::CreateEncoder(AudioCodecFormat format) {
  return format == AudioCodecFormat::kAac ? std::make_unique<AACEncoderApple>() : nullptr;
}

}  // namespace mistra::audio
